// The progress file: written whole or not at all, and anything odd on disk
// reads as nothing rather than as a wrong value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_store.h"
#include "tests/support/headless_run.h"

namespace hc::platform {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(FileStore, WritesTheWholeFileInPlaceOfTheOldOneAndReadsItBack) {
    TempDir dir;
    FileStore store((dir.path() / "nested" / "data").string());  // made on first write
    EXPECT_FALSE(store.read("r509save"));
    ASSERT_TRUE(store.write("r509save", {{"clear_stage", "3"}}));
    ASSERT_TRUE(store.write("r509save", {{"clear_stage", "12"}}));
    EXPECT_EQ(slurp(store.pathOf("r509save")), "clear_stage=12\n");
    const auto back = store.read("r509save");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::map<std::string, std::string>{{"clear_stage", "12"}}));
    // Nothing but the store itself is left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path() / "nested" / "data")) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"r509save.txt"});
}

TEST(FileStore, OddFilesReadAsNothing) {
    TempDir dir;
    FileStore store(dir.str());
    const fs::path file = store.pathOf("r509save");
    const std::string odd[] = {"no equals sign\n", "=5\n", std::string(70 * 1024, 'x') + "=1\n"};
    for (const auto& text : odd) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        EXPECT_FALSE(store.read("r509save")) << text.substr(0, 20);
    }
    fs::remove(file);
    fs::create_directory(file);  // unreadable as a file
    EXPECT_FALSE(store.read("r509save") && !store.read("r509save")->empty());
}

TEST(FileStore, AFailedWriteSaysSoAndKeepsTheOldFile) {
    TempDir dir;
    FileStore store(dir.str());
    ASSERT_TRUE(store.write("r509save", {{"clear_stage", "4"}}));
    // A folder where the temporary file must go: the write cannot happen.
    fs::create_directory(store.pathOf("r509save") + ".tmp");
    EXPECT_FALSE(store.write("r509save", {{"clear_stage", "5"}}));
    EXPECT_EQ(slurp(store.pathOf("r509save")), "clear_stage=4\n");
    // Values that would break the format are refused, not written half.
    fs::remove(store.pathOf("r509save") + ".tmp");
    EXPECT_FALSE(store.write("r509save", {{"clear_stage", "5\nclear_stage=30"}}));
    EXPECT_FALSE(store.write("../escape", {{"clear_stage", "5"}}));
    EXPECT_EQ(slurp(store.pathOf("r509save")), "clear_stage=4\n");
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape.txt"));
}

}  // namespace
}  // namespace hc::platform
