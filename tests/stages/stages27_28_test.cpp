// Stages 27 and 28 played through the headless command line: the two strike
// paths of the old tree and its fall onto the critter; the chain from the
// back scratcher to the chocolate and the cat that takes the little bird.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

json items(std::initializer_list<int> ids) { return json(std::vector<int>(ids)); }

// --- stage 27 --------------------------------------------------------------------

const std::string kTree = "%st027_480";
const std::string kAxe = "tap %st027_478/cl_1\ntap %st027_478/cl_2\npage2\n";  // the axe in slot 0, on page 2

struct StrikeCase {
    const char* label;
    std::string steps;  // after kAxe
    int frame;          // the tree's frame afterwards
};

void PrintTo(const StrikeCase& c, std::ostream* os) { *os << c.label; }

class Stage27Strike : public ::testing::TestWithParam<StrikeCase> {};

// Only the axe strikes, and the first stroke's place decides the path.
TEST_P(Stage27Strike, TheFirstAxeStrokeChoosesThePath) {
    const StrikeCase& c = GetParam();
    const auto a = playStage(27, kAxe + c.steps + "get " + kTree + ".frame\nget " + kTree + ".playing\nstate\n");
    ASSERT_EQ(a.size(), 3u) << json(a).dump();
    EXPECT_EQ(a[0], c.frame);
    EXPECT_EQ(a[1], false);
    EXPECT_EQ(a[2]["items"], items({10, 0, 0, 0, 0})) << "the axe is never used up";
}

INSTANTIATE_TEST_SUITE_P(
    Stage27, Stage27Strike,
    ::testing::Values(StrikeCase{"TrunkWithNothingSelected", "tap " + kTree + "/cl_1_b\n", 2},
                      StrikeCase{"StumpWithNothingSelected", "tap " + kTree + "/cl_1_a\n", 2},
                      StrikeCase{"TrunkWithTheAxe", "sel 0\ntap " + kTree + "/cl_1_b\n", 3},
                      StrikeCase{"StumpWithTheAxe", "sel 0\ntap " + kTree + "/cl_1_a\n", 41},
                      StrikeCase{"TrunkThenTwoPushes", "sel 0\ntap " + kTree + "/cl_1_b\ntap " + kTree + "/cl_2\n", 4},
                      StrikeCase{"StumpTwice", "sel 0\ntap " + kTree + "/cl_1_a\ntap " + kTree + "/cl_4\n", 42}),
    [](const auto& info) { return std::string(info.param.label); });

// Three strokes in a row with the axe still selected split the stump; the
// mushroom is there to take 16 display frames after the third.
TEST(Stage27, ThreeStrokesSplitTheStumpAndTheMushroomGrowsOut) {
    const auto a = playStage(27, kAxe + "sel 0\ntap " + kTree + "/cl_1_a\ntap " + kTree + "/cl_4\ntap " + kTree +
                                     "/cl_5\nget " + kTree + ".frame\nget " + kTree + ".playing\ntick 15\nget " + kTree +
                                     ".frame\ntick\nget " + kTree + ".frame\nget " + kTree + ".playing\nevents\ntap " +
                                     kTree + "/cl_6\nevents\nstate\nget " + kTree + ".frame\n");
    ASSERT_EQ(a.size(), 9u) << json(a).dump();
    EXPECT_EQ(a[0], 43);
    EXPECT_EQ(a[1], true);
    EXPECT_EQ(a[2], 58);
    EXPECT_EQ(a[3], 59);
    EXPECT_EQ(a[4], false);
    EXPECT_EQ(itemGets(a[6]), 1);
    EXPECT_EQ(a[7]["items"], items({10, 86, 0, 0, 0}));
    EXPECT_EQ(a[7]["item_s"], 0) << "the axe stays selected";
    EXPECT_EQ(a[8], 60);
}

// The stroke at the trunk: two pushes fell the tree over page 1. The critter
// is hidden at frame 11, shown again with the page turn at 15, hidden under
// the crown at 23; three seconds after frame 39 the failure lies over
// everything, with the axe still in the bar and the arrows shown.
TEST(Stage27, TheFelledTreeEndsPlayWithTheBarStillInHand) {
    const std::string chara = "get r509/st001mc/chara1.visible\n";
    const std::string frame = "get " + kTree + ".frame\n";
    const auto a = playStage(27, kAxe + "sel 0\ntap " + kTree + "/cl_1_b\ntap " + kTree + "/cl_2\ntap " + kTree +
                                     "/cl_3\n" + frame + "tick 5\n" + frame + chara + "tick\n" + chara + "tick 3\n" +
                                     chara + "state\ntick\n" + frame + chara + "state\ntick 7\n" + chara + "tick\n" +
                                     frame + chara + "tick 16\n" + frame + chara + "get " + kTree + ".playing\n" +
                                     "tick 89\n" + frame + "state\ntick\n" + frame + "state\n" +
                                     "get r509/itemframe.visible\nget r509/right_m.visible\ndump r509\n");
    ASSERT_EQ(a.size(), 22u) << json(a).dump();
    EXPECT_EQ(a[0], 5);
    EXPECT_EQ(a[1], 10);
    EXPECT_EQ(a[2], true) << "frame 10";
    EXPECT_EQ(a[3], false) << "frame 11";
    EXPECT_EQ(a[4], false) << "frame 14";
    EXPECT_EQ(a[5]["stmc_page"], 2) << "no turn before frame 15";
    EXPECT_EQ(a[6], 15);
    EXPECT_EQ(a[7], true) << "frame 15";
    EXPECT_EQ(a[8]["stmc_page"], 1);
    EXPECT_EQ(a[9], true) << "frame 22";
    EXPECT_EQ(a[10], 23);
    EXPECT_EQ(a[11], false) << "frame 23";
    EXPECT_EQ(a[12], 39);
    EXPECT_EQ(a[13], false) << "frame 39";
    EXPECT_EQ(a[14], false) << "stopped on 39";
    EXPECT_EQ(a[15], 39);
    EXPECT_TRUE(a[16]["overlay"].is_null()) << "not before three seconds";
    EXPECT_EQ(a[17], 40);
    const json& s = a[18];
    ASSERT_EQ(s["overlays"].size(), 1u);
    EXPECT_EQ(s["overlay"]["class"], "GameOver");
    EXPECT_EQ(s["overlay"]["index"].get<std::size_t>(), a[21]["children"].size() - 1) << "the topmost child";
    EXPECT_EQ(s["items"], items({10, 0, 0, 0, 0}));
    EXPECT_EQ(s["item_s"], 0);
    EXPECT_EQ(s["moveb_tf"], true);
    EXPECT_EQ(a[19], true) << "the bar stays shown";
    EXPECT_EQ(a[20], true) << "the arrow stays shown";
}

}  // namespace
}  // namespace hc::test
