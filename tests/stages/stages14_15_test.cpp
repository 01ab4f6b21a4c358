// Stages 14 and 15 played through the headless command line: each scenario
// is a road of taps with queries, and the answers it expects.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

class Stages14To15 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages14To15, PlayAsTold) { playScenario(GetParam()); }

// --- the roads ------------------------------------------------------------------

const std::string kChisel = "tap %st014_251/cl_1\n";                                     // slot 0
const std::string kIce = kChisel + "sel 0\ntap %st014_252/cl_1\ntap %st014_252/cl_2\n";  // slot 1
const std::string kTreeCut = "sel 0\ntap %st014_257/cl_1\ntap %st014_257/cl_2\n";        // two strikes
const std::string kBonfire = "get r509/st001mc/bonfire.frame";

const std::string kSmallHammer = "tap %st015_270/cl_1\n";  // slot 0
const std::string kMouse = kSmallHammer + "sel 0\ntap %st015_267/cl_1\ntap %st015_267/cl_2\ntap %st015_267/cl_3\n"
                                          "tap %st015_267/cl_4\ntap %st015_267/cl_5\n";  // slot 1, the hammer selected
const std::string kDirtyCheese = kMouse + "page2\ntap %st015_271/cl_2\nsel 1\ntap %st015_271/cl_1\ntick 8\n"
                                          "tap %st015_271/cl_4\n";  // slot 1, on page 2
const std::string kRottenCheese = kMouse + "page2\nsel 1\ntap %st015_274/cl_1\ntick 16\n"
                                           "tap %st015_274/cl_2\n";  // slot 1, on page 2
const std::string kPipe = "get %st015_271.frame";
const std::string kPipeOpen = "get %st015_271.pipe_flg";
const std::string kWash = "get %st015_265.frame";

INSTANTIATE_TEST_SUITE_P(
    Stage14, Stages14To15,
    ::testing::Values(
        StageScenario{"ChiselCutsTheIceAndStaysInTheBar", 14,
                      {ask("get r509/st001mc.st011_01_flg", 0),
                       road("tap %st014_252/cl_1\n"),
                       ask("get %st014_252.frame", 1),  // nothing selected
                       road(kChisel),
                       ask("state", bar({39, 0, 0, 0, 0})),
                       road("sel 0\ntap %st014_252/cl_1\n"),
                       ask("state", bar({39, 0, 0, 0, 0})),
                       ask("get %st014_252.frame", 2),
                       road("tap %st014_252/cl_2\n"),
                       ask("state", bar({39, 40, 0, 0, 0})),
                       ask("get %st014_252.frame", 3),
                       ask("get %st014_251.frame", 2)}},
        StageScenario{"IceOnTheFireGivesTheBakedPotato", 14,
                      {road(kIce + "page2\ntap %st014_254/cl_1\n"),
                       ask(kBonfire, 1),  // nothing selected
                       road("sel 0\ntap %st014_254/cl_1\n"),
                       ask("state", bar({39, 40, 0, 0, 0}, 0)),
                       ask(kBonfire, 1),  // the chisel is no use there
                       road("sel 1\ntap %st014_254/cl_1\n"),
                       ask("state", bar({39, 0, 0, 0, 0})),
                       ask(kBonfire, 2),
                       road("tap %st014_254/cl_2\n"),
                       ask("state", bar({39, 42, 0, 0, 0})),
                       ask(kBonfire, 3)}},
        StageScenario{"TheFirstTreeStrikeKeepsTheChiselSelectedTheSecondDeselects", 14,
                      {road(kChisel + "page2\ntap %st014_257/cl_1\n"),
                       ask("get %st014_257.frame", 1),  // nothing selected
                       road("sel 0\ntap %st014_257/cl_1\n"),
                       ask("state", bar({39, 0, 0, 0, 0}, 0)),
                       ask("get %st014_257.frame", 2),
                       road("tap %st014_257/cl_2\n"),
                       ask("state", bar({39, 0, 0, 0, 0})),
                       ask("get %st014_257.frame", 3),
                       ask(kBonfire, 1)}},
        StageScenario{"TheToppledTreeLeavesOnlyTheBurntPotato", 14,
                      {road(kIce + "page2\n" + kTreeCut + "tap %st014_257/cl_3\n"),
                       ask("get %st014_257.frame", 4),
                       ask(kBonfire, 4),
                       road("sel 1\ntap %st014_254/cl_3\n"),
                       ask("state", bar({39, 0, 0, 0, 0})),
                       ask(kBonfire, 5),
                       road("tap %st014_254/cl_4\n"),
                       ask("state", {{"items", {39, 41, 0, 0, 0}}}),
                       ask(kBonfire, 6)}},
        StageScenario{"TheTreeSpoilsThePotatoStillInTheFire", 14,
                      {road(kIce + "page2\nsel 1\ntap %st014_254/cl_1\n" + kTreeCut + "sel 0\ntap %st014_257/cl_3\n"),
                       ask(kBonfire, 4),
                       ask("state", bar({39, 0, 0, 0, 0}, 0)),
                       road("tap %st014_254/cl_3\n"),
                       ask("state", {{"items", {39, 0, 0, 0, 0}}}),
                       ask(kBonfire, 4)}},  // no ice left for the second state
        StageScenario{"ThePotatoTakenBeforeTheTreeFallsStillClears", 14,
                      {road(kIce + "page2\nsel 1\ntap %st014_254/cl_1\ntap %st014_254/cl_2\n" + kTreeCut + "tap %st014_257/cl_3\n"),
                       ask(kBonfire, 4),
                       road("tap %st014_254/cl_3\n"),
                       ask(kBonfire, 4),
                       road("page1\nsel 1\ntap %st014_262/cl_1\nwait 6.1\n"),
                       ask("state", {{"overlay", {{"class", "GameClear"}, {"index", kBelowNext}}}, {"clear_stage", 29}}),
                       ask("get r509/adbt.index", kAny)}},
        StageScenario{"TheBurntPotatoFailsBelowTheBannerToggleAndRetryStartsAfresh", 14,
                      {road(kIce + "page2\n" + kTreeCut + "tap %st014_257/cl_3\nsel 1\ntap %st014_254/cl_3\ntap %st014_254/cl_4\npage1\ntap %st014_262/cl_1\n"),
                       ask("get %st014_262.frame", 1),  // nothing selected
                       road("sel 1\ntap %st014_262/cl_1\n"),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}, {"item_s", -1}, {"moveb_tf", false}, {"overlay", nullptr}}),
                       ask("get r509/itemframe.visible", false),
                       road("wait 6.1\n"),
                       ask("state", {{"overlay", {{"class", "GameOver"}, {"index", kBelowNext}}}}),
                       ask("get r509/adbt.index", kAny),
                       road("wait 1\ntap r509/@GameOver/retry_cl\ntick\n"),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}, {"overlays", json::array({})}, {"stage_num", 14}, {"moveb_tf", true}}),
                       ask(kBonfire, 1),
                       ask("get %st014_257.frame", 1),
                       ask("get %st014_262.item_num", 0)}}),
    scenarioName);

INSTANTIATE_TEST_SUITE_P(
    Stage15, Stages14To15,
    ::testing::Values(
        StageScenario{"FourHammerStrikesFreeTheMouse", 15,
                      {road("tap %st015_267/cl_1\n"),
                       ask("get %st015_267.frame", 1),
                       road(kSmallHammer),
                       ask("get %st015_270.frame", 2),
                       road("sel 0\ntap %st015_267/cl_1\n"),
                       ask("get %st015_267.frame", 2),
                       road("tap %st015_267/cl_2\ntap %st015_267/cl_3\n"),
                       ask("get %st015_267.frame", 4),
                       ask("state", bar({43, 0, 0, 0, 0}, 0)),
                       road("tap %st015_267/cl_4\n"),
                       ask("get %st015_267.frame", 5),
                       road("tap %st015_267/cl_5\n"),
                       ask("state", bar({43, 44, 0, 0, 0}, 0)),
                       ask("get %st015_267.frame", 6)}},
        StageScenario{"ThePipeTakesTheMouseOnlyWhileTheHammerHasItOpen", 15,
                      {road(kMouse + "page2\n"),
                       ask(kPipe, 2),
                       ask(kPipeOpen, false),
                       road("sel 1\ntap %st015_271/cl_1\n"),
                       ask("state", bar({43, 44, 0, 0, 0}, 1)),
                       ask(kPipe, 2),
                       ask(kPipeOpen, false),  // closed
                       road("sel 0\ntap %st015_271/cl_2\n"),
                       ask(kPipe, 3),
                       ask(kPipeOpen, true),
                       road("tap %st015_271/cl_3\n"),
                       ask(kPipe, 2),
                       ask(kPipeOpen, false),
                       road("tap %st015_271/cl_2\nsel 1\ntap %st015_271/cl_3\n"),
                       ask(kPipe, 3),
                       ask(kPipeOpen, true),  // no hammer: stays open
                       road("tap %st015_271/cl_1\n"),
                       ask("state", bar({43, 0, 0, 0, 0})),
                       ask(kPipe, 4),
                       ask(kPipeOpen, true),
                       road("tick 7\n"),
                       ask(kPipe, 11),
                       road("tick\n"),
                       ask(kPipe, 12),
                       road("tick 30\n"),
                       ask(kPipe, 12),
                       road("tap %st015_271/cl_4\n"),
                       ask("state", {{"items", {43, 46, 0, 0, 0}}}),
                       ask(kPipe, 13)}},
        StageScenario{"TheTapWashesTheDirtyCheeseAndStaysOnAnyOtherPressItCloses", 15,
                      {road(kDirtyCheese + "page1\n"),
                       ask(kWash, 2),
                       road("tap %st015_265/cl_1\n"),
                       ask(kWash, 3),
                       road("tap %st015_265/cl_2\n"),
                       ask(kWash, 2),
                       road("tap %st015_265/cl_1\nsel 0\ntap %st015_265/cl_2\n"),
                       ask("state", bar({43, 46, 0, 0, 0}, 0)),
                       ask(kWash, 2),
                       road("tap %st015_265/cl_1\nsel 1\ntap %st015_265/cl_2\n"),
                       ask("state", bar({43, 45, 0, 0, 0})),
                       ask(kWash, 3),
                       road("sel 1\ntap %st015_265/cl_2\n"),
                       ask("state", bar({43, 45, 0, 0, 0}, 1)),
                       ask(kWash, 2)}},  // the clean cheese only closes it
        StageScenario{"CheeseMadeDirtyAndWashedAgainStillClears", 15,
                      {road(kDirtyCheese + "sel 1\ntap %st015_276/cl_1\n"),
                       ask("state", bar({43, 46, 0, 0, 0}, 1)),  // dirty already: nothing
                       road("page1\ntap %st015_265/cl_1\nsel 1\ntap %st015_265/cl_2\npage2\nsel 1\ntap %st015_276/cl_1\n"),
                       ask("state", bar({43, 46, 0, 0, 0})),
                       ask("get %st015_276.frame", 2),
                       road("sel 1\ntap %st015_276/cl_1\n"),
                       ask("state", bar({43, 46, 0, 0, 0}, 1)),
                       road("page1\nsel 1\ntap %st015_265/cl_2\ntap %st015_278/cl_1\n"),
                       ask("get %st015_278.frame", 1),  // nothing selected
                       road("sel 1\ntap %st015_278/cl_1\n"),
                       ask("get %st015_278.frame", 5),
                       road("wait 6.1\n"),
                       ask("state", {{"overlay", {{"class", "GameClear"}}}})}},
        StageScenario{"TheMouseHoleLeavesOnlyRottenCheeseAndItFails", 15,
                      {road(kMouse + "page2\nsel 1\ntap %st015_274/cl_1\n"),
                       ask("state", bar({43, 0, 0, 0, 0})),
                       ask("get %st015_274.frame", 3),
                       road("tick 15\n"),
                       ask("get %st015_274.frame", 18),
                       road("tick\n"),
                       ask("get %st015_274.frame", 19),
                       road("tap %st015_274/cl_2\n"),
                       ask("state", {{"items", {43, 47, 0, 0, 0}}}),
                       ask("get %st015_274.frame", 20),
                       ask("get %st015_267.frame", 6),
                       road("sel 1\ntap %st015_276/cl_1\n"),
                       ask("state", bar({43, 48, 0, 0, 0})),
                       ask("get %st015_276.frame", 2),
                       road("page1\ntap %st015_265/cl_1\nsel 1\ntap %st015_265/cl_2\n"),
                       ask("state", bar({43, 47, 0, 0, 0})),
                       ask(kWash, 3),
                       road("sel 1\ntap %st015_278/cl_1\n"),
                       ask("get %st015_278.frame", 2),
                       ask("get %st015_278.item_num", 47),
                       road("wait 6.1\n"),
                       ask("state", {{"overlay", {{"class", "GameOver"}, {"index", kBelowNext}}}, {"moveb_tf", false}}),
                       ask("get r509/adbt.index", kAny)}}),
    scenarioName);

}  // namespace
}  // namespace hc::test
