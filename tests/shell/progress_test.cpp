// The progress through faults of the disk and of the file: nothing cleared is
// lost, a failure is told, and the progress never goes down.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/reporting_store.h"
#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A disk that is full while `full` is set: no new file can be made.
class FullDisk : public platform::FileOps {
public:
    bool full = true;
    int open(const char* path, int flags, mode_t mode) override {
        if (full && (flags & O_CREAT)) {
            errno = ENOSPC;
            return -1;
        }
        return FileOps::open(path, flags, mode);
    }
};

std::vector<std::string> storeWrites(GameFixture& f) {
    std::vector<std::string> out;
    for (auto& e : f.takeEvents())
        if (e.find("store_write") != std::string::npos) out.push_back(e);
    return out;
}

struct StoredText {
    const char* text;
    int boots;
};
void PrintTo(const StoredText& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text)) << " boots at " << c.boots;
}

class ProgressAtBoot : public ::testing::TestWithParam<StoredText> {};

TEST_P(ProgressAtBoot, KeepsEveryWellFormedValueClamped) {
    TempDir data;
    std::ofstream(data.path() / "r509save.txt", std::ios::binary) << GetParam().text;
    const auto r = runHeadless("tick 3\nstate\n", {"--data-dir", data.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.last()["clear_stage"], GetParam().boots) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressAtBoot,
                         ::testing::Values(StoredText{"clear_stage=12\ngarbage\n", 12},
                                           StoredText{"garbage\nclear_stage=12\n", 12},
                                           StoredText{"clear_stage=99\n", 30}, StoredText{"clear_stage=-3\n", 0},
                                           StoredText{"clear_stage=99999999999999999999\n", 30},
                                           StoredText{"clear_stage= 7 \n", 7}, StoredText{"clear_stage=7x\n", 0},
                                           StoredText{"clear_stage=\n", 0}, StoredText{"", 0}));

TEST(Progress, ABadLineNeverCostsTheStoredProgress) {
    TempDir data;
    std::ofstream(data.path() / "r509save.txt") << "clear_stage=12\ngarbage\n";
    GameFixture f("Linux", "en", data.str());
    f.toStage(1);
    f.takeEvents();
    f.clearOverlayReady();
    EXPECT_TRUE(storeWrites(f).empty());  // stage 1 lies below the progress
    EXPECT_EQ(f.g().clear_stage, 12);
    EXPECT_EQ(fileText(data.path() / "r509save.txt"), "clear_stage=12\ngarbage\n");
}

TEST(Progress, AFailedWriteIsToldKeptRaisedAndTriedAgainAtTheNextClear) {
    TempDir data;
    FullDisk disk;
    GameFixture f("Linux", "en", data.str(), {}, &disk);
    f.toStage(4);
    f.takeEvents();
    f.clearOverlayReady();
    auto writes = storeWrites(f);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].find(R"("ok":false,"error":")"), std::string::npos) << writes[0];
    EXPECT_NE(writes[0].find("No space left on device"), std::string::npos) << writes[0];
    EXPECT_EQ(f.g().clear_stage, 4);
    EXPECT_TRUE(f.g().progress.unsaved());
    EXPECT_FALSE(fs::exists(data.path() / "r509save.txt"));
    // Stage 5 opens in this run all the same.
    f.tap("r509/@GameClear/top_cl");
    f.tap("r509/start_cl");
    f.tick();
    EXPECT_EQ(f.at("r509/n_5")->alpha, 1);
    // The disk has room again: a clear below the progress saves what was kept.
    disk.full = false;
    f.tap("r509/n_2");
    f.clearOverlayReady();
    writes = storeWrites(f);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], R"({"store_write":{"clear_stage":4},"ok":true})");
    EXPECT_FALSE(f.g().progress.unsaved());
    EXPECT_EQ(fileText(data.path() / "r509save.txt"), "clear_stage=4\n");
}

TEST(Progress, WhatNoClearCouldSaveIsSavedWhenTheGameEnds) {
    TempDir data;
    FullDisk disk;
    {
        GameFixture f("Linux", "en", data.str(), {}, &disk);
        f.toStage(3);
        f.clearOverlayReady();
        EXPECT_FALSE(fs::exists(data.path() / "r509save.txt"));
        disk.full = false;
        f.game.reset();
    }
    EXPECT_EQ(fileText(data.path() / "r509save.txt"), "clear_stage=3\n");
}

TEST(Progress, AHigherValueStoredMeanwhileIsKept) {
    TempDir data;
    std::ofstream(data.path() / "r509save.txt") << "clear_stage=5\n";
    GameFixture f("Linux", "en", data.str());
    f.toStage(6);
    std::ofstream(data.path() / "r509save.txt", std::ios::trunc) << "clear_stage=20\n";  // another run
    f.clearOverlayReady();
    EXPECT_EQ(f.g().clear_stage, 20);
    EXPECT_EQ(fileText(data.path() / "r509save.txt"), "clear_stage=20\n");
}

TEST(Progress, TheDesktopTellsThePlayerOnStandardError) {
    TempDir data;
    FullDisk disk;
    platform::FileStore files((data.path() / "r509save.txt").string(), &disk);  // a file where the folder should be
    std::ofstream(data.path() / "r509save.txt") << "x";
    std::ostringstream err;
    platform::ReportingStore store(files, err);
    EXPECT_FALSE(store.write("r509save", {{"clear_stage", "2"}}));
    EXPECT_NE(err.str().find("the progress could not be saved: cannot create"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("saved at the next clear"), std::string::npos) << err.str();
    err.str("");
    platform::FileStore plain(data.str());
    fs::remove(data.path() / "r509save.txt");
    ASSERT_EQ(::mkfifo((data.path() / "r509save.txt").c_str(), 0600), 0);
    platform::ReportingStore reading(plain, err);
    EXPECT_FALSE(reading.read("r509save"));
    EXPECT_NE(err.str().find("could not be read"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace hc::test
