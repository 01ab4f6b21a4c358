// Stages 1 to 3 played through the real hit test: the banana basket, the
// toolbox and the crate, the old water and the plant.
#include <gtest/gtest.h>

#include <ostream>

#include <fstream>

#include "app/inspect.h"
#include "tests/support/game_fixture.h"
#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

using nlohmann::json;

const std::string kBasket = "r509/st001mc/@st001_01_124";
const std::string kChara1 = "r509/st001mc/@st001_03_125";
const std::string kToolbox = "r509/st001mc/@st002_01_134";
const std::string kCrate = "r509/st001mc/@st002_02_136";
const std::string kChara2 = "r509/st001mc/@st002_03_137";
const std::string kWater = "r509/st001mc/@st003_01_139";
const std::string kPlant = "r509/st001mc/@st003_02_140";
const std::string kChara3 = "r509/st001mc/@st003_03_141";

// Plays `body` in stage n on an install that has cleared the stages before it.
HeadlessResult playStage(int n, const std::string& body, TempDir& data) {
    if (n > 1) std::ofstream(data.path() / "r509save.txt") << "clear_stage=" << n - 1 << "\n";
    return runHeadless("tick 3\ntap r509/start_cl\ntick\ntap r509/n_" + std::to_string(n) + "\ntick\n" + body,
                       {"--data-dir", data.str(), "--seed", "1"});
}

// A pick-up shows in the bar on the next tick, and only a shown slot takes a tap.
std::string pick(const std::string& hotspot) { return "tap " + hotspot + "\ntick\n"; }
std::string select(int slot) { return "tap r509/item_mc" + std::to_string(slot) + "\n"; }
const std::string kToPage2 = "tap r509/right_m\ntick 14\n";
const std::string kToPage1 = "tap r509/left_m\ntick 14\n";

const std::string kBothBananas = "tap " + kBasket + "/cl_1\n" + pick(kBasket + "/cl_2_1") + pick(kBasket + "/cl_2_2");
const std::string kHammer = "tap " + kToolbox + "/cl_1\n" + pick(kToolbox + "/cl_2");
const std::string kApple = kHammer + select(0) + kToPage2 + "tap " + kCrate + "/cl_1\n" + pick(kCrate + "/cl_2") +
                           kToPage1;
const std::string kWatered = kToPage2 + pick(kWater + "/cl_1") + select(0) + kToPage1 + "tap " + kPlant + "/cl_1\n";

std::vector<int> items(const json& state) { return state["items"].get<std::vector<int>>(); }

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
        EXPECT_EQ(items(s), (std::vector<int>{0, 0, 0, 0, 0}));
        EXPECT_FALSE(s["moveb_tf"].get<bool>());
        if (!more.empty()) {
            EXPECT_EQ(r.last()["overlay"]["frame"], 11);  // the overlay stored the clear on its frame 11
            EXPECT_EQ(r.last()["clear_stage"], 1);
        }
    }
}

TEST(Stages01to03, BasketOpensOnceAndEachBananaComesOnce) {
    TempDir data;
    const auto r = playStage(1,
                             "events\n"
                             "tap " + kChara1 + "/cl_1\n"  // nothing selected: nothing happens
                             "get " + kChara1 + ".frame\n"
                             "tap " + kBasket + "/cl_1\n"
                             "get " + kBasket + ".frame\n"
                             "events\n" +
                                 pick(kBasket + "/cl_2_1") +
                                 "events\n"
                                 "get " + kBasket + "/st001_04.visible\n"
                                 "get " + kBasket + "/st001_05.visible\n"
                                 "get r509/st001mc.st001_01_flg\n"
                                 "get r509/st001mc.st001_02_flg\n"
                                 "tap " + kBasket + "/cl_2_1\n"
                                 "events\n"
                                 "state\n",
                             data);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> q;
    for (const auto& line : r.lines)
        if (!line.contains("hit")) q.push_back(line);
    ASSERT_EQ(q.size(), 11u) << r.out;
    EXPECT_EQ(q[1], 1);
    EXPECT_EQ(q[2], 2);
    EXPECT_EQ(q[3], json::array());  // neither press plays a sound of the stage's own
    EXPECT_EQ(q[4], json::parse(R"([{"sound":"ItemGet","volume":1.0}])"));
    EXPECT_EQ(q[5], false);
    EXPECT_EQ(q[6], true);
    EXPECT_EQ(q[7], 1);
    EXPECT_EQ(q[8], 0);
    EXPECT_EQ(q[9], json::array());  // a second press on a taken banana does nothing
    EXPECT_EQ(items(q[10]), (std::vector<int>{1, 0, 0, 0, 0}));
}

TEST(Stages01to03, CrateOpensOnlyUnderTheSelectedHammer) {
    TempDir data;
    const auto r = playStage(2,
                             "tap " + kCrate + "/cl_1\n"  // on page 2: off the display, nothing there
                             + kToPage2 + "events\ntap " + kCrate + "/cl_1\nget " + kCrate + ".frame\nevents\n" +
                                 kToPage1 + kHammer + "get " + kToolbox + ".frame\nget r509/st001mc.st001_01_flg\n" +
                                 "events\ntap " + kToolbox + "/cl_3\nevents\nget " + kToolbox + ".frame\n" + kToPage2 +
                                 "tap " + kCrate + "/cl_1\nget " + kCrate + ".frame\n" +  // in the bar, not selected
                                 select(0) + "tap " + kCrate + "/cl_1\nget " + kCrate + ".frame\nstate\n" +
                                 pick(kCrate + "/cl_2") + "get " + kCrate + "/st002_04.visible\n" +
                                 "get r509/st001mc.st002_02_flg\nevents\ntap " + kCrate + "/cl_2\nevents\nstate\n",
                             data);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.lines[2], json::parse(R"({"tap":"r509/st001mc/@st002_02_136/cl_1","hit":null})"));
    std::vector<json> q;
    for (const auto& line : r.lines)
        if (!line.contains("hit")) q.push_back(line);
    ASSERT_EQ(q.size(), 16u) << r.out;
    EXPECT_EQ(q[1], 1);  // nothing selected
    EXPECT_EQ(q[2], json::array());
    EXPECT_EQ(q[3], 3);  // toolbox: closed, hammer, hammer gone
    EXPECT_EQ(q[4], 1);
    EXPECT_EQ(q[6], json::array());  // the empty toolbox takes presses and does nothing
    EXPECT_EQ(q[7], 3);
    EXPECT_EQ(q[8], 1);
    EXPECT_EQ(q[9], 2);
    EXPECT_EQ(items(q[10]), (std::vector<int>{3, 0, 0, 0, 0}));  // the hammer stays, still selected
    EXPECT_EQ(q[10]["item_s"], 0);
    EXPECT_EQ(q[11], false);
    EXPECT_EQ(q[12], 1);
    EXPECT_EQ(q[14], json::array());  // the apple comes once
    EXPECT_EQ(items(q[15]), (std::vector<int>{3, 4, 0, 0, 0}));
}

TEST(Stages01to03, PlantBearsItsFruitOnlyForTheSelectedWater) {
    TempDir data;
    const std::string flag = "get r509/st001mc.st003_02_flg\n";
    const auto r = playStage(3,
                             "tap " + kPlant + "/cl_1\nget " + kPlant + ".frame\n" + flag + kToPage2 +
                                 pick(kWater + "/cl_1") + "get " + kWater + ".frame\nget r509/st001mc.st003_01_flg\n" +
                                 kToPage1 + "tap " + kPlant + "/cl_1\nget " + kPlant + ".frame\n" +  // not selected
                                 select(0) + "tap " + kPlant + "/cl_1\nget " + kPlant + ".frame\n" + flag + "state\n" +
                                 pick(kPlant + "/cl_2") + "get " + kPlant + ".frame\n" + flag + "state\n",
                             data);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> q;
    for (const auto& line : r.lines)
        if (!line.contains("hit")) q.push_back(line);
    ASSERT_EQ(q.size(), 11u) << r.out;
    EXPECT_EQ(q[0], 1);
    EXPECT_EQ(q[1], 0);
    EXPECT_EQ(q[2], 2);  // the water gone from its stool
    EXPECT_EQ(q[3], 1);
    EXPECT_EQ(q[4], 1);
    EXPECT_EQ(q[5], 2);
    EXPECT_EQ(q[6], 1);
    EXPECT_EQ(q[7]["item_s"], 0);  // watering leaves the water selected
    EXPECT_EQ(items(q[7]), (std::vector<int>{5, 0, 0, 0, 0}));
    EXPECT_EQ(q[8], 3);
    EXPECT_EQ(q[9], 2);
    EXPECT_EQ(items(q[10]), (std::vector<int>{5, 6, 0, 0, 0}));
}

TEST(Stages01to03, AStageLeftThroughNextIsInItsFirstStateWhenPlayedAgain) {
    TempDir data;
    const auto r = playStage(1,
                             "tap " + kBasket + "/cl_1\n" + pick(kBasket + "/cl_2_1") + pick(kBasket + "/cl_2_2") +
                                 select(1) + "tap " + kChara1 + "/cl_1\nwait 4.5\ntap r509/@GameClear/next_cl\ntick\n" +
                                 "state\n" + kHammer + select(0) + "tap " + kChara2 + "/cl_1\nwait 4.5\n" +
                                 "tap r509/@GameOver/top_cl\ntick\ntap r509/start_cl\ntick\ntap r509/n_1\ntick\n" +
                                 "dump r509/st001mc\nstate\n",
                             data);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> q;
    for (const auto& line : r.lines)
        if (!line.contains("hit")) q.push_back(line);
    ASSERT_EQ(q.size(), 3u) << r.out;
    EXPECT_EQ(q[0]["stage_num"], 2);
    EXPECT_EQ(q[0]["frame"], 7);
    const json& stage = q[1];
    EXPECT_EQ(stage["class"], "st001mc");
    EXPECT_EQ(stage["fields"]["st001_01_flg"], 0);
    EXPECT_EQ(stage["fields"]["st001_02_flg"], 0);
    for (const auto& child : stage["children"]) {
        if (child["class"] == "st001_01_124") {
            EXPECT_EQ(child["frame"], 1);
        }
        if (child["class"] == "st001_03_125") {
            EXPECT_EQ(child["frame"], 1);
            EXPECT_EQ(child["fields"]["item_num"], 0);
        }
    }
    EXPECT_EQ(q[2]["stage_num"], 1);
    EXPECT_EQ(q[2]["clear_stage"], 1);
    EXPECT_TRUE(q[2]["moveb_tf"].get<bool>());
}

// In-process steps: "tap PATH" (which must hit something) or "tick N".
void play(GameFixture& f, const std::vector<std::string>& steps) {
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
    EXPECT_TRUE(g.moveb_tf);
    EXPECT_EQ(f.takeEvents(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Stages01to03, WrongItem01to03,
    ::testing::Values(WrongItemCase{"CharacterRefusesTheHammer", 1, {}, kChara1, "cl_1", 3},
                      WrongItemCase{"CrateUnderTheApple", 2, kPage2, kCrate, "cl_1", 4},
                      WrongItemCase{"PlantUnderTheFruit", 3, {}, kPlant, "cl_1", 6},
                      WrongItemCase{"CharacterRefusesTheBanana", 3, {}, kChara3, "cl_1", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hc::test
