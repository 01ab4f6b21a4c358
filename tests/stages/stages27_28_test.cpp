// Stages 27 and 28 played through the headless command line: the two strike
// paths of the old tree and its fall onto the critter; the chain from the
// back scratcher to the chocolate and the cat that takes the little bird.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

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
    playScenario({c.label, 27,
                   {road(kAxe + c.steps),
                    ask("get " + kTree + ".frame", c.frame),
                    ask("get " + kTree + ".playing", false),
                    ask("state", {{"items", {10, 0, 0, 0, 0}}})}});  // the axe is never used up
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
    playScenario({"ThreeStrokesSplitTheStumpAndTheMushroomGrowsOut", 27,
                   {road(kAxe + "sel 0\ntap " + kTree + "/cl_1_a\ntap " + kTree + "/cl_4\ntap " + kTree + "/cl_5\n"),
                    ask("get " + kTree + ".frame", 43),
                    ask("get " + kTree + ".playing", true),
                    road("tick 15\n"),
                    ask("get " + kTree + ".frame", 58),
                    road("tick\n"),
                    ask("get " + kTree + ".frame", 59),
                    ask("get " + kTree + ".playing", false),
                    ask("events", kAny),
                    road("tap " + kTree + "/cl_6\n"),
                    ask("events", itemSounds(1)),
                    ask("state", bar({10, 86, 0, 0, 0}, 0)),  // the axe stays selected
                    ask("get " + kTree + ".frame", 60)}});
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

// --- stage 28 --------------------------------------------------------------------

const std::string kWardrobe = "%st028_486";
const std::string kJar = "%st028_491";
const std::string kNest = "%st028_494";
const std::string kCat = "%st028_504";
const std::string kScratcher = "page2\ntap " + kWardrobe + "/cl_1\ntap " + kWardrobe + "/cl_2\n";  // slot 0
const std::string kRag = kScratcher + "sel 0\ntap " + kWardrobe + "/cl_3\ntick 22\ntap " + kWardrobe + "/cl_4\n";  // slot 0
const std::string kGummy = kRag + "sel 0\ntap " + kJar + "/cl_1\ntap " + kJar + "/cl_2\n";  // slot 0
const std::string kChocolate = kGummy + "tap " + kJar + "/cl_3\n";  // slot 1, the gummy in 0
const std::string kBird = kChocolate + "sel 0\ntap " + kNest + "/cl_1\ntick 30\ntap " + kNest + "/cl_2\n";  // slot 0

struct UseCase {
    const char* label;
    std::string steps;
    std::string object;
    int frame;  // the object's frame afterwards
    std::vector<int> bar;
    int selected;
};

void PrintTo(const UseCase& c, std::ostream* os) { *os << c.label; }

class Stage28Use : public ::testing::TestWithParam<UseCase> {};

// Each place takes only its own item; any other leaves everything as it was.
TEST_P(Stage28Use, EachPlaceTakesOnlyItsOwnItem) {
    const UseCase& c = GetParam();
    playScenario({c.label, 28,
                   {road(c.steps),
                    ask("get " + c.object + ".frame", c.frame),
                    ask("state", bar(json(c.bar), c.selected))}});
}

INSTANTIATE_TEST_SUITE_P(
    Stage28, Stage28Use,
    ::testing::Values(
        UseCase{"WardrobeTopWithNothingSelected", kScratcher + "tap " + kWardrobe + "/cl_3\n", kWardrobe, 4, {87, 0, 0, 0, 0}, -1},
        UseCase{"WardrobeTopWithTheScratcher", kScratcher + "sel 0\ntap " + kWardrobe + "/cl_3\n", kWardrobe, 5, {0, 0, 0, 0, 0}, -1},
        UseCase{"JarWithNothingSelected", kScratcher + "tap " + kJar + "/cl_1\n", kJar, 2, {87, 0, 0, 0, 0}, -1},
        UseCase{"JarWithTheScratcher", kScratcher + "sel 0\ntap " + kJar + "/cl_1\n", kJar, 2, {87, 0, 0, 0, 0}, 0},
        UseCase{"JarWithTheRag", kRag + "sel 0\ntap " + kJar + "/cl_1\n", kJar, 3, {0, 0, 0, 0, 0}, -1},
        UseCase{"TheChocolateOnlyAfterTheGummy", kGummy, kJar, 4, {75, 0, 0, 0, 0}, -1},
        UseCase{"NestWithTheRag", kRag + "sel 0\ntap " + kNest + "/cl_1\n", kNest, 2, {88, 0, 0, 0, 0}, 0},
        UseCase{"NestWithTheChocolate", kChocolate + "sel 1\ntap " + kNest + "/cl_1\n", kNest, 2, {75, 89, 0, 0, 0}, 1},
        UseCase{"NestWithTheGummy", kChocolate + "sel 0\ntap " + kNest + "/cl_1\n", kNest, 3, {0, 89, 0, 0, 0}, -1},
        UseCase{"CatWithTheChocolate", kChocolate + "page1\nsel 1\ntap " + kCat + "/cl_1\n", kCat, 2, {75, 89, 0, 0, 0}, 1},
        UseCase{"CatWithNothingSelected", kBird + "page1\ntap " + kCat + "/cl_1\n", kCat, 2, {8, 89, 0, 0, 0}, -1}),
    [](const auto& info) { return std::string(info.param.label); });

// The whole chain in its timing: the scratcher's pull takes 22 display frames
// to bring the rag down, the bird needs 30 to come out on the roof.
TEST(Stage28, TheScratcherPullsTheRagDownAndTheGummyBringsTheBirdOut) {
    playScenario({"TheScratcherPullsTheRagDownAndTheGummyBringsTheBirdOut", 28,
                   {road(kScratcher + "sel 0\ntap " + kWardrobe + "/cl_3\ntick 21\n"),
                    ask("get " + kWardrobe + ".frame", 26),
                    road("tick\n"),
                    ask("get " + kWardrobe + ".frame", 27),
                    ask("get " + kWardrobe + ".playing", false),
                    road("tap " + kWardrobe + "/cl_4\nsel 0\ntap " + kJar + "/cl_1\ntap " + kJar + "/cl_2\nsel 0\n"
                         "tap " + kNest + "/cl_1\ntick 29\n"),
                    ask("get " + kNest + ".frame", 32),
                    road("tick\n"),
                    ask("get " + kNest + ".frame", 33),
                    ask("get " + kNest + ".playing", false),
                    ask("events", kAny),
                    road("tap " + kNest + "/cl_2\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", {8, 0, 0, 0, 0}}}),
                    ask("get " + kNest + ".frame", 34)}});
}

class Stage28Feed : public ::testing::TestWithParam<std::pair<const char*, std::string>> {};

// Whatever the critter is fed, its wish goes with the bar in the same press.
TEST_P(Stage28Feed, EveryFeedTakesTheWishAway) {
    playScenario({"EveryFeedTakesTheWishAway", 28,
                   {road(GetParam().second + "page1\n"),
                    ask("get r509/st001mc/baloon.visible", true),
                    road("tap %st028_501/cl_1\n"),
                    ask("get r509/st001mc/baloon.visible", false),
                    ask("state", {{"moveb_tf", false}})}});
}

INSTANTIATE_TEST_SUITE_P(
    Stage28, Stage28Feed,
    ::testing::Values(std::make_pair("Chocolate", kChocolate + "sel 1\n"), std::make_pair("MouldyGummy", kGummy + "sel 0\n"),
                      std::make_pair("LittleBird", kBird + "sel 0\n"), std::make_pair("BackScratcher", kScratcher + "sel 0\n"),
                      std::make_pair("Rag", kRag + "sel 0\n")),
    [](const auto& info) { return std::string(info.param.first); });

// The bird given to the cat: the bar, the chocolate with it, is gone at once;
// 57 display frames later the cat is gone and the critter is upset, and its
// failure follows three seconds after, the wish still shown.
TEST(Stage28, TheBirdBroughtToTheCatLosesEverything) {
    const std::string chara = "get %st028_501.frame\n";
    const auto a = playStage(28, kBird + "page1\nsel 0\ntap " + kCat + "/cl_1\nstate\nget " + kCat + ".frame\n" +
                                     "get " + kCat + ".playing\ntick 56\nget " + kCat + ".frame\nget " + kCat +
                                     ".visible\n" + chara + "tick\nget " + kCat + ".frame\nget " + kCat + ".visible\n" +
                                     chara + "tick 89\n" + chara + "state\ntick\n" + chara + "state\n" +
                                     "get r509/st001mc/baloon.visible\n");
    ASSERT_EQ(a.size(), 14u) << json(a).dump();
    EXPECT_EQ(a[0]["items"], items({0, 0, 0, 0, 0}));
    EXPECT_EQ(a[0]["item_s"], -1);
    EXPECT_EQ(a[0]["moveb_tf"], false);
    EXPECT_EQ(a[1], 3);
    EXPECT_EQ(a[2], true);
    EXPECT_EQ(a[3], 59);
    EXPECT_EQ(a[4], true);
    EXPECT_EQ(a[5], 1) << "the critter waits through the chase";
    EXPECT_EQ(a[6], 60);
    EXPECT_EQ(a[7], false);
    EXPECT_EQ(a[8], 18);
    EXPECT_EQ(a[9], 18);
    EXPECT_TRUE(a[10]["overlay"].is_null());
    EXPECT_EQ(a[11], 19);
    EXPECT_EQ(a[12]["overlay"]["class"], "GameOver");
    EXPECT_EQ(a[12]["overlays"].size(), 1u);
    EXPECT_EQ(a[13], true) << "the chase leaves the wish shown";
}

}  // namespace
}  // namespace hc::test
