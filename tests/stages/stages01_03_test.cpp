// Stages 1 to 3 played through the headless command line: the banana basket,
// the toolbox and the crate, the old water and the plant; and in-process, the
// items from other stages they refuse.
#include <gtest/gtest.h>

#include <ostream>

#include "app/inspect.h"
#include "tests/support/game_fixture.h"
#include "tests/support/headless_run.h"
#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

// Paths name objects in the display tree, and a hotspot is reached by appending its own name, as
// in kBasket + "/cl_1". These constants must stay above the script strings built from them,
// because namespace-scope objects in one source file are initialized from top to bottom.
const std::string kBasket = "r509/st001mc/@st001_01_124";
const std::string kChara1 = "r509/st001mc/@st001_03_125";
const std::string kToolbox = "r509/st001mc/@st002_01_134";
const std::string kCrate = "r509/st001mc/@st002_02_136";
const std::string kChara2 = "r509/st001mc/@st002_03_137";
const std::string kWater = "r509/st001mc/@st003_01_139";
const std::string kPlant = "r509/st001mc/@st003_02_140";
const std::string kChara3 = "r509/st001mc/@st003_03_141";

// A pick-up shows in the bar on the next tick, and only a shown slot takes a tap.
std::string pick(const std::string& hotspot) { return "tap " + hotspot + "\ntick\n"; }
std::string select(int slot) { return "tap r509/item_mc" + std::to_string(slot) + "\n"; }

const std::string kHammer = "tap " + kToolbox + "/cl_1\n" + pick(kToolbox + "/cl_2");

TEST(Stages01to03, ScenarioExampleClearsStageOne) {
    const std::string example =
        "# clear stage 1 on a fresh install\n"
        "tick 3\n"
        "tap r509/start_cl\n"
        "tap r509/n_1\n"
        "tap r509/st001mc/@st001_01_124/cl_1\n"
        "tap r509/st001mc/@st001_01_124/cl_2_2\n"
        "tap r509/item_mc0\n"
        "tap r509/st001mc/@st001_03_125/cl_1\n"
        "wait 4.2\n"
        "state\n";
    for (const std::string& more : {std::string(), std::string("tick 5\nstate\n")}) {
        TempDir data;
        const auto r = runHeadless(example + more, {"--data-dir", data.str(), "--seed", "1"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.lines.size(), more.empty() ? 7u : 8u) << r.out;
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NE(r.lines[i]["hit"], nullptr) << r.lines[i];
        const json& s = r.lines[6];
        EXPECT_EQ(s["stage_num"], 1);
        EXPECT_EQ(s["overlay"]["class"], "GameClear");
        EXPECT_EQ(s["items"], json::array({0, 0, 0, 0, 0}));
        EXPECT_FALSE(s["moveb_tf"].get<bool>());
        if (!more.empty()) {
            EXPECT_EQ(r.last()["overlay"]["frame"], 11);  // the overlay stored the clear on its frame 11
            EXPECT_EQ(r.last()["clear_stage"], 1);
        }
    }
}

class Stages01To03 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages01To03, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// Each stage on an install that has cleared the stages before it.
INSTANTIATE_TEST_SUITE_P(
    Stages01to03, Stages01To03,
    ::testing::Values(
        StageScenario{"BasketOpensOnceAndEachBananaComesOnce", 1,
                      {ask("events", kAny),
                       road("tap " + kChara1 + "/cl_1\n"),
                       ask("get " + kChara1 + ".frame", 1),  // nothing selected: nothing happens
                       road("tap " + kBasket + "/cl_1\n"),
                       ask("get " + kBasket + ".frame", 2),
                       ask("events", json::array()),  // neither press plays a sound of the stage's own
                       road(pick(kBasket + "/cl_2_1")),
                       ask("events", json::parse(R"([{"sound":"ItemGet","volume":1.0}])")),
                       ask("get " + kBasket + "/st001_04.visible", false),
                       ask("get " + kBasket + "/st001_05.visible", true),
                       ask("get r509/st001mc.st001_01_flg", 1),
                       ask("get r509/st001mc.st001_02_flg", 0),
                       road("tap " + kBasket + "/cl_2_1\n"),
                       ask("events", json::array()),  // a second press on a taken banana does nothing
                       ask("state", {{"items", {1, 0, 0, 0, 0}}})},
                      0},
        StageScenario{"CrateOpensOnlyUnderTheSelectedHammer", 2,
                      {ask("tap " + kCrate + "/cl_1", {{"tap", kCrate + "/cl_1"}, {"hit", nullptr}}),  // on page 2: off the display
                       road("page2\n"),
                       ask("events", kAny),
                       road("tap " + kCrate + "/cl_1\n"),
                       ask("get " + kCrate + ".frame", 1),  // nothing selected
                       ask("events", json::array()),
                       road("page1\n" + kHammer),
                       ask("get " + kToolbox + ".frame", 3),  // toolbox: closed, hammer, hammer gone
                       ask("get r509/st001mc.st001_01_flg", 1),
                       ask("events", kAny),
                       road("tap " + kToolbox + "/cl_3\n"),
                       ask("events", json::array()),  // the empty toolbox takes presses and does nothing
                       ask("get " + kToolbox + ".frame", 3),
                       road("page2\ntap " + kCrate + "/cl_1\n"),
                       ask("get " + kCrate + ".frame", 1),  // in the bar, not selected
                       road(select(0) + "tap " + kCrate + "/cl_1\n"),
                       ask("get " + kCrate + ".frame", 2),
                       ask("state", bar({3, 0, 0, 0, 0}, 0)),  // the hammer stays, still selected
                       road(pick(kCrate + "/cl_2")),
                       ask("get " + kCrate + "/st002_04.visible", false),
                       ask("get r509/st001mc.st002_02_flg", 1),
                       ask("events", kAny),
                       road("tap " + kCrate + "/cl_2\n"),
                       ask("events", json::array()),  // the apple comes once
                       ask("state", {{"items", {3, 4, 0, 0, 0}}})},
                      1},
        StageScenario{"PlantBearsItsFruitOnlyForTheSelectedWater", 3,
                      {road("tap " + kPlant + "/cl_1\n"),
                       ask("get " + kPlant + ".frame", 1),
                       ask("get r509/st001mc.st003_02_flg", 0),
                       road("page2\n" + pick(kWater + "/cl_1")),
                       ask("get " + kWater + ".frame", 2),  // the water gone from its stool
                       ask("get r509/st001mc.st003_01_flg", 1),
                       road("page1\ntap " + kPlant + "/cl_1\n"),
                       ask("get " + kPlant + ".frame", 1),  // not selected
                       road(select(0) + "tap " + kPlant + "/cl_1\n"),
                       ask("get " + kPlant + ".frame", 2),
                       ask("get r509/st001mc.st003_02_flg", 1),
                       ask("state", bar({5, 0, 0, 0, 0}, 0)),  // watering leaves the water selected
                       road(pick(kPlant + "/cl_2")),
                       ask("get " + kPlant + ".frame", 3),
                       ask("get r509/st001mc.st003_02_flg", 2),
                       ask("state", {{"items", {5, 6, 0, 0, 0}}})},
                      2},
        StageScenario{"AStageLeftThroughNextIsInItsFirstStateWhenPlayedAgain", 1,
                      {road("tap " + kBasket + "/cl_1\n" + pick(kBasket + "/cl_2_1") + pick(kBasket + "/cl_2_2") +
                            select(1) + "tap " + kChara1 + "/cl_1\nwait 4.5\ntap r509/@GameClear/next_cl\ntick\n"),
                       ask("state", {{"stage_num", 2}, {"frame", 7}}),
                       road(kHammer + select(0) + "tap " + kChara2 + "/cl_1\nwait 4.5\n"
                            "tap r509/@GameOver/top_cl\ntick\ntap r509/start_cl\ntick\ntap r509/n_1\ntick\n"),
                       ask("get r509/st001mc.class", "st001mc"),
                       ask("get r509/st001mc.st001_01_flg", 0),
                       ask("get r509/st001mc.st001_02_flg", 0),
                       ask("get " + kBasket + ".frame", 1),
                       ask("get " + kChara1 + ".frame", 1),
                       ask("get " + kChara1 + ".item_num", 0),
                       ask("state", {{"stage_num", 1}, {"clear_stage", 1}, {"moveb_tf", true}})},
                      0}),
    scenarioName);

// In-process steps: "tap PATH" (which must hit something) or "tick N".
void play(GameFixture& f, const std::vector<std::string>& steps) {
    // ASSERT_NE returns from this function only, so callers wrap play() in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well. A step that doesn't start with "tap " is read as a tick: "tick 14"
    // loses five characters and gives 14.
    for (const auto& step : steps) {
        if (step.rfind("tap ", 0) == 0) {
            ASSERT_NE(f.tap(step.substr(4)), "") << step;
        } else {
            f.tick(std::stoi(step.substr(5)));
        }
    }
}

const std::vector<std::string> kPage2 = {"tap r509/right_m", "tick 14"};


// A hotspot that tests the selected item ignores any other item: no sound, no
// change, and the other item stays selected. (Items from outside the stage are
// put in the bar in-process.)
struct WrongItemCase {
    const char* name;
    int stage;
    std::vector<std::string> setup;
    // Joined with `hotspot` by a slash to give the path that is pressed.
    std::string object;
    std::string hotspot;
    int item;
};

void PrintTo(const WrongItemCase& c, std::ostream* os) { *os << c.name; }

class WrongItem01to03 : public ::testing::TestWithParam<WrongItemCase> {};

TEST_P(WrongItem01to03, LeavesObjectAndSelectionAlone) {
    const auto& c = GetParam();
    GameFixture f;
    f.toStage(c.stage);
    ASSERT_NO_FATAL_FAILURE(play(f, c.setup));
    auto& g = f.g();
    // Slot 2 is filled directly, then a tick makes it visible so that the tap can select it. The
    // selection is asserted before the snapshot, as an unselected item would make the test pass
    // for the wrong reason.
    g.itemh_arr[2] = g.record(c.item);
    f.tick();
    f.tap("r509/item_mc2");
    ASSERT_EQ(g.item_s, 2);
    const auto before = app::dumpJson(*f.at("r509/st001mc")).dump();
    f.takeEvents();
    ASSERT_EQ(f.tap(c.object + "/" + c.hotspot), f.at(c.object + "/" + c.hotspot)->path());
    EXPECT_EQ(app::dumpJson(*f.at("r509/st001mc")).dump(), before);
    EXPECT_EQ(g.item_s, 2);
    EXPECT_EQ(g.itemh_arr[2]->id, c.item);
    // A reaction that ends the stage would turn this flag off, as the stage 1 clear does.
    EXPECT_TRUE(g.moveb_tf);
    EXPECT_EQ(f.takeEvents(), std::vector<std::string>{});
}

// Characters do react to some items: the one in stage 2 takes the hammer and the game is lost.
// These cases therefore pair each object with an item it ignores, such as the apple (4) on the
// crate, which wants the hammer (3). The crate case turns to page 2 first because the crate can't
// be hit from page 1.
INSTANTIATE_TEST_SUITE_P(
    Stages01to03, WrongItem01to03,
    ::testing::Values(WrongItemCase{"CharacterRefusesTheHammer", 1, {}, kChara1, "cl_1", 3},
                      WrongItemCase{"CrateUnderTheApple", 2, kPage2, kCrate, "cl_1", 4},
                      WrongItemCase{"PlantUnderTheFruit", 3, {}, kPlant, "cl_1", 6},
                      WrongItemCase{"CharacterRefusesTheBanana", 3, {}, kChara3, "cl_1", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hc::test
