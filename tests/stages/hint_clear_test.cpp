// A player who does nothing but what the hints show clears each stage the
// search walks whole: from a fresh entry, press the hint button, then press
// where it glows (the slot, the hotspot, the arrow), and when nothing glows
// let a frame go by. On the way, the hint button never lies over anything
// the stage lets one press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/overlays.h"
#include "tests/support/game_fixture.h"
#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

constexpr int kMostHints = 400;
constexpr int kMostFrames = 30 * 600;  // ten minutes of play

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The first visible hotspot with a handler that lies under `button` on screen.
const engine::DisplayObject* pressableUnder(const engine::DisplayObject& o, const engine::Rect& button) {
    if (!o.visible) return nullptr;
    if (o.hasHandlers() && o.interactive() && overlaps(o.worldBounds(), button)) return &o;
    if (!o.isContainer()) return nullptr;
    const auto& c = static_cast<const engine::Container&>(o);
    if (!c.mouseChildren) return nullptr;
    for (const auto& child : c.children())
        if (auto* hit = pressableUnder(*child, button)) return hit;
    return nullptr;
}

class HintsClear : public testing::TestWithParam<int> {};

TEST_P(HintsClear, FollowingOnlyTheHintsClearsTheStage) {
    const int stage = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    // Their searches walk 16 000 to 180 000 states: seconds to minutes at
    // release speed, far longer than a test may take under the sanitizers.
    if (stage == 7 || stage == 18 || stage == 25) GTEST_SKIP() << "stage " << stage << "'s search is checked at release speed";
#endif
    GameFixture f("Linux", "en", "", {}, nullptr, shippedAssets(), [](context::Settings& s) { s.hints = true; });
    f.toStage(stage);
    int hints = 0, presses = 0, frames = 0;
    std::string road;
    auto cleared = [&] {
        for (auto* o : f.g().resultOverlays())
            if (o->className() == "GameClear") return true;
        return false;
    };
    while (!cleared()) {
        ASSERT_TRUE(f.g().resultOverlays().empty()) << "stage " << stage << " failed on the hints' road:" << road;
        ASSERT_LT(hints, kMostHints) << "stage " << stage << ": no clear after " << hints << " hints:" << road;
        ASSERT_LT(frames, kMostFrames) << "stage " << stage << ": no clear after " << frames << " frames:" << road;
        auto* stageMc = f.at("r509/st001mc");
        ASSERT_NE(stageMc, nullptr);
        auto* hintButton = f.at("r509/hint_bt");
        ASSERT_NE(hintButton, nullptr);
        if (!hintButton->visible) {  // the play has ended: its overlay is on its way
            ASSERT_FALSE(f.g().moveb_tf) << "stage " << stage << ": the button hid during play" << road;
            f.tick();
            ++frames;
            continue;
        }
        // At rest, nothing to press lies under the button (a page sliding past may).
        if (auto* under = f.g().mc_x == 0 ? pressableUnder(*stageMc, hintButton->worldBounds()) : nullptr)
            FAIL() << "stage " << stage << ": the hint button lies over " << under->path() << road;

        // A hint only shows: the stage, the bar and the page stay as they were.
        const auto before = app::dumpJson(*stageMc);
        const auto bar = app::stateJson(&f.g());
        ASSERT_EQ(f.tap("r509/hint_bt"), "r509/hint_bt") << "stage " << stage << road;
        ++hints;
        ASSERT_EQ(app::dumpJson(*stageMc), before) << "stage " << stage << ": the hint pressed something" << road;
        ASSERT_EQ(app::stateJson(&f.g()), bar) << "stage " << stage << road;
        const engine::Rect glow = f.g().hints.glowArea();
        if (glow.empty()) {
            EXPECT_NE(f.g().hints.shownKind(), shell::HintAnswer::Kind::Thinking) << "headless play finishes the search";
            f.tick();
            ++frames;
            continue;
        }
        const double x = glow.x + glow.w / 2, y = glow.y + glow.h / 2;
        const auto* hit = f.game->runtime().hitTest(x, y);
        ASSERT_NE(hit, nullptr) << "stage " << stage << ": the glow at " << x << ", " << y << " lies on nothing" << road;
        road += "\n  " + hit->path();
        f.game->pointerDown(x, y);
        f.game->pointerUp(x, y);
        ++presses;
    }
    EXPECT_GT(presses, 0);
    RecordProperty("presses", presses);
}

// A digit card turned before anything looks at it is a state the search
// leaves for later; the hint still knows the road from there.
TEST(HintsEarlyPress, ADigitCardTurnedEarlyStillGetsAHint) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "stage 25's search is checked at release speed";
#endif
    GameFixture f("Linux", "en", "", {}, nullptr, shippedAssets(), [](context::Settings& s) { s.hints = true; });
    f.toStage(25);
    ASSERT_EQ(f.tap("r509/right_m"), "r509/right_m");
    f.tick(14);  // the view turns to the cards' page
    const std::string hit = f.tap("r509/st001mc/snake1");
    ASSERT_EQ(hit.rfind("r509/st001mc/snake1", 0), 0u) << hit;
    f.tick();
    ASSERT_EQ(f.tap("r509/hint_bt"), "r509/hint_bt");
    const engine::Rect glow = f.g().hints.glowArea();
    ASSERT_FALSE(glow.empty()) << "no hint after an early turn of the card";
    EXPECT_NE(f.game->runtime().hitTest(glow.x + glow.w / 2, glow.y + glow.h / 2), nullptr);
}

// Headless play as anyone can script it: the option turns the button on, and
// a hint shows in the frame of its press, on the first press of stage 1.
TEST(HintsHeadless, TheOptionTurnsTheButtonOnAndItsGlowShowsOnTheFirstPress) {
    const std::string look = "tap r509/hint_bt\nget r509/hint_glow.visible\nbounds r509/hint_glow\n"
                             "bounds r509/st001mc/@st001_01_124/cl_1\n";
    const auto on = runHeadless(look, {"--stage", "1", "--hints"});
    ASSERT_EQ(on.exitCode, 0) << on.err;
    ASSERT_EQ(on.lines.size(), 4u) << on.out;
    EXPECT_EQ(on.lines[0]["hit"], "r509/hint_bt");
    EXPECT_EQ(on.lines[1], true);
    const auto& glow = on.lines[2];
    const auto& basket = on.lines[3];
    EXPECT_LT(glow["x"].get<double>(), basket["x"].get<double>());
    EXPECT_GT(glow["x"].get<double>() + glow["w"].get<double>(), basket["x"].get<double>() + basket["w"].get<double>());

    const auto off = runHeadless(look, {"--stage", "1"});
    EXPECT_EQ(off.exitCode, 2) << "no button without the option: " << off.out;
}

std::vector<int> everyStage() {
    std::vector<int> out;
    for (int n = 1; n <= shell::kStageCount; ++n) out.push_back(n);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryStage, HintsClear, testing::ValuesIn(everyStage()),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
}  // namespace hc::test
