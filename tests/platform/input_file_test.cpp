// The one reader of input files: what it makes of each thing it can find in
// a file's place, and which failures may pass on their own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/input_file.h"
#include "tests/support/headless_run.h"

namespace hc::platform {
namespace {

namespace fs = std::filesystem;
using Status = InputFile::Status;

// Fails the open or the read of every file with an errno.
class Failing : public FileOps {
public:
    int openErr = 0, readErr = 0;
    int open(const char* path, int flags, mode_t mode) override {
        if (openErr) return fail(openErr);
        return FileOps::open(path, flags, mode);
    }
    ssize_t read(int fd, void* buf, std::size_t n) override {
        if (readErr) return fail(readErr);
        return FileOps::read(fd, buf, n);
    }

private:
    static int fail(int err) {
        errno = err;
        return -1;
    }
};

TEST(InputFile, RefusesAnythingButARegularFileWithinItsKindsCap) {
    test::TempDir dir;
    const fs::path p = dir.path() / "settings.json";
    const std::size_t cap = maxBytes(FileKind::Settings);
    struct Case {
        const char* name;
        std::function<void()> lay;
        int openErr = 0, readErr = 0;
        Status status;
        const char* says;
    };
    const Case cases[] = {
        {"nothing there", [] {}, 0, 0, Status::Missing, "No such file"},
        {"exactly at the cap", [&] { std::ofstream(p) << std::string(cap, ' '); }, 0, 0, Status::Read, ""},
        {"one byte past it", [&] { std::ofstream(p) << std::string(cap + 1, ' '); }, 0, 0, Status::Refused,
         "larger than 1048576 bytes"},
        {"a FIFO", [&] { ::mkfifo(p.c_str(), 0600); }, 0, 0, Status::Refused, "not a regular file (a FIFO)"},
        {"a folder", [&] { fs::create_directory(p); }, 0, 0, Status::Refused, "not a regular file (a folder)"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", p); }, 0, 0, Status::Refused,
         "not a regular file (a device)"},
        {"not ours to read", [&] { std::ofstream(p) << "{}"; }, EACCES, 0, Status::Refused, "Permission denied"},
        {"a failing device", [&] { std::ofstream(p) << "{}"; }, 0, EIO, Status::Refused, "Input/output error"},
        {"no descriptor left", [&] { std::ofstream(p) << "{}"; }, EMFILE, 0, Status::Failed, "Too many open files"},
    };
    for (const Case& c : cases) {
        fs::remove_all(p);
        c.lay();
        Failing ops;
        ops.openErr = c.openErr;
        ops.readErr = c.readErr;
        const InputFile f = readInputFile(p.string(), FileKind::Settings, ops);
        EXPECT_EQ(f.status, c.status) << c.name;
        if (c.status == Status::Read) {
            EXPECT_EQ(f.bytes.size(), cap) << c.name;
            EXPECT_EQ(f.error, "") << c.name;
        } else {
            EXPECT_TRUE(f.bytes.empty()) << c.name;
            EXPECT_EQ(f.error.rfind("the settings file " + p.string() + ": ", 0), 0u) << c.name << ": " << f.error;
            EXPECT_NE(f.error.find(c.says), std::string::npos) << c.name << ": " << f.error;
        }
    }
}

}  // namespace
}  // namespace hc::platform
