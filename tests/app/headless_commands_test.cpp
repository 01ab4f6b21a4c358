// The headless command interface as a driver program sees it: what each query
// prints, and how a bad line ends the run.
#include <gtest/gtest.h>

#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

using nlohmann::json;

TEST(HeadlessCommands, QueriesPrintOneLineEachAndQuitEndsTheRun) {
    TempDir data;
    const auto r = runHeadless(
        "# to the title\n\ntick 3\n"
        "state\n"
        "tap 160 -5\n"  // above the display: nothing
        "bounds r509/start_cl\n"
        "get r509/start_cl.class\n"
        "quit\n"
        "state\n",  // never reached
        {"--data-dir", data.str()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u) << r.out;
    EXPECT_EQ(r.lines[0]["screen"], "title");
    EXPECT_EQ(r.lines[0]["frame"], 3);
    EXPECT_EQ(r.lines[1], json::parse(R"({"tap":[160.0,-5.0],"hit":null})"));
    EXPECT_EQ(r.lines[2]["path"], "r509/start_cl");
    EXPECT_TRUE(r.lines[2]["onscreen"].get<bool>());
    EXPECT_GT(r.lines[2]["w"].get<double>(), 0);
    EXPECT_TRUE(r.lines[3].is_string());
}

TEST(HeadlessCommands, TapAtCoordinatesReachesWhatLiesThereAndWaitRoundsUp) {
    TempDir data;
    const auto r = runHeadless(
        "tick 3\nbounds r509/start_cl\nquit\n", {"--data-dir", data.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& b = r.lines[0];
    const double x = b["x"].get<double>() + b["w"].get<double>() / 2;
    const double y = b["y"].get<double>() + b["h"].get<double>() / 2;
    const auto r2 = runHeadless("tick 3\ntap " + std::to_string(x) + " " + std::to_string(y) +
                                    "\nstate\nwait 0.01\nget r509.frame\nquit\n",
                                {"--data-dir", data.str()});
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    EXPECT_EQ(r2.lines[0]["hit"], "r509/start_cl");
    EXPECT_EQ(r2.lines[1]["screen"], "select");
    EXPECT_EQ(r2.lines[2], 4);  // a fraction of a frame still runs one frame, and select stops
}

struct BadLine {
    const char* line;
    const char* says;
};

class HeadlessBadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(HeadlessBadLines, EndTheRunWithStatusTwoNamingTheLine) {
    TempDir data;
    const auto r = runHeadless(std::string("tick 3\nstate\n") + GetParam().line + "\nstate\n", {"--data-dir", data.str()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.lines.size(), 1u) << "the line after the bad one must not run";
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeadlessBadLines,
    ::testing::Values(BadLine{"jump", "unknown command 'jump'"}, BadLine{"tick -1", "frame count"},
                      BadLine{"tick 1.5", "frame count"}, BadLine{"tick many", "not a number"},
                      BadLine{"wait -2", "at least 0"}, BadLine{"tap r509/nothing_here", "names nothing"},
                      BadLine{"tap 1 2 3", "tap needs"}, BadLine{"get r509/start_cl", "PATH.FIELD"},
                      BadLine{"get r509/start_cl.colour", "no field 'colour'"}, BadLine{"state now", "argument"},
                      BadLine{"dump r509/@NoSuchClass", "names nothing"}, BadLine{"tap r509/@[", "bad path"}),
    [](const auto& info) { return "line" + std::to_string(info.index); });

}  // namespace
}  // namespace hc::test
