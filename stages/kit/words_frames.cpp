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
    bool back = false;
    void run(RuleObject& o) const override {
        if (back) o.prevFrame();
        else o.nextFrame();
    }
};

// go and play_from: to a frame of the object or of a clip it names.
struct Go : Entry<Go> {
    Target clip;
    FrameRef frame = 0;
    bool plays = false;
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
    std::string hotspot;
    bool passing = false;
    void check(TableCheck& c) override { c.arm(hotspot, passing); }
    void run(RuleObject& o) const override {
        RuleObject* self = &o;
        const std::string h = hotspot;
        o.child(h).onPress(h + "_down", [self, h](engine::DisplayObject&) { self->press(h); });
    }
};

Word goWord(Target clip, FrameRef frame, bool plays) {
    Go w;
    w.clip = std::move(clip);
    w.frame = std::move(frame);
    w.plays = plays;
    return wordOf(std::move(w));
}

Word armWord(std::string hotspot, bool passing) {
    Arm w;
    w.hotspot = std::move(hotspot);
    w.passing = passing;
    return wordOf(std::move(w));
}

Word stepWord(bool back) {
    Step w;
    w.back = back;
    return wordOf(w);
}

}  // namespace

const Word stop = wordOf(Stop{});
const Word play_on = wordOf(PlayOn{});
const Word step = stepWord(false);
const Word step_back = stepWord(true);

Word go(FrameRef frame) { return goWord({}, std::move(frame), false); }
Word go(Target clip, FrameRef frame) { return goWord(std::move(clip), std::move(frame), false); }
Word play_from(FrameRef frame) { return goWord({}, std::move(frame), true); }
Word play_from(Target clip, FrameRef frame) { return goWord(std::move(clip), std::move(frame), true); }

Word go(Ref frameField) {
    GoField w;
    w.field = std::move(frameField);
    return wordOf(std::move(w));
}

Word arm(std::string hotspot) { return armWord(std::move(hotspot), false); }
Word arm_passing(std::string hotspot) { return armWord(std::move(hotspot), true); }

}  // namespace hc::stages
