// The boot the window and the page share: the stage pictures are asked of
// their renderer only where they are kept (headless play keeps none), the
// hints' only with hints on, and
// the ad service's placeholder lies over the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/boot.h"
#include "platform/headless/headless.h"
#include "shell/hints.h"

namespace hc::test {
namespace {

struct CacheLog : platform::PictureCache {
    std::set<const engine::PictureSpec*> asked;
    void prefetch(const std::vector<const engine::PictureSpec*>& pictures) override {
        asked.insert(pictures.begin(), pictures.end());
    }
    void release(const std::vector<const engine::PictureSpec*>&, const std::vector<const engine::PictureSpec*>&) override {}
};

struct Devices {
    platform::EventLog events;
    platform::HeadlessAudio audio{events, {{"Bgm01", 30.0}, {"SeClick", 0.05}, {"ItemGet", 0.74}}};
    platform::MemoryStore memory;
    platform::RecordingStore store{events, memory};
    platform::OfflineHttp offline;
    platform::RecordingHttp http{events, offline};
    platform::RecordingUrlOpener urls{events};
    platform::FixedDevice device{"Linux", "en"};
    app::Services services() { return {audio, store, http, urls, device}; }
};

bool holdsAll(const std::set<const engine::PictureSpec*>& asked, const std::vector<const engine::PictureSpec*>& v) {
    for (auto* p : v)
        if (!asked.count(p)) return false;
    return true;
}

TEST(Boot, StagePicturesAreAskedForOnlyWhereTheyAreKept) {
    app::GameData data = app::loadGameData(HC_ASSET_DIR);
    app::StagePictures sets(data.assets->library);
    sets.leaveOut({shell::kHintButtonClass, shell::kHintGlowClass, shell::kHintTipClass});
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "not kept");
        Devices d;
        app::Boot boot(data, d.services(), 1);
        CacheLog cache;
        if (kept) boot.keepPictures();
        boot.attachPictures(&cache);
        boot.game().enterStage(3);
        // Asked at the press, before the stage shows.
        const auto atPress = cache.asked;
        for (int i = 0; i < 10; ++i) {
            boot.game().frame(false);
            boot.followPictures();
        }
        ASSERT_EQ(boot.game().gameClip()->stage_num, 3);
        if (!kept) {
            EXPECT_EQ(boot.game().context().pictureHints, nullptr);
            EXPECT_TRUE(cache.asked.empty());
            continue;
        }
        EXPECT_TRUE(holdsAll(atPress, sets.shell())) << "the shell's, on attach";
        EXPECT_TRUE(holdsAll(atPress, sets.stage(3))) << "the stage pressed";
        EXPECT_FALSE(holdsAll(cache.asked, sets.stage(20))) << "a stage nowhere near";
    }
}

TEST(Boot, TheHintPicturesAreAskedForOnlyWithHintsOn) {
    for (const bool hints : {false, true}) {
        SCOPED_TRACE(hints ? "hints on" : "hints off");
        app::GameData data = app::loadGameData(HC_ASSET_DIR);
        data.settings.hints = hints;
        Devices d;
        app::Boot boot(data, d.services(), 1);
        CacheLog cache;
        boot.keepPictures();
        boot.attachPictures(&cache);
        for (const char* svg : {"shell/hint_button.svg", "shell/hint_glow.svg", "shell/hint_tip.svg"}) {
            const bool asked = std::any_of(cache.asked.begin(), cache.asked.end(),
                                           [&](auto* p) { return p->svg.find(svg) != std::string::npos; });
            EXPECT_EQ(asked, hints) << svg;
        }
        EXPECT_TRUE(std::any_of(cache.asked.begin(), cache.asked.end(),
                                [](auto* p) { return p->svg.find("shell/title_bg.svg") != std::string::npos; }));
    }
}

TEST(Boot, TheAdPlaceholderLiesOverTheGame) {
    app::GameData data = app::loadGameData(HC_ASSET_DIR);
    Devices d;
    app::Boot boot(data, d.services(), 1);
    auto lastText = [&]() -> std::string {
        const auto& list = boot.game().runtime().drawList();
        return !list.empty() && list.back().kind == engine::DrawKind::Text ? *list.back().text : "";
    };
    boot.game().frame(false);
    EXPECT_NE(lastText(), "AD  smart banner");
    boot.ads().init("unit");
    boot.ads().showBanner(platform::BannerType::SmartBanner, platform::HAlign::Center, platform::VAlign::Bottom);
    boot.game().frame(false);
    EXPECT_EQ(lastText(), "AD  smart banner") << "drawn last, above the game";
}

}  // namespace
}  // namespace hc::test
