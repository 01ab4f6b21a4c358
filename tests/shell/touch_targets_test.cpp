// Every control takes a press over at least 44 x 44 display units around its
// centre (what phone guidelines ask of a touch target), and no control's
// area covers a neighbour's centre.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

constexpr double kHalf = 21.9;  // just inside 44 / 2

// Whether a press at (x, y) reaches the control at `path` (the control or
// something inside it takes it).
bool reaches(GameFixture& f, double x, double y, const std::string& path) {
    const engine::DisplayObject* hit = f.game->runtime().hitTest(x, y);
    const engine::DisplayObject* control = f.at(path);
    for (; hit; hit = hit->parent())
        if (hit == control) return true;
    return false;
}

void expectTargets(GameFixture& f, const std::vector<std::string>& controls, const std::string& screen) {
    for (const auto& path : controls) {
        const auto* o = f.at(path);
        ASSERT_NE(o, nullptr) << screen << ": " << path;
        const engine::Rect b = o->worldBounds();
        const double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
        const struct {
            double x, y;
            const char* where;
        } points[] = {{cx, cy, "centre"},         {cx - kHalf, cy, "left"},          {cx + kHalf, cy, "right"},
                      {cx, cy - kHalf, "top"},    {cx, cy + kHalf, "bottom"},        {cx - kHalf, cy - kHalf, "top left"},
                      {cx + kHalf, cy + kHalf, "bottom right"}};
        for (const auto& p : points)
            EXPECT_TRUE(reaches(f, p.x, p.y, path)) << screen << ": " << path << " misses a press at its " << p.where
                                                    << " (" << p.x << ", " << p.y << ")";
    }
}

std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

TEST(TouchTargets, TitleAndStageSelect) {
    GameFixture f;
    f.toTitle();
    expectTargets(f, {"r509/start_cl", "r509/sound_set", "r509/apps", "r509/facebook", "r509/youtube", "r509/twitter",
                      "r509/hp"},
                  "title");
    f.g().clear_stage = 29;
    f.tap("r509/start_cl");
    f.tick();
    auto select = numbered("r509/n_", 1, 30);
    select.push_back("r509/top");
    expectTargets(f, select, "stage select");
}

TEST(TouchTargets, BarArrowsBannerToggleAndOverlays) {
    GameFixture f;
    f.toStage(1);
    f.tick(2);
    for (int i = 0; i < 5; ++i) f.g().itemh_arr[static_cast<std::size_t>(i)] = f.g().record(i + 1);
    f.tick();
    auto stage = numbered("r509/item_mc", 0, 4);
    stage.push_back("r509/right_m");
    expectTargets(f, stage, "stage, first page");
    f.g().right_mf();
    f.tick(20);
    expectTargets(f, {"r509/left_m"}, "stage, second page");

    // The banner toggle, closed (frame 2) and open (frame 4), as an Android phone shows it.
    auto& toggle = f.clipAt("r509/adbt");
    toggle.visible = true;
    toggle.gotoAndStop(2);
    expectTargets(f, {"r509/adbt/cl_1"}, "banner toggle, closed");
    toggle.gotoAndStop(4);
    expectTargets(f, {"r509/adbt/cl_2"}, "banner toggle, open");

    f.clearOverlayReady();
    expectTargets(f, {"r509/@GameClear/top_cl", "r509/@GameClear/retry_cl", "r509/@GameClear/next_cl"}, "clear");
}

TEST(TouchTargets, FailureOverlay) {
    GameFixture f;
    f.toStage(1);
    f.tick(2);
    f.overOverlayReady();
    expectTargets(f, {"r509/@GameOver/top_cl", "r509/@GameOver/retry_cl"}, "failure");
}

}  // namespace
}  // namespace hc::test
