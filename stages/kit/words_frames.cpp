// Frame words: where the object (or a clip it names) goes, and its hotspots.
#include "stages/kit/rule_object.h"
#include "stages/kit/table_check.h"
#include "stages/kit/word.h"

namespace hc::stages {

namespace {

struct Stop : Entry<Stop> {
    void run(RuleObject& o) const override { o.stop(); }
    bool rests() const override { return true; }
};

struct PlayOn : Entry<PlayOn> {
    void run(RuleObject& o) const override { o.play(); }
};

struct Step : Entry<Step> {
    explicit Step(bool b) : back(b) {}
    bool back;
    void run(RuleObject& o) const override {
        if (back) o.prevFrame();
        else o.nextFrame();
    }
};

// go and play_from: to a frame of the object or of a clip it names.
struct Go : Entry<Go> {
    Go(Target c, FrameRef f, bool p) : clip(std::move(c)), frame(std::move(f)), plays(p) {}
    Target clip;
    FrameRef frame;
    bool plays;
    int number = 0;  // resolved
    void check(TableCheck& c) override { number = c.frameOf(clip, frame); }
    void run(RuleObject& o) const override {
        if (plays) o.clipOf(clip).gotoAndPlay(number);
        else o.clipOf(clip).gotoAndStop(number);
    }
    bool rests() const override { return !plays && clip.kind == Target::Kind::Self && clip.inner.empty(); }
};

struct GoField : Entry<GoField> {
    Ref field;
    void check(TableCheck& c) override { c.ref(field); }
    void run(RuleObject& o) const override {
        const int f = o.read(field);
        if (f < 1 || f > o.totalFrames())
            throw engine::ContentError(describeRow(o, "'" + field.name + "' holds frame " + std::to_string(f) +
                                                          ", outside its " + std::to_string(o.totalFrames()) + " frames"));
        o.gotoAndStop(f);
    }
    bool rests() const override { return true; }
};

struct Arm : Entry<Arm> {
    Arm(std::string h, bool p) : hotspot(std::move(h)), passing(p) {}
    std::string hotspot;
    bool passing;
    void check(TableCheck& c) override { c.arm(hotspot, passing); }
    void run(RuleObject& o) const override {
        RuleObject* self = &o;
        const std::string h = hotspot;
        o.child(h).onPress(h + "_down", [self, h](engine::DisplayObject&) { self->press(h); });
    }
};

}  // namespace

const Word stop = wordOf(Stop{});
const Word play_on = wordOf(PlayOn{});
const Word step = wordOf(Step(false));
const Word step_back = wordOf(Step(true));

Word go(FrameRef frame) { return wordOf(Go({}, std::move(frame), false)); }
Word go(Target clip, FrameRef frame) { return wordOf(Go(std::move(clip), std::move(frame), false)); }
Word play_from(FrameRef frame) { return wordOf(Go({}, std::move(frame), true)); }
Word play_from(Target clip, FrameRef frame) { return wordOf(Go(std::move(clip), std::move(frame), true)); }

Word go(Ref frameField) {
    GoField w;
    w.field = std::move(frameField);
    return wordOf(std::move(w));
}

Word arm(std::string hotspot) { return wordOf(Arm(std::move(hotspot), false)); }
Word arm_passing(std::string hotspot) { return wordOf(Arm(std::move(hotspot), true)); }

}  // namespace hc::stages
