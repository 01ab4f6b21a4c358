// Authored timelines: what loads, how keys interpolate, and how a broken file
// is reported (file, place, fault) before the game starts.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/timeline.h"
#include "tests/support/headless_run.h"

namespace hc::engine {
namespace {

// One broken file. `text` is the whole content handed to the loader. `place` and `fault` are
// looked up separately as substrings, so a case doesn't fix the wording between them.
struct BadFile {
    const char* what;
    const char* text;
    const char* place;  // expected in the message after the file name
    const char* fault;
};
// GoogleTest finds this by argument type and prints the case's name in failures, not the raw bytes
// of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.what; }

class TimelineFaults : public ::testing::TestWithParam<BadFile> {};

TEST_P(TimelineFaults, NameTheFileThePlaceAndTheFault) {
    const BadFile& c = GetParam();
    TimelineLibrary lib;
    try {
        // Some faults may show while parsing and others once all classes are known, so both calls
        // sit in the try and either may throw. The folder argument should not exist, which the
        // missing picture case relies on.
        lib.loadText(c.text, "stages/st099.json", "/nonexistent");
        lib.validate();
        FAIL() << c.what << " was accepted";
    } catch (const TimelineError& e) {
        const std::string msg = e.what();
        // Searching backwards from position 0 can match only at index 0, so this checks that the
        // message starts with the file name.
        EXPECT_EQ(msg.rfind("stages/st099.json: ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.place), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.fault), std::string::npos) << msg;
    }
}

// Each case pairs a place with a fault. In the duplicate case, spans 1..2 and 2..3 share only
// frame 2, so that number must appear. The span ending at 99999999999 does not fit in 32 bits, and
// must still be reported as out of range, not wrapped into a small number. In the loop case a and
// b hold each other, so the place is just "classes." and either may be named.
INSTANTIATE_TEST_SUITE_P(
    Load, TimelineFaults,
    ::testing::Values(
        BadFile{"bad JSON", "{\"classes\": {\n  \"a\": {\"frames\": 1,}\n}}", "line 2", "bad JSON"},
        BadFile{"no classes object", "[1, 2]", "top", "'classes'"},
        BadFile{"a number past any double", R"({"classes":{"box":{"frames":1e3080}}})", "bad JSON", "number overflow"},
        BadFile{"unknown class",
                R"({"classes":{"box":{"frames":1,"layers":[{"spans":[{"frames":1,"clip":"nobody"}]}]}}})",
                "classes.box.layers[0]", "unknown class 'nobody'"},
        BadFile{"span past the last frame",
                R"({"classes":{"box":{"frames":3,"layers":[{"spans":[{"frames":[2,4],"hotspot":"rect","w":5,"h":5}]}]}}})",
                "classes.box.layers[0].spans[0]", "outside the class's 3 frames"},
        BadFile{"duplicate name on a frame",
                R"({"classes":{"box":{"frames":3,"layers":[
                    {"spans":[{"frames":[1,2],"name":"cl_1","hotspot":"rect","w":5,"h":5}]},
                    {"spans":[{"frames":[2,3],"name":"cl_1","hotspot":"rect","w":5,"h":5}]}]}}})",
                "classes.box", "duplicate name 'cl_1' on frame 2"},
        BadFile{"keys out of order",
                R"({"classes":{"box":{"frames":9,"layers":[{"spans":[{"frames":[1,9],"shape":"rect","w":5,"h":5,
                    "keys":[{"frame":6,"x":1},{"frame":4,"x":2}]}]}]}}})",
                "spans[0].keys[1]", "must follow frame 6"},
        BadFile{"unknown property", R"({"classes":{"box":{"frames":1,"layers":[{"spans":[{"frames":1,"shape":"rect","w":5,"h":5,"colour":"#fff"}]}]}}})",
                "spans[0]", "unknown property 'colour'"},
        BadFile{"missing picture", R"({"classes":{"box":{"frames":1,"layers":[{"spans":[{"frames":1,"svg":"gone.svg","w":5,"h":5}]}]}}})",
                "spans[0]", "'gone.svg' not found"},
        BadFile{"two billion frames", R"({"classes":{"box":{"frames":2000000000}}})", "classes.box",
                "more than 10000"},
        BadFile{"a span past any frame count",
                R"({"classes":{"box":{"frames":3,"layers":[{"spans":[{"frames":[1,99999999999],"hotspot":"rect","w":5,"h":5}]}]}}})",
                "spans[0]", "outside the class's 3 frames"},
        BadFile{"a class that holds itself",
                R"({"classes":{"a":{"frames":1,"layers":[{"spans":[{"frames":1,"clip":"b"}]}]},
                               "b":{"frames":1,"layers":[{"spans":[{"frames":1,"clip":"a"}]}]}}})",
                "classes.", "holds itself"}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must be
        // unique: "bad JSON" becomes "bad_JSON". The cast is needed because isalnum is undefined
        // for negative char values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Limits that take a large file to cross, made here rather than stored.
TEST(Timeline, LimitsOfLayersSpansKeysNestingAndSizeStopTheLoad) {
    // Joins n copies with commas and leaves none at the end, since a trailing comma would be bad
    // JSON: three copies of x give "x,x,x".
    auto repeat = [](const std::string& item, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out;
    };
    // A valid span without a name, so thousands of copies on frame 1 cannot trip the duplicate
    // name rule before the count is reached.
    const std::string span = R"({"frames":1,"hotspot":"rect","w":5,"h":5})";
    // Classes c0 to c{depth - 1}, each holding the one before it.
    auto chain = [](int depth) {
        // c0 has no layers and ends the chain. chain(3) gives c0, c1 holding c0, and c2 holding
        // c1.
        std::string out = R"({"classes":{"c0":{"frames":1})";
        for (int i = 1; i < depth; ++i)
            out += ",\"c" + std::to_string(i) + R"(":{"frames":1,"layers":[{"spans":[{"frames":1,"clip":"c)" +
                   std::to_string(i - 1) + "\"}]}]}";
        return out + "}}";
    };
    // Each case goes one past its limit. The expected texts spell the numbers out, so changing a
    // limit means changing its text here. Two cases also fix an order of checks: the keys all sit
    // on frame 2, so their count must be reported ahead of any complaint about their order, and
    // the oversized file is only spaces, so its size must be reported ahead of a parse error.
    const struct {
        std::string text;
        const char* fault;
    } cases[] = {
        {R"({"classes":{"box":{"frames":1,"layers":[)" + repeat(R"({"spans":[]})", kMaxLayers + 1) + "]}}}",
         "more than 256 layers"},
        {R"({"classes":{"box":{"frames":1,"layers":[{"spans":[)" + repeat(span, kMaxSpansPerLayer + 1) + "]}]}}}",
         "more than 4096 spans"},
        {R"({"classes":{"box":{"frames":2000,"layers":[{"spans":[{"frames":[1,2000],"shape":"rect","w":5,"h":5,"keys":[)" +
             repeat(R"({"frame":2})", kMaxKeysPerSpan + 1) + "]}]}]}}}",
         "more than 1024 keys"},
        {chain(kMaxNesting + 1), "nested more than 32 deep"},
        {std::string(kMaxTimelineFileBytes + 1, ' '), "larger than"},
    };
    for (const auto& c : cases) {
        TimelineLibrary lib;
        try {
            lib.loadText(c.text, "big.json", "/nonexistent");
            lib.validate();
            // Unlike FAIL, this doesn't leave the test, so the remaining limits are still tried.
            ADD_FAILURE() << c.fault << ": accepted";
        } catch (const TimelineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    // The deepest nesting allowed still loads.
    TimelineLibrary lib;
    // Exactly kMaxNesting classes, one fewer than in the failing case above, so the two together
    // pin the limit to the number.
    lib.loadText(chain(kMaxNesting), "deep.json", "/nonexistent");
    EXPECT_NO_THROW(lib.validate());
}

TEST(Timeline, KeysInterpolateWithTheirEaseAndAFirstFrameKeyRefinesTheSpan) {
    TimelineLibrary lib;
    lib.loadText(R"({"classes":{"box":{"frames":11,"layers":[{"spans":[{"frames":[1,11],"shape":"rect","w":5,"h":5,
        "x":10,"keys":[{"frame":1,"y":4,"ease":"in"},{"frame":5,"x":50},{"frame":9,"x":10,"a":0}]}]}]}}})",
                 "box.json", "/nonexistent");
    const SpanDef& s = lib.get("box").layers[0].spans[0];
    ASSERT_EQ(s.keys.size(), 3u);
    // The key on frame 1 names only y, so x still comes from the span.
    EXPECT_DOUBLE_EQ(s.at(1).x, 10);
    EXPECT_DOUBLE_EQ(s.at(1).y, 4);
    // The ease belongs to the key that opens the stretch. Frame 3 is halfway from 1 to 5, so x is
    // 10 + 40 * 0.25 = 20.
    EXPECT_DOUBLE_EQ(s.at(3).x, 10 + 40 * 0.25);  // ease in: (2/4)^2
    EXPECT_DOUBLE_EQ(s.at(5).x, 50);
    // Halfway from frame 5 to 9: 50 + (10 - 50) * 0.5 = 30.
    EXPECT_DOUBLE_EQ(s.at(7).x, 30);  // linear from frame 5
    // The key on frame 5 doesn't name a, so it holds the value 1 there and the fade runs from 5 to
    // 9. Counted from frame 1, it would already be down to 0.25.
    EXPECT_DOUBLE_EQ(s.at(7).a, 0.5);
    // Frame 11 lies past the last key, so the values of frame 9 stay.
    EXPECT_DOUBLE_EQ(s.at(11).x, 10);
    EXPECT_DOUBLE_EQ(s.at(11).y, 4);  // unset values hold
}

TEST(Timeline, ABrokenAssetFileStopsStartUpWithItsNameAndANonZeroStatus) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path assets = dir.path() / "assets";
    // Works on a copy of the real assets, so the only broken file is the one overwritten next.
    fs::copy(fs::path(HC_TEST_DIR) / ".." / "assets", assets, fs::copy_options::recursive);
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // the game starts. Its span reaches frame 2 in a class of one frame.
    std::ofstream(assets / "timelines" / "stages" / "st001.json")
        << R"({"classes":{"st001mc":{"frames":1,"layers":[{"spans":[{"frames":[1,2],"hotspot":"rect","w":5,"h":5}]}]}}})";
    const auto r = test::runHeadless("tick 3\n", {"--assets", assets.string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("st001.json: classes.st001mc.layers[0].spans[0]: span frames 1..2 outside"), std::string::npos)
        << r.err;
    // No output line means the script's tick was never answered: the fault stopped the program
    // before play.
    EXPECT_TRUE(r.lines.empty());
}

}  // namespace
}  // namespace hc::engine
