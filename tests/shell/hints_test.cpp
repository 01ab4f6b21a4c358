// The hint button and its glow, with answers given by the test: where the
// button lies against every stage's hotspots, what it shows for each kind of
// answer, how a page turn comes first and what ends a hint.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "shell/overlays.h"
#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

using shell::HintAnswer;

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string text(const engine::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

// Every place a hotspot of `cls` can take, in the class's own units: each
// frame of each span (keyframed moves included) and, in a child clip, each
// place of its own hotspots, whatever frame the child shows.
void hotspotPlaces(const engine::TimelineLibrary& lib, const std::string& cls, std::vector<engine::Rect>& out,
                   int depth = 0) {
    const engine::ClipClass* c = lib.find(cls);
    ASSERT_NE(c, nullptr) << cls;
    ASSERT_LT(depth, engine::kMaxNesting);
    for (const auto& layer : c->layers)
        for (const auto& span : layer.spans) {
            std::vector<engine::Rect> inner;
            if (span.kind == engine::ChildKind::Hotspot) inner.push_back({0, 0, span.w, span.h});
            else if (span.kind == engine::ChildKind::Clip) hotspotPlaces(lib, span.clipClass, inner, depth + 1);
            if (inner.empty()) continue;
            std::set<std::tuple<double, double, double, double, double>> seen;
            for (int f = span.from; f <= (span.animated() ? span.to : span.from); ++f) {
                const engine::Transform t = span.at(f);
                if (!seen.insert({t.x, t.y, t.sx, t.sy, t.r}).second) continue;
                const engine::Affine m = engine::Affine::make(t.x, t.y, t.sx, t.sy, t.r);
                for (const auto& r : inner) {
                    double xs[4], ys[4];
                    m.apply(r.x, r.y, xs[0], ys[0]);
                    m.apply(r.x + r.w, r.y, xs[1], ys[1]);
                    m.apply(r.x, r.y + r.h, xs[2], ys[2]);
                    m.apply(r.x + r.w, r.y + r.h, xs[3], ys[3]);
                    const double x0 = std::min({xs[0], xs[1], xs[2], xs[3]}), x1 = std::max({xs[0], xs[1], xs[2], xs[3]});
                    const double y0 = std::min({ys[0], ys[1], ys[2], ys[3]}), y1 = std::max({ys[0], ys[1], ys[2], ys[3]});
                    out.push_back({x0, y0, x1 - x0, y1 - y0});
                }
            }
        }
}

std::string containerOf(const engine::TimelineLibrary& lib, int stage) {
    for (const auto& layer : lib.get("r509_1").layers)
        for (const auto& span : layer.spans)
            if (span.name == "st001mc" && span.from <= shell::stageFrameOf(stage) && shell::stageFrameOf(stage) <= span.to)
                return span.clipClass;
    return {};
}

// A game with hints whose answers the test gives.
struct HintGame : GameFixture {
    HintAnswer answer;
    int asked = 0;
    explicit HintGame(int stage) {
        toTitle();  // the game clip is placed at boot
        g().hints.setSource([this](shell::R509&) {
            ++asked;
            return answer;
        });
        toStage(stage);
        tick(2);
    }
    engine::DisplayObject& button() const { return *at("r509/hint_bt"); }
    engine::DisplayObject& glow() const { return *at("r509/hint_glow"); }
    engine::Clip& tip() const { return clipAt("r509/hint_tip"); }
    void ask() { EXPECT_EQ(tap("r509/hint_bt"), "r509/hint_bt"); }
    void press(const HintAnswer::Kind kind, engine::DisplayObject* target = nullptr, engine::Rect area = {}) {
        answer.kind = kind;
        answer.target = target;
        answer.stageArea = area;
    }
    // The glow's own box: it rims the area it lies on.
    engine::Rect glowBox() const { return glow().worldBounds(); }
};

bool rims(const engine::Rect& glow, const engine::Rect& on) {
    return glow.x < on.x && glow.y < on.y && glow.x + glow.w > on.x + on.w && glow.y + glow.h > on.y + on.h &&
           glow.w < on.w + 50 && glow.h < on.h + 50;
}

TEST(HintButton, LiesClearOfEveryHotspotOfEveryStageOnBothPages) {
    HintGame f(1);
    const engine::Rect button = f.button().worldBounds();
    ASSERT_FALSE(button.empty());
    const auto& lib = f.game->runtime().library();
    int checked = 0;
    for (int stage = 1; stage <= shell::kStageCount; ++stage) {
        const std::string cls = containerOf(lib, stage);
        ASSERT_FALSE(cls.empty()) << "stage " << stage;
        std::vector<engine::Rect> places;
        hotspotPlaces(lib, cls, places);
        EXPECT_FALSE(places.empty()) << "stage " << stage << " has hotspots";
        for (int page = 1; page <= 2; ++page)
            for (engine::Rect r : places) {
                r.x -= (page - 1) * shell::kPageWidth;
                EXPECT_FALSE(overlaps(r, button))
                    << "stage " << stage << " page " << page << ": a hotspot at " << text(r) << " lies under the hint button";
                ++checked;
            }
    }
    EXPECT_GT(checked, 500);
}

TEST(HintButton, LiesClearOfTheArrowsTheBarTheLabelAndTheBannerToggle) {
    HintGame f(1);
    const engine::Rect button = f.button().worldBounds();
    // A touch target as the other controls are: 44 x 44 all its own.
    EXPECT_GE(button.w, 44);
    EXPECT_GE(button.h, 44);
    EXPECT_EQ(f.game->runtime().hitTest(button.x + 1, button.y + 1), &f.button());
    EXPECT_EQ(f.game->runtime().hitTest(button.x + button.w - 1, button.y + button.h - 1), &f.button());
    auto& toggle = f.clipAt("r509/adbt");
    toggle.visible = true;  // as an Android phone shows it
    for (const char* path : {"r509/left_m", "r509/right_m", "r509/itemframe", "r509/adbt", "r509/stnumtext"}) {
        auto* o = f.at(path);
        ASSERT_NE(o, nullptr) << path;
        const bool was = o->visible;
        o->visible = true;
        EXPECT_FALSE(overlaps(o->worldBounds(), button)) << path << " at " << text(o->worldBounds());
        o->visible = was;
    }
}

TEST(HintButton, OffUnlessAskedForAndGoneWithThePlay) {
    GameFixture plain;
    plain.toStage(1);
    plain.tick(2);
    EXPECT_EQ(plain.at("r509/hint_bt"), nullptr) << "the shipped settings have no hints";
    EXPECT_FALSE(plain.g().hints.enabled());

    HintGame f(1);
    EXPECT_TRUE(f.button().visible);
    f.g().game_overclear();  // play ends: the button goes with the arrows
    f.tick();
    EXPECT_FALSE(f.button().visible);
    EXPECT_NE(f.tap("r509/hint_bt"), "r509/hint_bt") << "hidden, it takes no press";
    EXPECT_EQ(f.asked, 0);
    f.g().gotoAndStop(shell::kTitleFrame);
    EXPECT_EQ(f.at("r509/hint_bt"), nullptr);
    EXPECT_EQ(f.at("r509/hint_glow"), nullptr);
}

TEST(HintGlow, RimsASlotForAFewSecondsThenFades) {
    HintGame f(1);
    f.g().itemh_arr[2] = f.g().record(5);
    f.tick();
    f.press(HintAnswer::Kind::Press, f.at("r509/item_mc2"));
    f.ask();
    EXPECT_TRUE(f.glow().visible) << "shown in the frame of the press";
    EXPECT_TRUE(rims(f.glowBox(), f.at("r509/item_mc2")->worldBounds())) << text(f.glowBox());
    EXPECT_EQ(f.clipAt("r509/hint_bt").currentFrame(), 2) << "the bulb is lit";
    EXPECT_FALSE(f.tip().visible);
    const double first = f.glow().alpha;
    f.tick(15);
    EXPECT_NE(f.glow().alpha, first) << "it breathes";
    f.tick(shell::kHintFrames - 17);
    EXPECT_TRUE(f.glow().visible);
    f.tick(2);
    EXPECT_FALSE(f.glow().visible);
    EXPECT_EQ(f.clipAt("r509/hint_bt").currentFrame(), 1);
    EXPECT_FALSE(f.g().hints.showing());
}

TEST(HintGlow, TurnsThePageFirstAndFollowsTheTurnOntoThePress) {
    HintGame f(1);
    // An area of the second page, in the stage's own units.
    const engine::Rect area{320 + 100, 200, 60, 40};
    f.press(HintAnswer::Kind::Press, nullptr, area);
    f.ask();
    const engine::Rect arrow = f.at("r509/right_m")->worldBounds();
    EXPECT_TRUE(rims(f.glowBox(), arrow)) << "the arrow glows: " << text(f.glowBox());
    EXPECT_EQ(f.tap("r509/right_m"), "r509/right_m");
    EXPECT_TRUE(f.g().hints.showing()) << "the press on the glowing arrow keeps the hint";
    f.tick(14);  // the page comes to rest
    EXPECT_EQ(f.g().stmc_page, 2);
    EXPECT_TRUE(rims(f.glowBox(), {100, 200, 60, 40})) << text(f.glowBox());
    // Back on the first page the area lies off to the right again: the arrow there is the other one.
    f.g().left_mf();
    f.tick(14);
    f.press(HintAnswer::Kind::Press, nullptr, {20, 100, 40, 40});
    f.ask();
    EXPECT_TRUE(rims(f.glowBox(), {20, 100, 40, 40})) << "on this page: no arrow first";
    f.g().right_mf();
    f.tick(14);
    f.ask();
    EXPECT_TRUE(rims(f.glowBox(), f.at("r509/left_m")->worldBounds())) << text(f.glowBox());
}

TEST(HintGlow, AnyOtherPressEndsItAndTheAnswerIsAskedAgainAsTimeGoesOn) {
    HintGame f(1);
    f.press(HintAnswer::Kind::Press, nullptr, {150, 250, 80, 60});
    f.ask();
    ASSERT_TRUE(f.g().hints.showing());
    f.game->pointerDown(2, 100);  // the scenery: nothing hears it, nothing changed
    f.game->pointerUp(2, 100);
    EXPECT_TRUE(f.g().hints.showing());
    EXPECT_EQ(f.tap("r509/right_m"), "r509/right_m");  // a press the hint did not ask for
    EXPECT_FALSE(f.g().hints.showing());
    f.tick(14);
    EXPECT_FALSE(f.glow().visible);

    // While it shows, each tick asks again: a play moved on by time shows its new answer.
    f.press(HintAnswer::Kind::Press, nullptr, {320 + 10, 300, 40, 40});
    f.ask();
    const int asked = f.asked;
    f.tick(3);
    EXPECT_EQ(f.asked, asked + 3);
    f.press(HintAnswer::Kind::Nothing);
    f.tick();
    EXPECT_FALSE(f.glow().visible);
    EXPECT_TRUE(f.tip().visible);
}

TEST(HintTip, SaysWhenThereIsNoPressToShowOrTheRoadIsStillBeingWorkedOut) {
    struct Case {
        HintAnswer::Kind kind;
        int tipFrame;
    };
    for (const Case c : {Case{HintAnswer::Kind::Nothing, 1}, Case{HintAnswer::Kind::Thinking, 2}}) {
        HintGame f(1);
        f.press(c.kind);
        f.ask();
        EXPECT_FALSE(f.glow().visible);
        EXPECT_TRUE(f.tip().visible);
        EXPECT_EQ(f.tip().currentFrame(), c.tipFrame);
        const engine::Rect t = f.tip().worldBounds();
        for (auto* o = f.game->runtime().hitTest(t.x + t.w / 2, t.y + t.h / 2); o; o = o->parent())
            EXPECT_NE(o, &f.tip()) << "the tip lets presses through";
        f.tick(shell::kHintFrames);
        EXPECT_FALSE(f.tip().visible);
    }
}

}  // namespace
}  // namespace hc::test
