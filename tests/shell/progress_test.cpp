// The progress through faults of the disk and of the file: nothing cleared is
// lost, a failure is told, and the progress never goes down.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The states a data folder can be found in, each with its system-call faults.
class FolderFaults : public platform::FileOps {
public:
    int readOpenErr = 0;  // opening the progress file to read it fails so
    int readErr = 0;      // reading it fails so
    int createErr = 0;    // no new file can be made, nor a name changed
    int open(const char* path, int flags, mode_t mode) override {
        const bool progress = std::string(path).ends_with("/r509save.txt");
        if ((flags & O_CREAT) && createErr) return fault(createErr);
        if (progress && !(flags & O_CREAT) && readOpenErr) return fault(readOpenErr);
        const int fd = FileOps::open(path, flags, mode);
        if (progress && fd >= 0) progressFd_ = fd;
        return fd;
    }
    ssize_t read(int fd, void* buf, std::size_t n) override {
        if (fd == progressFd_ && readErr) return fault(readErr);
        return FileOps::read(fd, buf, n);
    }
    int close(int fd) override {
        if (fd == progressFd_) progressFd_ = -1;
        return FileOps::close(fd);
    }
    int rename(const char* from, const char* to) override {
        return createErr ? fault(createErr) : FileOps::rename(from, to);
    }

private:
    int progressFd_ = -1;
    static int fault(int err) {
        errno = err;
        return -1;
    }
};

struct FolderState {
    const char* name;
    std::function<void(const fs::path& dir)> lay;  // what the folder holds before the game starts
    int readOpenErr = 0, readErr = 0, createErr = 0;
    bool roomAtExit = false;      // the create fault is gone when the game ends
    const char* readReport;       // in the boot's store_read event; "" when none is due
    int bootsAt;
    const char* writeReport;      // in the store_write event of the clear of stage 1
    const char* afterClear;       // r509save.txt then; nullptr when there is none
    const char* afterExit;
    fs::file_type aside = fs::file_type::not_found;  // what was kept as r509save.txt.unreadable-*
    std::string asideText = {};
};
void PrintTo(const FolderState& c, std::ostream* os) { *os << c.name; }

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
const std::string kPadded = "clear_stage=20\n" + std::string(70000 - 15, '#');

class DataFolder : public ::testing::TestWithParam<FolderState> {};

TEST_P(DataFolder, NeverLowersTheProgressBlocksSavingOrStopsTheGame) {
    const FolderState& c = GetParam();
    TempDir data;
    if (c.lay) c.lay(data.path());
    const fs::path file = data.path() / "r509save.txt";
    FolderFaults ops;
    ops.readOpenErr = c.readOpenErr;
    ops.readErr = c.readErr;
    ops.createErr = c.createErr;
    GameFixture f("Linux", "en", data.str(), {}, &ops);
    f.toTitle();
    std::string told;
    for (const auto& e : f.takeEvents())
        if (e.find("store_read") != std::string::npos) told += e;
    if (*c.readReport) {
        EXPECT_NE(told.find(c.readReport), std::string::npos) << told;
    } else {
        EXPECT_EQ(told, "");
    }
    EXPECT_EQ(f.g().clear_stage, c.bootsAt);

    f.tap("r509/start_cl");
    f.tick();
    f.tap("r509/n_1");
    f.clearOverlayReady();
    const auto writes = storeWrites(f);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].find(c.writeReport), std::string::npos) << writes[0];
    EXPECT_EQ(f.g().clear_stage, std::max(1, c.bootsAt));
    auto onDisk = [&]() -> std::string {
        return fs::is_regular_file(fs::symlink_status(file)) ? fileText(file) : std::string("(none)");
    };
    EXPECT_EQ(onDisk(), c.afterClear ? c.afterClear : "(none)");

    if (c.roomAtExit) ops.createErr = 0;
    f.game.reset();
    EXPECT_EQ(onDisk(), c.afterExit ? c.afterExit : "(none)");

    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(data.path()))
        if (e.path().filename().string().starts_with("r509save.txt.unreadable-")) aside.push_back(e.path());
    if (c.aside == fs::file_type::not_found) {
        EXPECT_TRUE(aside.empty());
    } else {
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::symlink_status(aside[0]).type(), c.aside);
        if (c.aside == fs::file_type::regular) {
            EXPECT_EQ(fileText(aside[0]), c.asideText);
        }
        EXPECT_NE(writes[0].find(aside[0].filename().string()), std::string::npos) << writes[0];
    }
    EXPECT_FALSE(fs::exists(data.path() / "elsewhere"));  // no link was followed
}

using FT = fs::file_type;
INSTANTIATE_TEST_SUITE_P(
    States, DataFolder,
    ::testing::Values(
        FolderState{"first_run", nullptr, 0, 0, 0, false, "", 0, R"("ok":true)", "clear_stage=1\n", "clear_stage=1\n"},
        FolderState{"larger_than_64KiB", [](auto& d) { writeFile(d / "r509save.txt", kPadded); }, 0, 0, 0, false,
                    "larger than 65536 bytes", 0, "kept as", "clear_stage=1\n", "clear_stage=1\n", FT::regular,
                    kPadded},
        FolderState{"not_ours_to_read", [](auto& d) { writeFile(d / "r509save.txt", "clear_stage=20\n"); }, EACCES,
                    0, 0, false, "Permission denied", 0, "kept as", "clear_stage=1\n", "clear_stage=1\n",
                    FT::regular, "clear_stage=20\n"},
        FolderState{"failing_device", [](auto& d) { writeFile(d / "r509save.txt", "clear_stage=20\n"); }, 0, EIO, 0,
                    false, "Input/output error", 0, "kept as", "clear_stage=1\n", "clear_stage=1\n", FT::regular,
                    "clear_stage=20\n"},
        FolderState{"fifo", [](auto& d) { ::mkfifo((d / "r509save.txt").c_str(), 0600); }, 0, 0, 0, false,
                    "not a regular file (a FIFO)", 0, "kept as", "clear_stage=1\n", "clear_stage=1\n", FT::fifo},
        FolderState{"folder", [](auto& d) { fs::create_directory(d / "r509save.txt"); }, 0, 0, 0, false,
                    "not a regular file (a folder)", 0, "kept as", "clear_stage=1\n", "clear_stage=1\n",
                    FT::directory},
        FolderState{"link_to_a_device", [](auto& d) { fs::create_symlink("/dev/zero", d / "r509save.txt"); }, 0, 0,
                    0, false, "not a regular file (a device)", 0, "kept as", "clear_stage=1\n", "clear_stage=1\n",
                    FT::symlink},
        FolderState{"dangling_link", [](auto& d) { fs::create_symlink(d / "elsewhere", d / "r509save.txt"); }, 0, 0,
                    0, false, "", 0, R"("ok":true)", "clear_stage=1\n", "clear_stage=1\n"},
        FolderState{"value_that_cannot_be_written_back",
                    [](auto& d) { writeFile(d / "r509save.txt", std::string("clear_stage=0\nold=a\rb\nz=\0\n", 26)); },
                    0, 0, 0, false, "", 0, R"("ok":true)", "clear_stage=1\n", "clear_stage=1\n"},
        FolderState{"value_not_utf8", [](auto& d) { writeFile(d / "r509save.txt", "clear_stage=0\nname=\xff\xfe\n"); },
                    0, 0, 0, false, "", 0, R"("ok":true)", "clear_stage=1\nname=\xff\xfe\n",
                    "clear_stage=1\nname=\xff\xfe\n"},
        FolderState{"leading_zeros", [](auto& d) { writeFile(d / "r509save.txt", "clear_stage=00001\n"); }, 0, 0, 0,
                    false, "", 1, R"("ok":true)", "clear_stage=1\n", "clear_stage=1\n"},
        FolderState{"stale_temporary_folder", [](auto& d) { fs::create_directory(d / "r509save.txt.tmp"); }, 0, 0, 0,
                    false, "", 0, R"("ok":true)", "clear_stage=1\n", "clear_stage=1\n"},
        FolderState{"stale_temporary_link",
                    [](auto& d) { fs::create_symlink(d / "elsewhere", d / "r509save.txt.tmp"); }, 0, 0, 0, false, "",
                    0, R"("ok":true)", "clear_stage=1\n", "clear_stage=1\n"},
        FolderState{"read_only_folder", [](auto& d) { writeFile(d / "r509save.txt", "clear_stage=0\n"); }, 0, 0,
                    EROFS, false, "", 0, "Read-only file system", "clear_stage=0\n", "clear_stage=0\n"},
        FolderState{"full_disk_with_room_at_exit", nullptr, 0, 0, ENOSPC, true, "", 0, "No space left on device",
                    nullptr, "clear_stage=1\n"},
        FolderState{"unreadable_and_read_only",
                    [](auto& d) { writeFile(d / "r509save.txt", "clear_stage=20\n"); }, EACCES, 0, EROFS, false,
                    "Permission denied", 0, "cannot move it aside", "clear_stage=20\n", "clear_stage=20\n"}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_NE(err.str().find("not written over"), std::string::npos) << err.str();
    // The save that follows tells where the unreadable file went.
    err.str("");
    EXPECT_TRUE(reading.write("r509save", {{"clear_stage", "1"}}));
    EXPECT_NE(err.str().find("(a FIFO); it was kept as " + (data.path() / "r509save.txt.unreadable-").string()),
              std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace hc::test
