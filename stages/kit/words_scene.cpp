// Scene words: main_st, what shows, the page, and clips that come and go.
#include "stages/kit/rule_object.h"
#include "stages/kit/table_check.h"
#include "stages/kit/word.h"

namespace hc::stages {

namespace {

struct TakeMain : Entry<TakeMain> {
    void run(RuleObject& o) const override { o.takeMain(); }
};

struct Visible : Entry<Visible> {
    Target object;
    bool shows = false;
    void check(TableCheck& c) override { c.objectNamed(object); }
    void run(RuleObject& o) const override { o.objectOf(object).visible = shows; }
};

// The game clip's page moves: to the left page, the right one, or snapped.
struct Page : Entry<Page> {
    enum class To { Left, Right, Snap } to = To::Snap;
    void run(RuleObject& o) const override {
        switch (to) {
        case To::Left: o.main().left_mf(); break;
        case To::Right: o.main().right_mf(); break;
        case To::Snap: o.main().st_mc_mov_clear(); break;
        }
    }
};

struct AddClip : Entry<AddClip> {
    std::string className;
    Target at;
    std::string link;
    void check(TableCheck& c) override {
        if (!c.library().find(className)) c.fail("adds a clip of '" + className + "', which has no timeline");
        c.objectNamed(at);
        if (!link.empty()) c.linkDeclared(link);
    }
    void run(RuleObject& o) const override {
        engine::Container& mc = o.container();
        const engine::DisplayObject& place = o.objectOf(at);
        std::shared_ptr<engine::Clip> clip = o.runtime()->create(className);
        if (!link.empty())
            if (auto* owner = dynamic_cast<RuleObject*>(&mc)) owner->linked[link] = clip;
        clip->x = place.x;
        clip->y = place.y;
        mc.addChild(clip);
    }
    void addsClips(std::set<std::string>& out) const override { out.insert(className); }
};

struct RemoveSelf : Entry<RemoveSelf> {
    void run(RuleObject& o) const override {
        if (o.parent()) o.parent()->removeChild(o);
    }
};

Word visible(Target object, bool shows) {
    Visible w;
    w.object = std::move(object);
    w.shows = shows;
    return wordOf(std::move(w));
}

Word page(Page::To to) {
    Page w;
    w.to = to;
    return wordOf(w);
}

}  // namespace

const Word take_main = wordOf(TakeMain{});
const Word page_left = page(Page::To::Left);
const Word page_right = page(Page::To::Right);
const Word page_snap = page(Page::To::Snap);
const Word remove_self = wordOf(RemoveSelf{});

Word hide(Target object) { return visible(std::move(object), false); }
Word show(Target object) { return visible(std::move(object), true); }

Word add_clip(std::string className, Target at, std::string link) {
    AddClip w;
    w.className = std::move(className);
    w.at = std::move(at);
    w.link = std::move(link);
    return wordOf(std::move(w));
}

}  // namespace hc::stages
