// The progress file: written whole or not at all, and anything odd on disk
// reads as nothing rather than as a wrong value.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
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

struct OddText {
    std::string text;
    std::map<std::string, std::string> reads;
};

TEST(FileStore, ABadLineCostsOnlyItself) {
    TempDir dir;
    FileStore store(dir.str());
    const OddText cases[] = {
        {"clear_stage=12\ngarbage\n", {{"clear_stage", "12"}}},
        {"garbage\nclear_stage=12", {{"clear_stage", "12"}}},  // no newline at the end
        {"=5\nclear_stage=3\n", {{"clear_stage", "3"}}},
        {"\r\n# a note\nclear_stage=7\r\nsound=\n", {{"clear_stage", "7"}, {"sound", ""}}},
        {std::string("clear_stage=9\n\xff\xfe\0zz\n", 19), {{"clear_stage", "9"}}},
        {"no equals sign at all", {}},
        // Values no write could store again: dropped, or they would block every save.
        {std::string("clear_stage=3\nold=a\rb\nnul=x\0y\n", 30), {{"clear_stage", "3"}}},
    };
    for (const auto& c : cases) {
        std::ofstream(store.pathOf("r509save"), std::ios::binary | std::ios::trunc) << c.text;
        const auto got = store.read("r509save");
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, c.reads) << c.text;
    }
}

TEST(FileStore, OnlyARegularFileOfAtMost64KiBIsRead) {
    TempDir dir;
    FileStore store(dir.str());
    const fs::path file = store.pathOf("r509save");
    std::ofstream(file, std::ios::binary) << "clear_stage=5\n" << std::string(kMaxStoreFileBytes - 14, '#');
    EXPECT_TRUE(store.read("r509save"));  // exactly at the limit
    std::ofstream(file, std::ios::binary | std::ios::app) << "#";
    EXPECT_FALSE(store.read("r509save"));
    EXPECT_NE(store.lastError().find("larger than 65536 bytes"), std::string::npos) << store.lastError();
    // A FIFO, a device and a folder in the file's place: refused at once, never waited on.
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_FALSE(store.read("r509save"));
    EXPECT_NE(store.lastError().find("not a regular file"), std::string::npos) << store.lastError();
    fs::remove(file);
    fs::create_symlink("/dev/zero", file);
    EXPECT_FALSE(store.read("r509save"));
    EXPECT_NE(store.lastError().find("not a regular file"), std::string::npos) << store.lastError();
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_FALSE(store.read("r509save"));
    // A first run is no failure.
    fs::remove(file);
    EXPECT_FALSE(store.read("r509save"));
    EXPECT_EQ(store.lastError(), "");
}

TEST(FileStore, ValuesThatWouldBreakTheFormatAreRefusedNotWrittenHalf) {
    TempDir dir;
    FileStore store(dir.str());
    ASSERT_TRUE(store.write("r509save", {{"clear_stage", "4"}}));
    EXPECT_FALSE(store.write("r509save", {{"clear_stage", "5\nclear_stage=30"}}));
    EXPECT_FALSE(store.write("../escape", {{"clear_stage", "5"}}));
    EXPECT_EQ(slurp(store.pathOf("r509save")), "clear_stage=4\n");
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape.txt"));
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileStore, NoLeftoverOfAnEarlierWriteBlocksTheNext) {
    TempDir dir;
    FileStore store(dir.str());
    const std::string target = store.pathOf("r509save");
    // What a crash, a kill or an earlier version can leave where a temporary file goes.
    fs::create_directory(target + ".tmp");
    fs::create_symlink(dir.path() / "elsewhere", target + ".tmp-1-0-0");
    std::ofstream(target + ".tmp-2-0-0") << "clear_stage=30\n";
    fs::last_write_time(target + ".tmp-2-0-0", fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(store.write("r509save", {{"clear_stage", "5"}})) << store.lastError();
    EXPECT_EQ(slurp(target), "clear_stage=5\n");
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));  // the link was not followed
    // The stale files are swept; a folder is not ours to remove.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"r509save.txt", "r509save.txt.tmp"}));
}

TEST(FileStore, AFileThatIsThereButUnreadableIsKeptAsideNeverWrittenOver) {
    TempDir dir;
    FileStore store(dir.str());
    const std::string target = store.pathOf("r509save");
    const std::string big = "clear_stage=20\n" + std::string(kMaxStoreFileBytes, '#');
    std::ofstream(target, std::ios::binary) << big;
    EXPECT_FALSE(store.read("r509save"));
    ASSERT_TRUE(store.write("r509save", {{"clear_stage", "1"}})) << store.lastError();
    EXPECT_EQ(slurp(target), "clear_stage=1\n");
    const auto names = namesIn(dir.path());
    ASSERT_EQ(names.size(), 2u);
    ASSERT_TRUE(names[1].starts_with("r509save.txt.unreadable-")) << names[1];
    EXPECT_EQ(slurp(dir.path() / names[1]), big);
    EXPECT_NE(store.lastNotice().find("larger than 65536 bytes; it was kept as " + (dir.path() / names[1]).string()),
              std::string::npos)
        << store.lastNotice();
    // A second unreadable file in the same second gets a name of its own.
    fs::remove(target);
    fs::create_directory(target);
    ASSERT_TRUE(store.write("r509save", {{"clear_stage", "2"}})) << store.lastError();
    EXPECT_EQ(namesIn(dir.path()).size(), 3u);
    EXPECT_EQ(slurp(dir.path() / names[1]), big);
    // A readable file is simply replaced, with nothing to tell.
    ASSERT_TRUE(store.write("r509save", {{"clear_stage", "3"}}));
    EXPECT_EQ(store.lastNotice(), "");
    EXPECT_EQ(namesIn(dir.path()).size(), 3u);
}

// Fails one system call of the write with an errno, as a full disk, a
// read-only folder or a failing device would.
enum class Call { OpenTemp, Write, FsyncFile, Rename, OpenFolder, FsyncFolder };

class FaultyOps : public FileOps {
public:
    FaultyOps(Call call, int err) : call_(call), err_(err) {}
    bool armed = true;
    int open(const char* path, int flags, mode_t mode) override {
        const Call c = (flags & O_DIRECTORY) ? Call::OpenFolder : Call::OpenTemp;
        if ((flags & O_CREAT) || (flags & O_DIRECTORY))
            if (hit(c)) return -1;
        return FileOps::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* buf, std::size_t n) override {
        // A short write first, as a filling disk gives, then the error.
        if (armed && call_ == Call::Write && n > 1 && !shortDone_) {
            shortDone_ = true;
            return FileOps::write(fd, buf, 1);
        }
        return hit(Call::Write) ? -1 : FileOps::write(fd, buf, n);
    }
    int fsync(int fd) override {
        struct stat st {};
        ::fstat(fd, &st);
        return hit(S_ISDIR(st.st_mode) ? Call::FsyncFolder : Call::FsyncFile) ? -1 : FileOps::fsync(fd);
    }
    int rename(const char* from, const char* to) override { return hit(Call::Rename) ? -1 : FileOps::rename(from, to); }

private:
    Call call_;
    int err_;
    bool shortDone_ = false;
    bool hit(Call c) {
        if (!armed || c != call_) return false;
        errno = err_;
        return true;
    }
};

struct Fault {
    Call call;
    int err;
    const char* says;
    bool oldFileKept;  // the folder's flush fails after the new file is in place
};
void PrintTo(const Fault& c, std::ostream* os) { *os << c.says << " (errno " << c.err << ")"; }

class FileStoreFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(FileStoreFaults, AreReportedWithTheirCauseAndLeaveNoTemporaryFile) {
    const Fault& f = GetParam();
    TempDir dir;
    FaultyOps ops(f.call, f.err);
    FileStore store(dir.str(), &ops);
    ops.armed = false;
    ASSERT_TRUE(store.write("r509save", {{"clear_stage", "4"}}));
    ops.armed = true;
    EXPECT_FALSE(store.write("r509save", {{"clear_stage", "5"}}));
    EXPECT_NE(store.lastError().find(f.says), std::string::npos) << store.lastError();
    EXPECT_NE(store.lastError().find(std::strerror(f.err)), std::string::npos) << store.lastError();
    EXPECT_EQ(slurp(store.pathOf("r509save")), f.oldFileKept ? "clear_stage=4\n" : "clear_stage=5\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"r509save.txt"});  // no temporary file left
    ops.armed = false;
    EXPECT_TRUE(store.write("r509save", {{"clear_stage", "5"}}));
    EXPECT_EQ(store.lastError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Disk, FileStoreFaults,
    ::testing::Values(Fault{Call::OpenTemp, EROFS, "cannot create", true}, Fault{Call::Write, ENOSPC, "cannot write", true},
                      Fault{Call::FsyncFile, EIO, "cannot flush", true}, Fault{Call::Rename, EIO, "cannot replace", true},
                      Fault{Call::OpenFolder, EACCES, "to flush it", false},
                      Fault{Call::FsyncFolder, EIO, "cannot flush", false}),
    [](const auto& info) { return "call" + std::to_string(info.index); });

}  // namespace
}  // namespace hc::platform
