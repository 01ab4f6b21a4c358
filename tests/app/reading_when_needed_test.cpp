// A game that reads each stage's timelines when the stage is first needed
// (the browser's boot) shows its title having read no stage, and plays
// every stage as the game that read everything at start.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "app/stage_pictures.h"
#include "stages/kit/containers.h"
#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

// What a picture shows, whichever library made it.
using Look = std::tuple<int, std::string, std::string, double, double>;
std::set<Look> looks(const std::vector<const engine::PictureSpec*>& pictures) {
    std::set<Look> out;
    for (const auto* p : pictures) out.insert({static_cast<int>(p->kind), p->svg, p->emoji, p->w, p->h});
    return out;
}

// Stage n's container class as the game clip names it, without reading it.
std::string containerName(const engine::TimelineLibrary& lib, int n) {
    const engine::ClipClass& game = lib.get(stages::kGameClass);
    for (const auto& layer : game.layers)
        for (const auto& span : layer.spans)
            if (span.name == stages::kContainerName && span.from <= shell::stageFrameOf(n) &&
                shell::stageFrameOf(n) <= span.to)
                return span.clipClass;
    return "";
}

TEST(ReadingWhenNeeded, TheTitleReadsNoStageAndEachStageIsReadWhenEntered) {
    app::Assets lazy(HC_ASSET_DIR, false, engine::Reading::WhenNeeded);
    {
        GameFixture f("Linux", "en", "", {}, nullptr, lazy);
        app::StagePictures pictures(lazy.library);
        f.toTitle();
        const app::StagePictures atStart(shippedAssets().library);
        // The shell's own: what a stage's files hold comes with the stage.
        const auto shellLooks = looks(pictures.shell());
        for (const Look& l : shellLooks) EXPECT_TRUE(looks(atStart.shell()).count(l)) << std::get<1>(l);
        for (int n = 1; n <= shell::kStageCount; ++n)
            EXPECT_EQ(lazy.library.loaded(containerName(lazy.library, n)), nullptr) << "stage " << n;
        // The hint for a stage reads it, and asks for all reading everything at start would.
        for (int n : {5, 18}) {
            auto wanted = looks(pictures.stage(n));
            wanted.insert(shellLooks.begin(), shellLooks.end());
            for (const Look& l : looks(atStart.stage(n))) EXPECT_TRUE(wanted.count(l)) << n << " " << std::get<1>(l);
            EXPECT_NE(lazy.library.loaded(containerName(lazy.library, n)), nullptr);
        }
        EXPECT_TRUE(looks(pictures.stage(18)).count({0, std::string(HC_ASSET_DIR) + "/pictures/stages/st018/smoke_burst.svg", "", 110, 90}));
        EXPECT_EQ(lazy.library.loaded(containerName(lazy.library, 6)), nullptr);
    }
    for (int n = 1; n <= shell::kStageCount; ++n) {
        GameFixture all, whenNeeded("Linux", "en", "", {}, nullptr, lazy);
        all.game->enterStage(n);
        whenNeeded.game->enterStage(n);
        for (int i = 0; i < 45; ++i) {
            all.tick();
            whenNeeded.tick();
        }
        EXPECT_EQ(app::dumpJson(*whenNeeded.game->runtime().root()), app::dumpJson(*all.game->runtime().root()))
            << "stage " << n;
        EXPECT_EQ(app::stateJson(whenNeeded.game->gameClip()), app::stateJson(all.game->gameClip())) << "stage " << n;
        EXPECT_EQ(whenNeeded.takeEvents(), all.takeEvents()) << "stage " << n;
    }
    EXPECT_FALSE(lazy.library.waiting() && lazy.library.loaded(containerName(lazy.library, 30)) == nullptr);
}

}  // namespace
}  // namespace hc::test
