// Stages 27 and 28 played through the headless command line: the two strike
// paths of the old tree and its fall onto the critter; the chain from the
// back scratcher to the chocolate and the cat that takes the little bird.
#include <gtest/gtest.h>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

class Stages27To28 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages27To28, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// --- stage 27 --------------------------------------------------------------------

const std::string kTree = "%st027_480";
const std::string kAxe = "tap %st027_478/cl_1\ntap %st027_478/cl_2\npage2\n";  // the axe in slot 0, on page 2

// Only the axe strikes, and the first stroke's place decides the path: the
// steps after kAxe and the tree's frame afterwards.
StageScenario strike(const char* label, const std::string& steps, int frame) {
    return {label, 27,
            {road(kAxe + steps),
             ask("get " + kTree + ".frame", frame),
             ask("get " + kTree + ".playing", false),
             ask("state", {{"items", {10, 0, 0, 0, 0}}})}};  // the axe is never used up
}

INSTANTIATE_TEST_SUITE_P(
    Stage27Strike, Stages27To28,
    ::testing::Values(strike("TrunkWithNothingSelected", "tap " + kTree + "/cl_1_b\n", 2),
                      strike("StumpWithNothingSelected", "tap " + kTree + "/cl_1_a\n", 2),
                      strike("TrunkWithTheAxe", "sel 0\ntap " + kTree + "/cl_1_b\n", 3),
                      strike("StumpWithTheAxe", "sel 0\ntap " + kTree + "/cl_1_a\n", 41),
                      strike("TrunkThenTwoPushes", "sel 0\ntap " + kTree + "/cl_1_b\ntap " + kTree + "/cl_2\n", 4),
                      strike("StumpTwice", "sel 0\ntap " + kTree + "/cl_1_a\ntap " + kTree + "/cl_4\n", 42)),
    scenarioName);

const std::string kChara27 = "get r509/st001mc/chara1.visible";

INSTANTIATE_TEST_SUITE_P(
    Stage27, Stages27To28,
    ::testing::Values(
        // Three strokes in a row with the axe still selected split the stump; the
        // mushroom is there to take 16 display frames after the third.
        StageScenario{"ThreeStrokesSplitTheStumpAndTheMushroomGrowsOut", 27,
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
                       ask("get " + kTree + ".frame", 60)}},
        // The stroke at the trunk: two pushes fell the tree over page 1. The
        // critter is hidden at frame 11, shown again with the page turn at 15,
        // hidden under the crown at 23; three seconds after frame 39 the failure
        // lies over everything, with the axe still in the bar and the arrows shown.
        StageScenario{"TheFelledTreeEndsPlayWithTheBarStillInHand", 27,
                      {road(kAxe + "sel 0\ntap " + kTree + "/cl_1_b\ntap " + kTree + "/cl_2\ntap " + kTree + "/cl_3\n"),
                       ask("get " + kTree + ".frame", 5),
                       road("tick 5\n"),
                       ask("get " + kTree + ".frame", 10),
                       ask(kChara27, true),  // frame 10
                       road("tick\n"),
                       ask(kChara27, false),  // frame 11
                       road("tick 3\n"),
                       ask(kChara27, false),  // frame 14
                       ask("state", {{"stmc_page", 2}}),  // no turn before frame 15
                       road("tick\n"),
                       ask("get " + kTree + ".frame", 15),
                       ask(kChara27, true),  // frame 15
                       ask("state", {{"stmc_page", 1}}),
                       road("tick 7\n"),
                       ask(kChara27, true),  // frame 22
                       road("tick\n"),
                       ask("get " + kTree + ".frame", 23),
                       ask(kChara27, false),  // frame 23
                       road("tick 16\n"),
                       ask("get " + kTree + ".frame", 39),
                       ask(kChara27, false),  // frame 39
                       ask("get " + kTree + ".playing", false),  // stopped on 39
                       road("tick 89\n"),
                       ask("get " + kTree + ".frame", 39),
                       ask("state", {{"overlay", nullptr}}),  // not before three seconds
                       road("tick\n"),
                       ask("get " + kTree + ".frame", 40),
                       ask("state", {{"overlays", lengthIs(1)},
                                     {"overlay", {{"class", "GameOver"}, {"index", kTopOfNext}}},  // the topmost child
                                     {"items", {10, 0, 0, 0, 0}},
                                     {"item_s", 0},
                                     {"moveb_tf", true}}),
                       ask("dump r509", kAny),
                       ask("get r509/itemframe.visible", true),  // the bar stays shown
                       ask("get r509/right_m.visible", true)}}),  // the arrow stays shown
    scenarioName);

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

// Each place takes only its own item; any other leaves everything as it was:
// the object's frame and the bar afterwards.
StageScenario use(const char* label, const std::string& steps, const std::string& object, int frame,
                  std::vector<int> after, int selected) {
    return {label, 28,
            {road(steps),
             ask("get " + object + ".frame", frame),
             ask("state", bar(after, selected))}};
}

INSTANTIATE_TEST_SUITE_P(
    Stage28Use, Stages27To28,
    ::testing::Values(
        use("WardrobeTopWithNothingSelected", kScratcher + "tap " + kWardrobe + "/cl_3\n", kWardrobe, 4, {87, 0, 0, 0, 0}, -1),
        use("WardrobeTopWithTheScratcher", kScratcher + "sel 0\ntap " + kWardrobe + "/cl_3\n", kWardrobe, 5, {0, 0, 0, 0, 0}, -1),
        use("JarWithNothingSelected", kScratcher + "tap " + kJar + "/cl_1\n", kJar, 2, {87, 0, 0, 0, 0}, -1),
        use("JarWithTheScratcher", kScratcher + "sel 0\ntap " + kJar + "/cl_1\n", kJar, 2, {87, 0, 0, 0, 0}, 0),
        use("JarWithTheRag", kRag + "sel 0\ntap " + kJar + "/cl_1\n", kJar, 3, {0, 0, 0, 0, 0}, -1),
        use("TheChocolateOnlyAfterTheGummy", kGummy, kJar, 4, {75, 0, 0, 0, 0}, -1),
        use("NestWithTheRag", kRag + "sel 0\ntap " + kNest + "/cl_1\n", kNest, 2, {88, 0, 0, 0, 0}, 0),
        use("NestWithTheChocolate", kChocolate + "sel 1\ntap " + kNest + "/cl_1\n", kNest, 2, {75, 89, 0, 0, 0}, 1),
        use("NestWithTheGummy", kChocolate + "sel 0\ntap " + kNest + "/cl_1\n", kNest, 3, {0, 89, 0, 0, 0}, -1),
        use("CatWithTheChocolate", kChocolate + "page1\nsel 1\ntap " + kCat + "/cl_1\n", kCat, 2, {75, 89, 0, 0, 0}, 1),
        use("CatWithNothingSelected", kBird + "page1\ntap " + kCat + "/cl_1\n", kCat, 2, {8, 89, 0, 0, 0}, -1)),
    scenarioName);

// Whatever the critter is fed (selected by `fed`), its wish goes with the bar
// in the same press.
StageScenario wish(const char* label, const std::string& fed) {
    return {label, 28,
            {road(fed + "page1\n"),
             ask("get r509/st001mc/baloon.visible", true),
             road("tap %st028_501/cl_1\n"),
             ask("get r509/st001mc/baloon.visible", false),
             ask("state", {{"moveb_tf", false}})}};
}

INSTANTIATE_TEST_SUITE_P(
    Stage28Feed, Stages27To28,
    ::testing::Values(wish("TheChocolateTakesTheWishAway", kChocolate + "sel 1\n"),
                      wish("TheMouldyGummyTakesTheWishAway", kGummy + "sel 0\n"),
                      wish("TheLittleBirdTakesTheWishAway", kBird + "sel 0\n"),
                      wish("TheBackScratcherTakesTheWishAway", kScratcher + "sel 0\n"),
                      wish("TheRagTakesTheWishAway", kRag + "sel 0\n")),
    scenarioName);

const std::string kChara28 = "get %st028_501.frame";

INSTANTIATE_TEST_SUITE_P(
    Stage28, Stages27To28,
    ::testing::Values(
        // The whole chain in its timing: the scratcher's pull takes 22 display frames
        // to bring the rag down, the bird needs 30 to come out on the roof.
        StageScenario{"TheScratcherPullsTheRagDownAndTheGummyBringsTheBirdOut", 28,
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
                       ask("get " + kNest + ".frame", 34)}},
        // The bird given to the cat: the bar, the chocolate with it, is gone at once;
        // 57 display frames later the cat is gone and the critter is upset, and its
        // failure follows three seconds after, the wish still shown.
        StageScenario{"TheBirdBroughtToTheCatLosesEverything", 28,
                      {road(kBird + "page1\nsel 0\ntap " + kCat + "/cl_1\n"),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}, {"item_s", -1}, {"moveb_tf", false}}),
                       ask("get " + kCat + ".frame", 3),
                       ask("get " + kCat + ".playing", true),
                       road("tick 56\n"),
                       ask("get " + kCat + ".frame", 59),
                       ask("get " + kCat + ".visible", true),
                       ask(kChara28, 1),  // the critter waits through the chase
                       road("tick\n"),
                       ask("get " + kCat + ".frame", 60),
                       ask("get " + kCat + ".visible", false),
                       ask(kChara28, 18),
                       road("tick 89\n"),
                       ask(kChara28, 18),
                       ask("state", {{"overlay", nullptr}}),
                       road("tick\n"),
                       ask(kChara28, 19),
                       ask("state", {{"overlay", {{"class", "GameOver"}}}, {"overlays", lengthIs(1)}}),
                       ask("get r509/st001mc/baloon.visible", true)}}),  // the chase leaves the wish shown
    scenarioName);

}  // namespace
}  // namespace hc::test
