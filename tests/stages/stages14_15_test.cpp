// Stages 14 and 15 played through the headless command line: each scenario
// is a road of taps with queries, and the answers it expects.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

// An expected answer names only what it cares about: an object matches when
// each of its keys matches, "<next" a number below the next answer, "*" any
// answer (the other side of such a comparison); anything else must be equal.
bool matches(const json& want, const json& got, const json& next) {
    if (want == "<next") return got.is_number() && next.is_number() && got < next;
    if (want == "*") return true;
    if (!want.is_object()) return want == got;
    if (!got.is_object()) return false;
    for (const auto& [key, value] : want.items())
        if (!got.contains(key) || !matches(value, got[key], next)) return false;
    return true;
}

struct Scenario {
    const char* label;
    int stage;
    std::string steps;    // in the stage-script shorthand (`%`, `sel N`, `page1`, `page2`)
    const char* answers;  // a JSON array: one entry per query of `steps`
};

void PrintTo(const Scenario& c, std::ostream* os) { *os << c.label; }

class Stages14To15 : public ::testing::TestWithParam<Scenario> {};

// Every stage unlocked, entered from the stage-select screen; every tap must
// reach what it aims at.
TEST_P(Stages14To15, PlayAsTold) {
    const Scenario& c = GetParam();
    const std::vector<json> got = playStage(c.stage, c.steps);
    const json want = json::parse(c.answers);
    ASSERT_EQ(got.size(), want.size()) << json(got).dump();
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(matches(want[i], got[i], i + 1 < got.size() ? got[i + 1] : json()))
            << "answer " << i << ": want " << want[i].dump() << "\ngot " << got[i].dump();
}

// --- the roads ------------------------------------------------------------------

const std::string kChisel = "tap %st014_251/cl_1\n";                                     // slot 0
const std::string kIce = kChisel + "sel 0\ntap %st014_252/cl_1\ntap %st014_252/cl_2\n";  // slot 1
const std::string kTreeCut = "sel 0\ntap %st014_257/cl_1\ntap %st014_257/cl_2\n";        // two strikes
const std::string kBonfire = "get r509/st001mc/bonfire.frame\n";

const std::string kSmallHammer = "tap %st015_270/cl_1\n";  // slot 0
const std::string kMouse = kSmallHammer + "sel 0\ntap %st015_267/cl_1\ntap %st015_267/cl_2\ntap %st015_267/cl_3\n"
                                          "tap %st015_267/cl_4\ntap %st015_267/cl_5\n";  // slot 1, the hammer selected
const std::string kDirtyCheese = kMouse + "page2\ntap %st015_271/cl_2\nsel 1\ntap %st015_271/cl_1\ntick 8\n"
                                          "tap %st015_271/cl_4\n";  // slot 1, on page 2
const std::string kRottenCheese = kMouse + "page2\nsel 1\ntap %st015_274/cl_1\ntick 16\n"
                                           "tap %st015_274/cl_2\n";  // slot 1, on page 2
const std::string kPipe = "get %st015_271.frame\nget %st015_271.pipe_flg\n";
const std::string kWash = "get %st015_265.frame\n";

INSTANTIATE_TEST_SUITE_P(
    Stage14, Stages14To15,
    ::testing::Values(
        Scenario{"ChiselCutsTheIceAndStaysInTheBar", 14,
                 "get r509/st001mc.st011_01_flg\n"
                 "tap %st014_252/cl_1\nget %st014_252.frame\n"  // nothing selected
                 + kChisel + "state\nsel 0\ntap %st014_252/cl_1\nstate\nget %st014_252.frame\n"
                 "tap %st014_252/cl_2\nstate\nget %st014_252.frame\nget %st014_251.frame\n",
                 R"([0, 1, {"items":[39,0,0,0,0],"item_s":-1}, {"items":[39,0,0,0,0],"item_s":-1}, 2,
                     {"items":[39,40,0,0,0],"item_s":-1}, 3, 2])"},
        Scenario{"IceOnTheFireGivesTheBakedPotato", 14,
                 kIce + "page2\ntap %st014_254/cl_1\n" + kBonfire +  // nothing selected
                 "sel 0\ntap %st014_254/cl_1\nstate\n" + kBonfire +    // the chisel is no use there
                 "sel 1\ntap %st014_254/cl_1\nstate\n" + kBonfire +
                 "tap %st014_254/cl_2\nstate\n" + kBonfire,
                 R"([1, {"items":[39,40,0,0,0],"item_s":0}, 1, {"items":[39,0,0,0,0],"item_s":-1}, 2,
                     {"items":[39,42,0,0,0],"item_s":-1}, 3])"},
        Scenario{"TheFirstTreeStrikeKeepsTheChiselSelectedTheSecondDeselects", 14,
                 kChisel + "page2\ntap %st014_257/cl_1\nget %st014_257.frame\n"  // nothing selected
                 "sel 0\ntap %st014_257/cl_1\nstate\nget %st014_257.frame\n"
                 "tap %st014_257/cl_2\nstate\nget %st014_257.frame\n" + kBonfire,
                 R"([1, {"items":[39,0,0,0,0],"item_s":0}, 2, {"items":[39,0,0,0,0],"item_s":-1}, 3, 1])"},
        Scenario{"TheToppledTreeLeavesOnlyTheBurntPotato", 14,
                 kIce + "page2\n" + kTreeCut + "tap %st014_257/cl_3\nget %st014_257.frame\n" + kBonfire +
                 "sel 1\ntap %st014_254/cl_3\nstate\n" + kBonfire + "tap %st014_254/cl_4\nstate\n" + kBonfire,
                 R"([4, 4, {"items":[39,0,0,0,0],"item_s":-1}, 5, {"items":[39,41,0,0,0]}, 6])"},
        Scenario{"TheTreeSpoilsThePotatoStillInTheFire", 14,
                 kIce + "page2\nsel 1\ntap %st014_254/cl_1\n" + kTreeCut + "sel 0\ntap %st014_257/cl_3\n" +
                 kBonfire + "state\ntap %st014_254/cl_3\nstate\n" + kBonfire,  // no ice left for the second state
                 R"([4, {"items":[39,0,0,0,0],"item_s":0}, {"items":[39,0,0,0,0]}, 4])"},
        Scenario{"ThePotatoTakenBeforeTheTreeFallsStillClears", 14,
                 kIce + "page2\nsel 1\ntap %st014_254/cl_1\ntap %st014_254/cl_2\n" + kTreeCut +
                 "tap %st014_257/cl_3\n" + kBonfire + "tap %st014_254/cl_3\n" + kBonfire +
                 "page1\nsel 1\ntap %st014_262/cl_1\nwait 6.1\nstate\nget r509/adbt.index\n",
                 R"([4, 4, {"overlay":{"class":"GameClear","index":"<next"},"clear_stage":29}, "*"])"},
        Scenario{"TheBurntPotatoFailsBelowTheBannerToggleAndRetryStartsAfresh", 14,
                 kIce + "page2\n" + kTreeCut + "tap %st014_257/cl_3\nsel 1\ntap %st014_254/cl_3\ntap %st014_254/cl_4\n"
                 "page1\ntap %st014_262/cl_1\nget %st014_262.frame\n"  // nothing selected
                 "sel 1\ntap %st014_262/cl_1\nstate\nget r509/itemframe.visible\nwait 6.1\nstate\n"
                 "get r509/adbt.index\nwait 1\ntap r509/@GameOver/retry_cl\ntick\nstate\n" + kBonfire +
                 "get %st014_257.frame\nget %st014_262.item_num\n",
                 R"([1, {"items":[0,0,0,0,0],"item_s":-1,"moveb_tf":false,"overlay":null}, false,
                     {"overlay":{"class":"GameOver","index":"<next"}}, "*",
                     {"items":[0,0,0,0,0],"overlays":[],"stage_num":14,"moveb_tf":true}, 1, 1, 0])"}),
    [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    Stage15, Stages14To15,
    ::testing::Values(
        Scenario{"FourHammerStrikesFreeTheMouse", 15,
                 "tap %st015_267/cl_1\nget %st015_267.frame\n" + kSmallHammer +
                 "get %st015_270.frame\nsel 0\ntap %st015_267/cl_1\nget %st015_267.frame\n"
                 "tap %st015_267/cl_2\ntap %st015_267/cl_3\nget %st015_267.frame\nstate\n"
                 "tap %st015_267/cl_4\nget %st015_267.frame\ntap %st015_267/cl_5\nstate\nget %st015_267.frame\n",
                 R"([1, 2, 2, 4, {"items":[43,0,0,0,0],"item_s":0}, 5, {"items":[43,44,0,0,0],"item_s":0}, 6])"},
        Scenario{"ThePipeTakesTheMouseOnlyWhileTheHammerHasItOpen", 15,
                 kMouse + "page2\n" + kPipe + "sel 1\ntap %st015_271/cl_1\nstate\n" + kPipe +  // closed
                 "sel 0\ntap %st015_271/cl_2\n" + kPipe + "tap %st015_271/cl_3\n" + kPipe +
                 "tap %st015_271/cl_2\nsel 1\ntap %st015_271/cl_3\n" + kPipe +                  // no hammer: stays open
                 "tap %st015_271/cl_1\nstate\n" + kPipe + "tick 7\nget %st015_271.frame\ntick\nget %st015_271.frame\n"
                 "tick 30\nget %st015_271.frame\ntap %st015_271/cl_4\nstate\nget %st015_271.frame\n",
                 R"([2, false, {"items":[43,44,0,0,0],"item_s":1}, 2, false, 3, true, 2, false, 3, true,
                     {"items":[43,0,0,0,0],"item_s":-1}, 4, true, 11, 12, 12, {"items":[43,46,0,0,0]}, 13])"},
        Scenario{"TheTapWashesTheDirtyCheeseAndStaysOnAnyOtherPressItCloses", 15,
                 kDirtyCheese + "page1\n" + kWash + "tap %st015_265/cl_1\n" + kWash +
                 "tap %st015_265/cl_2\n" + kWash + "tap %st015_265/cl_1\nsel 0\ntap %st015_265/cl_2\nstate\n" + kWash +
                 "tap %st015_265/cl_1\nsel 1\ntap %st015_265/cl_2\nstate\n" + kWash +
                 "sel 1\ntap %st015_265/cl_2\nstate\n" + kWash,  // the clean cheese only closes it
                 R"([2, 3, 2, {"items":[43,46,0,0,0],"item_s":0}, 2, {"items":[43,45,0,0,0],"item_s":-1}, 3,
                     {"items":[43,45,0,0,0],"item_s":1}, 2])"},
        Scenario{"CheeseMadeDirtyAndWashedAgainStillClears", 15,
                 kDirtyCheese + "sel 1\ntap %st015_276/cl_1\nstate\n" +   // dirty already: nothing
                 "page1\ntap %st015_265/cl_1\nsel 1\ntap %st015_265/cl_2\npage2\n"
                 "sel 1\ntap %st015_276/cl_1\nstate\nget %st015_276.frame\n"
                 "sel 1\ntap %st015_276/cl_1\nstate\n"
                 "page1\nsel 1\ntap %st015_265/cl_2\n"
                 "tap %st015_278/cl_1\nget %st015_278.frame\n"  // nothing selected
                 "sel 1\ntap %st015_278/cl_1\nget %st015_278.frame\nwait 6.1\nstate\n",
                 R"([{"items":[43,46,0,0,0],"item_s":1}, {"items":[43,46,0,0,0],"item_s":-1}, 2,
                     {"items":[43,46,0,0,0],"item_s":1}, 1, 5, {"overlay":{"class":"GameClear"}}])"},
        Scenario{"TheMouseHoleLeavesOnlyRottenCheeseAndItFails", 15,
                 kMouse + "page2\nsel 1\ntap %st015_274/cl_1\nstate\nget %st015_274.frame\n"
                 "tick 15\nget %st015_274.frame\ntick\nget %st015_274.frame\ntap %st015_274/cl_2\nstate\n"
                 "get %st015_274.frame\nget %st015_267.frame\n"
                 "sel 1\ntap %st015_276/cl_1\nstate\nget %st015_276.frame\n"
                 "page1\ntap %st015_265/cl_1\nsel 1\ntap %st015_265/cl_2\nstate\n" + kWash +
                 "sel 1\ntap %st015_278/cl_1\nget %st015_278.frame\nget %st015_278.item_num\nwait 6.1\nstate\n"
                 "get r509/adbt.index\n",
                 R"([{"items":[43,0,0,0,0],"item_s":-1}, 3, 18, 19, {"items":[43,47,0,0,0]}, 20, 6,
                     {"items":[43,48,0,0,0],"item_s":-1}, 2, {"items":[43,47,0,0,0],"item_s":-1}, 3,
                     2, 47, {"overlay":{"class":"GameOver","index":"<next"},"moveb_tf":false}, "*"])"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hc::test
