// Timelines read when needed: a file is read when one of its classes is
// first looked up, and a broken file still names its fault as it would
// read at once.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/timeline.h"
#include "tests/support/headless_run.h"

namespace hc::engine {
namespace {

// A title that names a stage, the stage, and what the stage holds.
constexpr const char* kShell = R"({"classes": {"title": {"frames": 2, "layers": [{"spans": [
    {"frames": 2, "clip": "stage_a", "name": "st"}]}]}}})";
constexpr const char* kStage = R"({"classes": {
    "stage_a": {"frames": 1, "layers": [{"spans": [{"frames": 1, "clip": "prop", "name": "p"},
        {"frames": 1, "shape": "rect", "w": 4, "h": 4, "note": "a \"quoted\" {note}"}]}]},
    "prop": {"frames": 1, "layers": [{"spans": [{"frames": 1, "shape": "ellipse", "w": 2, "h": 2}]}]}}})";

struct Folder {
    test::TempDir dir;
    void put(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir.path() / name) << text;
    }
    std::string error(Reading reading) const {
        try {
            TimelineLibrary lib;
            lib.loadDirectory(dir.str(), "/nonexistent", reading);
            lib.readAll();
            lib.validate();
        } catch (const TimelineError& e) {
            return e.what();
        }
        return "";
    }
};

TEST(TimelinesReadWhenNeeded, AFileIsReadWhenOneOfItsClassesIsFirstLookedUp) {
    Folder f;
    f.put("shell.json", kShell);
    f.put("stages/st001.json", kStage);
    TimelineLibrary lib;
    lib.loadDirectory(f.dir.str(), "/nonexistent", Reading::WhenNeeded);
    lib.validate();
    EXPECT_TRUE(lib.waiting());
    EXPECT_TRUE(lib.defines("stage_a"));
    EXPECT_TRUE(lib.defines("prop"));
    EXPECT_FALSE(lib.defines("stage_b"));
    EXPECT_EQ(lib.loaded("prop"), nullptr);
    EXPECT_EQ(lib.find("stage_b"), nullptr);

    ASSERT_NE(lib.find("title"), nullptr);
    EXPECT_EQ(lib.loaded("stage_a"), nullptr) << "naming a class reads nothing";
    EXPECT_TRUE(lib.pictures().empty());

    const ClipClass& prop = lib.get("prop");
    EXPECT_EQ(lib.loaded("stage_a"), lib.find("stage_a")) << "the whole file is read at once";
    EXPECT_EQ(prop.file, (f.dir.path() / "stages/st001.json").string());
    EXPECT_EQ(lib.pictures().size(), 2u);
    EXPECT_FALSE(lib.waiting());

    // The same classes as a library that read everything at once.
    TimelineLibrary all;
    all.loadDirectory(f.dir.str(), "/nonexistent");
    ASSERT_EQ(all.classes().size(), lib.classes().size());
    for (const auto& [name, cls] : all.classes()) {
        ASSERT_NE(lib.loaded(name), nullptr) << name;
        EXPECT_EQ(lib.loaded(name)->frames, cls->frames) << name;
        EXPECT_EQ(lib.loaded(name)->layers.size(), cls->layers.size()) << name;
    }
}

struct Broken {
    const char* what;
    const char* file;  // the second file, beside the shell
    const char* text;
};
void PrintTo(const Broken& c, std::ostream* os) { *os << c.what; }

class TimelinesReadWhenNeededFaults : public ::testing::TestWithParam<Broken> {};

// Whether the fault shows at start or at the lookup, it reads the same.
TEST_P(TimelinesReadWhenNeededFaults, SayWhatTheyWouldReadAtOnce) {
    const Broken& c = GetParam();
    Folder f;
    f.put("shell.json", kShell);
    f.put("stages/st001.json", kStage);
    f.put(c.file, c.text);
    const std::string atOnce = f.error(Reading::AtOnce);
    ASSERT_FALSE(atOnce.empty()) << c.what << " was accepted";
    EXPECT_NE(atOnce.find(c.file), std::string::npos) << atOnce;
    EXPECT_EQ(f.error(Reading::WhenNeeded), atOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Load, TimelinesReadWhenNeededFaults,
    ::testing::Values(
        Broken{"bad JSON", "stages/st002.json", R"({"classes": {"stage_b": {"frames": 1}})"},
        Broken{"a class two files hold", "stages/st002.json", R"({"classes": {"prop": {"frames": 1}}})"},
        Broken{"no classes object", "stages/st002.json", R"({"clases": {"stage_b": {"frames": 1}}})"},
        Broken{"a fault inside a class", "stages/st002.json",
               R"({"classes": {"stage_b": {"frames": 1, "layers": [{"spans": [{"frames": 3, "shape": "rect"}]}]}}})"},
        Broken{"a class that holds an unknown one", "stages/st002.json",
               R"({"classes": {"stage_b": {"frames": 1, "layers": [{"spans": [{"frames": 1, "clip": "nowhere"}]}]}}})"},
        Broken{"an escaped class name", "stages/st002.json", R"({"classes": {"stage\u005fb": {"frames": 0}}})"}));

TEST(TimelinesReadWhenNeeded, AFaultInsideAFileIsThrownByTheLookupThatReadsIt) {
    Folder f;
    f.put("shell.json", kShell);
    f.put("stages/st001.json", std::string(kStage).replace(std::string(kStage).find("\"ellipse\""), 9, "\"star\""));
    TimelineLibrary lib;
    lib.loadDirectory(f.dir.str(), "/nonexistent", Reading::WhenNeeded);
    ASSERT_NE(lib.find("title"), nullptr);
    try {
        lib.find("stage_a");
        FAIL() << "the broken stage was read without a fault";
    } catch (const TimelineError& e) {
        EXPECT_NE(std::string(e.what()).find("st001.json: classes.prop.layers[0].spans[0]: unknown shape 'star'"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace hc::engine
