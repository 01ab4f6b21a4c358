// Stages 18 and 19 played through the headless command line: the counted box
// strikes, the plaques and the burst of smoke of stage 18.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

json items(std::initializer_list<int> ids) { return json(std::vector<int>(ids)); }

// --- stage 18 --------------------------------------------------------------------

const std::string kMallet = "tap %st018_01_306/cl_2\n";                                     // slot 0
const std::string kBread = kMallet + "tap %st018_03_307/cl_1\ntap %st018_03_307/cl_2\n";  // slot 1
const std::string kBox = "r509/st001mc/box";

// `n` strikes on box k with the mallet selected, each left to end.
std::string strikes(int box, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "tap " + kBox + std::to_string(box) + "/cl_1\ntick 9\n";
    return s;
}

struct BreadCase {
    const char* label;
    int hits[3];  // strikes on box1, box2, box3 before the bread goes in
    int into;     // the box that takes it
    bool thaws;
};

void PrintTo(const BreadCase& c, std::ostream* os) { *os << c.label; }

class Stage18Bread : public ::testing::TestWithParam<BreadCase> {};

// The counts of all three boxes at the moment the bread goes in decide, in
// whichever box; a burn bursts smoke over that box halfway and leaves the
// stage with no bread to thaw.
TEST_P(Stage18Bread, ThawsOnlyAtZeroFourOneAndBurnsWithSmokeOtherwise) {
    const BreadCase& c = GetParam();
    const std::string box = kBox + std::to_string(c.into);
    const std::string fx = "r509/st001mc//@St18Ef2";
    std::string steps = kBread + "page2\nsel 0\n";
    for (int b = 0; b < 3; ++b) steps += strikes(b + 1, c.hits[b]);
    steps += "get " + kBox + "1.hit_count\nget " + kBox + "2.hit_count\nget " + kBox + "3.hit_count\n"
             "sel 1\ntap " + box + "/cl_1\ntap " + box + "/cl_2\nstate\nget " + box + ".frame\n"
             "tick 14\nget r509/st001mc.ef_mc\ntick\nget r509/st001mc.ef_mc\n";
    if (!c.thaws) steps += "get " + fx + ".x\nget " + fx + ".y\nget " + fx + ".index\n";
    steps += "tick 15\nget " + box + ".frame\n";
    if (!c.thaws) steps += "get " + fx + ".frame\n";
    steps += "tick\nget " + box + ".frame\nget r509/st001mc.ef_mc\n"
             "events\ntap " + box + (c.thaws ? "/cl_4" : "/cl_3") + "\nevents\nstate\nget " + box + ".frame\n"
             "get %st018_03_307.frame\n";
    const auto a = playStage(18, steps);
    ASSERT_EQ(a.size(), c.thaws ? 15u : 19u) << json(a).dump();
    EXPECT_EQ(a[0], c.hits[0]);
    EXPECT_EQ(a[1], c.hits[1]);
    EXPECT_EQ(a[2], c.hits[2]);
    EXPECT_EQ(a[3]["items"], items({53, 0, 0, 0, 0}));  // the bread used up, the mallet kept
    EXPECT_EQ(a[3]["item_s"], -1);
    EXPECT_EQ(a[4], c.thaws ? 8 : 4);
    EXPECT_TRUE(a[5].is_null()) << "no smoke before the burn's frame 16";
    std::size_t i = 6;
    if (c.thaws) {
        EXPECT_TRUE(a[i++].is_null());
    } else {
        EXPECT_EQ(a[i++], "r509/st001mc/@St18Ef2[0]");
        EXPECT_EQ(a[i++], 341 + 100 * (c.into - 1)) << "over the box that burns";
        EXPECT_EQ(a[i++], 250);
        EXPECT_EQ(a[i++], 10) << "the container's topmost child";
    }
    EXPECT_EQ(a[i++], c.thaws ? 8 : 4) << "one display frame before the bread is done";
    if (!c.thaws) {
        EXPECT_EQ(a[i++], 16);
    }
    EXPECT_EQ(a[i++], c.thaws ? 9 : 5);
    EXPECT_TRUE(a[i++].is_null()) << "the burst has taken itself off";
    EXPECT_EQ(itemGets(a[i++]), 2) << "the mallet and the bread, nothing since";
    EXPECT_EQ(itemGets(a[i++]), 1);
    EXPECT_EQ(a[i++]["items"], items({53, c.thaws ? 55 : 56, 0, 0, 0}));
    EXPECT_EQ(a[i++], c.thaws ? 10 : 6);
    EXPECT_EQ(a[i++], 4) << "there was one frozen bread only";
}

INSTANTIATE_TEST_SUITE_P(
    Stage18, Stage18Bread,
    ::testing::Values(BreadCase{"ThawsInBox1", {0, 4, 1}, 1, true},
                      BreadCase{"ThawsInAStruckBox", {0, 4, 1}, 3, true},
                      BreadCase{"BurnsWithOneStrikeTooMany", {0, 4, 2}, 2, false},
                      BreadCase{"BurnsWhenBox1WasStruck", {1, 4, 1}, 1, false},
                      BreadCase{"BurnsWhenPutInTooEarly", {0, 0, 0}, 3, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Opening and closing never count; a strike keeps the mallet selected and
// counts once per press, and the box takes no press until the strike hands it
// back.
TEST(Stage18, StrikesCountOnePerPressAndOpeningNeverCounts) {
    const std::string b = kBox + "2";
    const auto a = playStage(18, kBread + "page2\n"
                                          "tap " + b + "/cl_1\nget " + b + ".frame\ntap " + b + "/cl_2\nget " + b + ".frame\n"
                                          "sel 0\ntap " + b + "/cl_1\nget " + b + ".frame\nstate\n"
                                          "tap " + b + "/@st018_316\nget " + b + ".hit_count\n"  // mid-strike
                                          "tick 8\nget " + b + ".frame\ntick\nget " + b + ".frame\n"
                                          "tap " + b + "/cl_1\ntick 9\nget " + b + ".hit_count\n"
                                          // the bread opens the box, the mallet closes it again
                                          "sel 1\ntap " + b + "/cl_1\nget " + b + ".frame\n"
                                          "sel 0\ntap " + b + "/cl_2\nget " + b + ".frame\n"
                                          "get " + b + ".hit_count\nstate\n");
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 7);
    EXPECT_EQ(a[3]["item_s"], 0);
    EXPECT_EQ(a[3]["items"], items({53, 54, 0, 0, 0}));
    EXPECT_EQ(a[4], 1);
    EXPECT_EQ(a[5], 7);
    EXPECT_EQ(a[6], 2);
    EXPECT_EQ(a[7], 2);
    EXPECT_EQ(a[8], 3);
    EXPECT_EQ(a[9], 2);
    EXPECT_EQ(a[10], 2);
    EXPECT_EQ(a[11]["items"], items({53, 54, 0, 0, 0}));
    EXPECT_EQ(a[11]["item_s"], 0);
}

// Each plaque shows its own face once struck with the mallet, and only then.
TEST(Stage18, PlaquesTurnToTheirOwnFaceUnderTheMalletOnly) {
    const auto a = playStage(18, kBread + "page2\n"
                                          "tap r509/st001mc/n2/cl_1\nget r509/st001mc/n2.frame\n"
                                          "sel 1\ntap r509/st001mc/n2/cl_1\nget r509/st001mc/n2.frame\n"
                                          "get r509/st001mc/n2.this_name\nget r509/st001mc/n2.go_frame\n"
                                          "sel 0\ntap r509/st001mc/n1/cl_1\ntap r509/st001mc/n2/cl_1\n"
                                          "tap r509/st001mc/n3/cl_1\ntap r509/st001mc/n3\n"
                                          "get r509/st001mc/n1.frame\nget r509/st001mc/n2.frame\n"
                                          "get r509/st001mc/n3.frame\nstate\nget r509/st001mc.st011_01_flg\n");
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], "n2");
    EXPECT_EQ(a[3], 4);
    EXPECT_EQ(a[4], 3);
    EXPECT_EQ(a[5], 4);
    EXPECT_EQ(a[6], 5);
    EXPECT_EQ(a[7]["item_s"], 0);
    EXPECT_EQ(a[7]["items"], items({53, 54, 0, 0, 0}));
    EXPECT_EQ(a[8], 0);
}

}  // namespace
}  // namespace hc::test
