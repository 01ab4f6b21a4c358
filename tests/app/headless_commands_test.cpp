// The headless command interface as a driver program sees it: what each query
// prints, and how a bad line ends the run.
#include <gtest/gtest.h>

#include "platform/platform.h"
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
void PrintTo(const BadLine& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.line)); }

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
                      BadLine{"wait -2", "above 0"}, BadLine{"tap r509/nothing_here", "names nothing"},
                      BadLine{"tap 1 2 3", "tap needs"}, BadLine{"get r509/start_cl", "PATH.FIELD"},
                      BadLine{"get r509/start_cl.colour", "no field 'colour'"}, BadLine{"state now", "argument"},
                      BadLine{"dump r509/@NoSuchClass", "names nothing"}, BadLine{"tap r509/@[", "bad path"},
                      BadLine{"tick 0", "frame count"}, BadLine{"tick 108001", "more than an hour"},
                      BadLine{"tick 10000000", "more than an hour"}, BadLine{"wait 0", "above 0"},
                      BadLine{"wait 3600.01", "more than an hour"}, BadLine{"wait 1e7", "more than an hour"},
                      BadLine{"wait 1e300", "more than an hour"}, BadLine{"wait 1e999", "not a number"},
                      BadLine{"wait nan", "not a number"}, BadLine{"sync 61", "from 0 to 60"},
                      // Base ten only.
                      BadLine{"tick 0x10", "not a number"}, BadLine{"wait 0x1p3", "not a number"},
                      BadLine{"wait inf", "not a number"}, BadLine{"tap nan 5", "not a number"},
                      BadLine{"tick 1e", "not a number"}, BadLine{"tick 1.2.3", "not a number"},
                      BadLine{"tap - 5", "not a number"},
                      BadLine{"bounds r509/@Picture[99999999999999999999]", "above 99999"},
                      BadLine{"bounds r509/@Picture[100000]", "above 99999"}),
    [](const auto& info) { return "line" + std::to_string(info.index); });

TEST(HeadlessCommands, ASnapshotThatCannotBeWrittenEndsTheRunWithTheReason) {
    TempDir data;
    const auto r = runHeadless("tick 3\nsnapshot /dev/full\nstate\n", {"--data-dir", data.str()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.lines.empty()) << "the line after it must not run";
    EXPECT_NE(r.err.find("line 2: cannot write the snapshot /dev/full: No space left on device"), std::string::npos)
        << r.err;
    // Decimal numbers with a sign, a point or an exponent still read as before.
    const auto ok = runHeadless("tick +3\nwait 0.5\ntap -1.5e1 5\ntick 003\n", {"--data-dir", data.str()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}

TEST(HeadlessCommands, LongLinesAndPathsAreRefusedAndAnHourIsTheMostOneCommandPlays) {
    TempDir data;
    // A line of megabytes is cut off where it crosses the limit, not read whole.
    const auto longLine = runHeadless("tick 3\nstate\n# " + std::string(5 << 20, 'x') + "\nstate\n",
                                      {"--data-dir", data.str()});
    EXPECT_EQ(longLine.exitCode, 2);
    EXPECT_EQ(longLine.lines.size(), 1u);
    EXPECT_NE(longLine.err.find("line 3: longer than 4096 characters"), std::string::npos) << longLine.err;
    const auto longPath = runHeadless("tick 3\nbounds r509/" + std::string(1100, 'a') + "\n",
                                      {"--data-dir", data.str()});
    EXPECT_EQ(longPath.exitCode, 2);
    EXPECT_NE(longPath.err.find("longer than 1024"), std::string::npos) << longPath.err;
    // The largest counts still play, frame for frame.
    const auto r = runHeadless("tick 108000\nwait 3600\nstate\nquit\n", {"--data-dir", data.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.last()["screen"], "title");
}

TEST(HeadlessEvents, TheLogKeepsTheNewestAndCountsWhatItDropped) {
    platform::EventLog log(3);
    for (int i = 1; i <= 5; ++i) log.add("{\"n\":" + std::to_string(i) + "}");
    EXPECT_EQ(log.take(), (std::vector<std::string>{R"({"dropped":2})", R"({"n":3})", R"({"n":4})", R"({"n":5})"}));
    log.add(R"({"n":6})");
    EXPECT_EQ(log.take(), std::vector<std::string>{R"({"n":6})"});  // the count starts again
}

}  // namespace
}  // namespace hc::test
