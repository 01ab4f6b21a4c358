// A player's evening: stages 1 to 6 cleared in a row with next, then the
// stage select, today and after the game is started again.
#include <gtest/gtest.h>


#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

using nlohmann::json;


// Each stage's road to the right feed, from its first view.
const char* const kClears[] = {
    // 1: the fresh banana from the basket
    "tap %st001_01_124/cl_1\ntap %st001_01_124/cl_2_2\nsel 0\ntap %st001_03_125/cl_1\n",
    // 2: the hammer opens the crate for the apple
    "tap %st002_01_134/cl_1\ntap %st002_01_134/cl_2\nsel 0\npage2\ntap %st002_02_136/cl_1\n"
    "tap %st002_02_136/cl_2\npage1\nsel 1\ntap %st002_03_137/cl_1\n",
    // 3: the old water on the plant, then its fruit
    "page2\ntap %st003_01_139/cl_1\nsel 0\npage1\ntap %st003_02_140/cl_1\ntap %st003_02_140/cl_2\n"
    "sel 1\ntap %st003_03_141/cl_1\n",
    // 4: stool, bird, grapes
    "tap %st004_02_150/cl_1\ntap %st004_02_150/cl_2\npage2\nsel 0\ntap %st004_01_146/cl_1\n"
    "tap %st004_01_146/cl_2\nsel 0\ntap %st004_04_148/cl_2\ntick 22\ntap %st004_04_148/cl_3\npage1\n"
    "sel 0\ntap %st004_03_151/cl_1\n",
    // 5: axe, log, lasso, squirrel, strawberry
    "tap %st005_02_174/cl_1\ntap %st005_02_174/cl_2\npage2\nsel 0\ntap %st005_01_175/cl_1\n"
    "tap %st005_01_175/cl_2\ntap %st005_01_175/cl_3\ntap %st005_01_175/cl_4\nsel 2\n"
    "tap %st005_04_178/cl_1\nsel 1\ntap %st005_04_178/cl_2\ntick 32\ntap %st005_04_178/cl_3\npage1\n"
    "sel 1\ntap %st005_03_chara_182/cl_1\n",
    // 6: the ice cream goes to the critter, not the dog or the oven
    "tap %st006_02_188/cl_1\ntap %st006_02_188/cl_2\nsel 0\ntap %st006_chara_189/cl_1\n",
};

// Prints alpha and pointer input of buttons 1..8.
std::string buttons() {
    std::string s = "tick\n";
    for (int n = 1; n <= 8; ++n)
        s += "get r509/n_" + std::to_string(n) + ".alpha\nget r509/n_" + std::to_string(n) + ".mouse\n";
    return s;
}

void expectOpenThroughSeven(const std::vector<json>& answers, std::size_t from) {
    ASSERT_GE(answers.size(), from + 16);
    for (int n = 1; n <= 8; ++n) {
        const json& alpha = answers[from + 2 * (n - 1)];
        const json& mouse = answers[from + 2 * (n - 1) + 1];
        EXPECT_EQ(alpha, n <= 7 ? 1.0 : 0.4) << "button " << n;
        EXPECT_EQ(mouse, n <= 7) << "button " << n;
    }
}

// The answers to queries; every tap must have reached something.
std::vector<json> answersOf(const HeadlessResult& r) {
    std::vector<json> out;
    for (const json& l : r.lines) {
        if (l.is_object() && l.contains("tap")) {
            EXPECT_FALSE(l["hit"].is_null()) << l;
            continue;
        }
        out.push_back(l);
    }
    return out;
}

TEST(ClearRun, StagesOneToSixInARowThenSevenIsOpenNowAndAfterARestart) {
    TempDir data;
    std::string script = std::string(kToSelect) + "tick\ntap r509/n_1\ntick\n";
    for (int n = 1; n <= 6; ++n) {
        script += expandSteps(kClears[n - 1]) + "wait 6.5\nstate\n";
        script += n < 6 ? "tap r509/@GameClear/next_cl\ntick\n" : "tap r509/@GameClear/top_cl\ntick\n";
    }
    script += "tap r509/start_cl\n" + buttons();
    const auto first = runHeadless(script, {"--data-dir", data.str(), "--seed", "1"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto a = answersOf(first);
    ASSERT_EQ(a.size(), 6u + 16u) << first.out;
    for (int n = 1; n <= 6; ++n) {
        const json& s = a[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(s["stage_num"], n);
        EXPECT_EQ(s["overlay"]["class"], "GameClear") << "stage " << n;
        EXPECT_EQ(s["clear_stage"], n);
    }
    expectOpenThroughSeven(a, 6);

    const auto again = runHeadless(std::string(kToSelect) + buttons() + "tap r509/n_7\nstate\n",
                                   {"--data-dir", data.str(), "--seed", "2"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const auto b = answersOf(again);
    ASSERT_EQ(b.size(), 17u) << again.out;
    expectOpenThroughSeven(b, 0);
    EXPECT_EQ(b[16]["stage_num"], 7);
    EXPECT_EQ(b[16]["clear_stage"], 6);
}

}  // namespace
}  // namespace hc::test
