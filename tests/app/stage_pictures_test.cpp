// What the desktop drawer holds while a player goes from stage to stage:
// the stage's pictures are asked for before it shows, those of stages left
// behind are let go, and the texture cache stays within its budget.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "app/stage_pictures.h"
#include "engine/picture_sets.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/sdl_drawer.h"
#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

using platform::desktop::SdlDrawer;

std::vector<int> stageFrames() {
    std::vector<int> f(shell::kStageCount + 1, 0);
    for (int n = 1; n <= shell::kStageCount; ++n) f[static_cast<std::size_t>(n)] = shell::stageFrameOf(n);
    return f;
}

// Records the hints as the shell gives them.
struct HintLog : platform::PictureHints {
    std::vector<int> stages;
    void stageSoon(int stage) override { stages.push_back(stage); }
};

TEST(StagePictures, TheShellHintsAtTheStageItWillShowNext) {
    GameFixture f;
    HintLog hints;
    f.game->context().pictureHints = &hints;
    f.toTitle();
    f.g().clear_stage = 2;
    f.tap("r509/start_cl");
    f.tick();
    EXPECT_EQ(hints.stages, std::vector<int>{3}) << "the select screen: the newest open stage";
    f.tap("r509/n_2");
    EXPECT_EQ(hints.stages.back(), 2) << "a stage button";
    f.tick(2);
    f.clearOverlayReady();
    EXPECT_EQ(hints.stages.back(), 3) << "the clear overlay: the stage that next leads to";
}

TEST(StagePictures, SetsSplitTheShellFromEachStage) {
    auto& assets = shippedAssets();
    app::StagePictures sets(assets.library, assets.library.get("r509_1"), stageFrames(), shell::kSetupFrame);
    ASSERT_EQ(sets.stageCount(), shell::kStageCount);
    const std::set<const engine::PictureSpec*> shellSet(sets.shell().begin(), sets.shell().end());
    auto hasSvg = [](const std::vector<const engine::PictureSpec*>& v, const std::string& part) {
        return std::any_of(v.begin(), v.end(), [&](auto* p) { return p->svg.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(hasSvg(sets.shell(), "shell/title_bg.svg"));
    EXPECT_TRUE(hasSvg(sets.shell(), "shell/clear_panel.svg")) << "the overlays, made by code, are the shell's";
    EXPECT_FALSE(hasSvg(sets.shell(), "stages/st003/"));
    // Made in the order the screens come: the title, the select screen, the overlays.
    auto place = [&](const std::string& part) {
        auto it = std::find_if(sets.shell().begin(), sets.shell().end(),
                               [&](auto* p) { return p->svg.find(part) != std::string::npos; });
        return it - sets.shell().begin();
    };
    EXPECT_LT(place("shell/title_bg.svg"), place("shell/select_bg.svg"));
    EXPECT_LT(place("shell/select_bg.svg"), place("shell/clear_panel.svg"));
    for (int n = 1; n <= 6; ++n) {
        const auto& st = sets.stage(n);
        EXPECT_FALSE(st.empty()) << n;
        char own[32];
        std::snprintf(own, sizeof own, "stages/st%03d/", n);
        EXPECT_TRUE(hasSvg(st, own)) << n;
        for (int m = 1; m <= 6; ++m) {
            char other[32];
            std::snprintf(other, sizeof other, "stages/st%03d/", m);
            if (m != n) {
                EXPECT_FALSE(hasSvg(st, other)) << n << " holds pictures of " << m;
            }
        }
        for (auto* p : st) EXPECT_FALSE(shellSet.count(p)) << "stage " << n << " repeats a shell picture";
    }
}

// Every stage entered in turn through its button, with the drawer the real
// loop uses: each stage's first frame finds its pictures made, and the
// cache holds the shell and at most two stages, within its budget, however
// many stages have been played.
TEST(StagePictures, EnteringStageAfterStageKeepsTheCacheWithinItsBudget) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        GameFixture f;
        auto& lib = shippedAssets().library;
        app::StagePictures sets(lib, lib.get("r509_1"), stageFrames(), shell::kSetupFrame);
        SdlDrawer drawer(renderer, platform::desktop::gameFonts(), 2, 2);
        drawer.drawStraightInto(surface);  // as the window's software renderer draws
        sets.attach(&drawer);
        f.game->context().pictureHints = &sets;
        auto frame = [&] {
            f.tick();
            const auto& g = f.g();
            const bool inStage = g.stage_num >= 1 && g.currentFrame() == shell::stageFrameOf(g.stage_num);
            sets.shown(inStage ? g.stage_num : 0);
            drawer.pump(1);
            drawer.draw(f.game->runtime().drawList());
        };
        std::size_t most = 0;
        const int stages = sets.stageCount();
        f.tick(3);
        f.tap("r509/start_cl");
        // Most stages through next on the clear overlay, drawn over the stage
        // before; every third through its button on the stage select.
        auto viaSelect = [](int n) { return n % 3 == 1; };
        for (int n = 1; n <= stages; ++n) {
            if (viaSelect(n)) {
                frame();
                ASSERT_EQ(f.g().currentFrame(), shell::kSelectFrame) << n;
                f.tap("r509/n_" + std::to_string(n));
            } else {
                f.tap("r509/@GameClear/next_cl");
            }
            drawer.finishPrefetch();  // the loop holds the screen till they are made
            const auto madeBefore = drawer.madeNowCount();
            frame();
            ASSERT_EQ(f.g().stage_num, n);
            std::size_t scenery = 0;
            for (const auto& cmd : f.game->runtime().drawList())
                if (cmd.kind == engine::DrawKind::Picture && cmd.picture->kind == engine::PictureKind::Svg) ++scenery;
            EXPECT_GT(scenery, 3u);
            // The item slots' glyphs and texts may still be made when first drawn.
            EXPECT_LE(drawer.madeNowCount() - madeBefore, 4u) << "stage " << n << ": its scenery was made before";
            for (int i = 0; i < 30; ++i) frame();
            most = std::max(most, drawer.textureBytes());
            EXPECT_LE(drawer.textureBytes(), drawer.textureBudget()) << "stage " << n;
            f.g().clear_stage = std::max(f.g().clear_stage, n);
            f.clearOverlayReady();
            frame();
            if (viaSelect(n + 1)) {
                f.tap("r509/@GameClear/top_cl");
                frame();
                f.tap("r509/start_cl");
            }
        }
        EXPECT_EQ(drawer.evictionCount(), 0u) << "stages left behind were let go before the budget was reached";
        std::printf("most texture memory: %.1f MB of a %.1f MB budget\n", most / 1048576.0,
                    drawer.textureBudget() / 1048576.0);
        sets.attach(nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace hc::test
