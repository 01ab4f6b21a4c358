// The stage explorer: a dead end planted in a changed copy of a stage is
// found and its road plays into it; hints followed alone, from a fresh
// entry, clear a stage; the options read as the command line says.
#include <gtest/gtest.h>

#include <sstream>

#include "app/explorer.h"
#include "app/headless.h"
#include "app/options.h"
#include "app/settings.h"
#include "stages/kit/rules.h"
#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

using nlohmann::json;

context::Settings shippedSettings() { return app::loadSettings(std::string(HC_ASSET_DIR) + "/settings.json"); }

// Stage 3 with a thirsty plant: watering it takes the water from the bar and
// leaves the plant bare. Before the watering the water can still be fed (a
// failure); after it there is nothing left to feed and no overlay can come.
void defineThirstyStage03(stages::StageBook& book) {
    using namespace stages;
    Stage& st = book.stage(3);
    st.object("st003_01_139")
        .frame(1, {stop, arm("cl_1"), when(flag("st003_01_flg") == 1, {hide("st003_04"), go(2)})})
        .every_other_frame({stop})
        .press("cl_1", {1}, flag("st003_01_flg") == 0,
               {pick_up("week_old_water"), set(flag("st003_01_flg"), 1), hide("st003_04"), go(2)});
    st.object("st003_02_140")
        .frame(1, {stop, take_main, arm("cl_1")})
        .every_other_frame({stop})
        .press("cl_1", {1}, selected("week_old_water"), {use_up, set(flag("st003_02_flg"), 1), go(3)});
    st.character("st003_03_141", kDelayEarly, {{"week_old_water", 2, 4, fails}, {"tasty_fruit", 5, 7, clears}});
}

// Plays a reported road as a headless script, then a minute of waiting.
void playThenWait(app::Game& game, const json& road) {
    std::string script;
    for (const auto& cmd : road) script += cmd.get<std::string>() + "\n";
    script += "tick 1800\n";
    std::istringstream in(script);
    std::ostringstream said, errs;
    platform::EventLog events;
    ASSERT_EQ(app::runCommands(game, events, in, said, errs, nullptr), 0) << errs.str();
}

TEST(Explorer, FindsAPlantedDeadEndWhoseRoadPlaysIntoIt) {
    platform::FixedDevice device("Linux", "en");
    app::SearchGame broken(shippedAssets(), shippedSettings(), device, defineThirstyStage03);
    app::ExploreOptions opt;
    opt.stage = 3;
    std::ostringstream out, err;
    EXPECT_EQ(app::runExplore(broken.game(), opt, out, err), 4);
    EXPECT_NE(err.str().find("dead-end"), std::string::npos) << err.str();
    const json rep = json::parse(out.str()).at("explore");
    EXPECT_TRUE(rep.at("complete").get<bool>());
    EXPECT_EQ(rep.at("clear_states"), 0);
    EXPECT_TRUE(rep.at("clear_road").is_null());
    EXPECT_GT(rep.at("failure_states").get<int>(), 0);  // feeding the water still fails
    ASSERT_GT(rep.at("dead_end_states").get<int>(), 0);
    ASSERT_FALSE(rep.at("dead_ends").empty());

    // Each road, played as a headless script from a fresh entry, ends where
    // nothing is left to feed and no overlay comes, however long one waits.
    for (const auto& road : rep.at("dead_ends")) {
        app::SearchGame replay(shippedAssets(), shippedSettings(), device, defineThirstyStage03);
        app::Game& game = replay.game();
        game.enterStage(3);
        playThenWait(game, road);
        if (HasFatalFailure()) return;
        shell::R509& g = *game.gameClip();
        EXPECT_TRUE(g.resultOverlays().empty()) << road.dump();
        for (const auto& slot : g.itemh_arr) EXPECT_EQ(slot, nullptr) << road.dump();
        EXPECT_EQ(g.currentFrame(), shell::stageFrameOf(3));
        EXPECT_EQ(g.find("st001mc")->intVar("st003_02_flg"), 1);
    }
}

// Stage 17 with switches that nothing reads (the funnel always sends the ball
// to the box) and that swallow whatever is selected when flipped. Nothing
// looks at a switch, so a search that left the presses of such an object out
// altogether would never press one with the ball selected: the dead end of a
// ball swallowed (no run, no box, nothing to feed) would stay hidden.
void defineSwallowingSwitches17(stages::StageBook& book) {
    using namespace stages;
    Stage& st = book.stage(17);
    st.clip("st017mc_293").frame(1, {stop, set(flag("st011_01_flg"), 0)});
    st.object("st017_294")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .press("cl_1", {2}, {pick_up("ball"), go(3)});
    st.object("st017_01_295")
        .frame(1, {take_main, set(field("corn_flg"), 0), go(2)})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .press("cl_1", {2}, {use_up, set(field("corn_flg"), 1), go(3)})
        .press("cl_2", {3}, {use_up, set(field("corn_flg"), 0), go(2)});
    st.object("st017_02_298")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop})
        .frame(5, {play_on})
        .frame(14, {go(2)})
        .press("cl_1", {2}, {play_from(5)})
        .press("cl_2", {3}, {pick_up("mineral_water"), go(4)});
    st.object("st017_03_299")
        .frame(1, {play_on, take_main})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame("to_box", {stop})
        .frame("to_cup", {stop})
        .press("cl_1", {2}, selected("ball"), {use_up, play_from("to_box")});
    st.object("st017_302")
        .frame(1, {take_main, play_on})
        .frame(8, {page_left})
        .frame(24, {page_right})
        .frame(35, {go(sibling("box1"), 3)})
        .frame(43, {stop});
    st.object("st017_303")
        .frame(1, {take_main, play_on})
        .frame(8, {page_left})
        .frame(29, {stop, arm("cl_1")})
        .frame(30, {stop})
        .press("cl_1", {29}, {pick_up("ball"), step, go(holder, 2)});
    st.character("st017_304", kDelayLate, {{"mineral_water", 5, 7, clears}, {"ball", 11, 13, fails}});
}

TEST(Explorer, FindsADeadEndThatAnObjectNothingReadsMakes) {
    platform::FixedDevice device("Linux", "en");
    app::SearchGame broken(shippedAssets(), shippedSettings(), device, defineSwallowingSwitches17);
    app::ExploreOptions opt;
    opt.stage = 17;
    std::ostringstream out, err;
    EXPECT_EQ(app::runExplore(broken.game(), opt, out, err), 4) << err.str();
    const json rep = json::parse(out.str()).at("explore");
    EXPECT_TRUE(rep.at("complete").get<bool>());
    EXPECT_FALSE(rep.at("clear_road").is_null());  // the ball can still go its way
    // The switches change the bar: the search presses them everywhere.
    EXPECT_TRUE(rep.at("parts_apart").empty()) << rep.dump();
    ASSERT_GT(rep.at("dead_end_states").get<int>(), 0);
    ASSERT_FALSE(rep.at("dead_ends").empty());
    for (const auto& road : rep.at("dead_ends")) {
        app::SearchGame replay(shippedAssets(), shippedSettings(), device, defineSwallowingSwitches17);
        app::Game& game = replay.game();
        game.runtime().random().seed(1);
        game.enterStage(17);
        playThenWait(game, road);
        if (HasFatalFailure()) return;
        shell::R509& g = *game.gameClip();
        EXPECT_TRUE(g.resultOverlays().empty()) << road.dump();
        for (const auto& slot : g.itemh_arr) EXPECT_EQ(slot, nullptr) << road.dump();
    }
}

// The plaques of stage 18 (read by nothing) and the digit cards of stage 25
// (read by the egg alone) are the parts the search keeps apart; the boxes,
// the trees and the curtains fail a condition on the way and are searched whole.
TEST(Explorer, KeepsThePlaquesAndTheDigitCardsApart) {
    platform::FixedDevice device("Linux", "en");
    for (auto [stage, names] : {std::pair{18, std::vector<std::string>{"n1", "n2", "n3"}},
                                {25, std::vector<std::string>{"snake1", "snake2"}}}) {
        app::SearchGame search(shippedAssets(), shippedSettings(), device);
        app::ExploreOptions opt;
        opt.stage = stage;
        opt.limit = 2000;  // the other objects fail a condition within the first moves
        const app::ExploreReport rep = app::explore(search.game(), opt);
        EXPECT_EQ(rep.partsApart, names) << "stage " << stage;
    }
}

// A player who only ever does what the hint says, from a fresh entry: the
// hint is polled every frame, and the play goes on by itself while there is
// none (time must pass).
void followHints(int stage, std::uint64_t seed) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    platform::FixedDevice device("Linux", "en");
    app::SearchGame live(shippedAssets(), shippedSettings(), device);
    app::Game& game = live.game();
    game.runtime().random().seed(seed);
    game.enterStage(stage);
    app::StageHints hints(game, std::make_unique<app::SearchGame>(shippedAssets(), shippedSettings(), device));
    ASSERT_EQ(hints.stage(), stage);
    for (int i = 0; i < 1000 && !hints.advance(0.05); ++i) {
    }
    ASSERT_TRUE(hints.available());
    ASSERT_TRUE(hints.ready());
    shell::R509& g = *game.gameClip();
    auto tapAt = [&](const engine::Rect& r) {
        game.pointerDown(r.x + r.w / 2, r.y + r.h / 2);
        game.pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    };
    int presses = 0;
    for (long frame = 0; frame < 60 * 30 && g.resultOverlays().empty(); ++frame) {
        const app::Hint h = hints.next(game);
        switch (h.kind) {
        case app::Hint::Kind::None:
            game.frame(false);
            continue;
        case app::Hint::Kind::TurnPage:
            ASSERT_NE(h.page, g.stmc_page);
            tapAt(g.child(h.page < g.stmc_page ? "left_m" : "right_m").worldBounds());
            break;
        case app::Hint::Kind::SelectSlot:
            ASSERT_GE(h.slot, 0);
            ASSERT_NE(g.itemh_arr[static_cast<std::size_t>(h.slot)], nullptr);
            tapAt(g.child("item_mc" + std::to_string(h.slot)).worldBounds());
            break;
        case app::Hint::Kind::Press:
            ASSERT_EQ(h.page, g.stmc_page);
            ASSERT_FALSE(h.area.empty());
            ASSERT_GE(h.x, h.area.x);
            ASSERT_LE(h.x, h.area.x + h.area.w);
            ASSERT_GE(h.y, h.area.y);
            ASSERT_LE(h.y, h.area.y + h.area.h);
            game.pointerDown(h.x, h.y);
            game.pointerUp(h.x, h.y);
            break;
        }
        ++presses;
        game.frame(false);  // a player's next look comes a frame later
    }
    ASSERT_FALSE(g.resultOverlays().empty()) << "no overlay after " << presses << " hinted presses";
    EXPECT_EQ(g.resultOverlays().back()->className(), "GameClear");
}

// Plain stages, a timed reaction, a switch set at random at entry, a timer
// running from entry with an idle twinkle over it.
TEST(Explorer, HintsAloneClearAStage) {
    for (auto [stage, seed] : {std::pair{1, 1ull}, {6, 1ull}, {17, 7ull}, {17, 8ull}, {20, 3ull}})
        followHints(stage, seed);
}

TEST(Explorer, HintsAreNoneWhereNoStageIsPlayed) {
    platform::FixedDevice device("Linux", "en");
    app::SearchGame live(shippedAssets(), shippedSettings(), device);
    live.game().frame(false);
    app::StageHints hints(live.game(), std::make_unique<app::SearchGame>(shippedAssets(), shippedSettings(), device));
    EXPECT_TRUE(hints.advance(0.01));
    EXPECT_FALSE(hints.available());
    EXPECT_EQ(hints.next(live.game()).kind, app::Hint::Kind::None);
}

TEST(Explorer, OptionsAreReadAsTheCommandLineSays) {
    const auto o = app::parseOptions({"--headless", "--explore", "24", "--limit", "5000"});
    EXPECT_EQ(o.explore, 24);
    EXPECT_EQ(o.limit, 5000);
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--explore", "3"},
                                                                 {"--headless", "--explore", "0"},
                                                                 {"--headless", "--explore", "31"},
                                                                 {"--headless", "--explore", "x"},
                                                                 {"--headless", "--limit", "10"},
                                                                 {"--headless", "--explore", "3", "--limit", "0"},
                                                                 {"--headless", "--explore", "3", "--stage", "3"},
                                                                 {"--headless", "--explore", "3", "--monkey", "9"}})
        EXPECT_THROW(app::parseOptions(bad), std::invalid_argument) << bad.back();
}

}  // namespace
}  // namespace hc::test
