// Every file the game reads is read here: opened without waiting (a FIFO or a
// device in a file's place cannot hold up the start), refused unless it is a
// regular file, capped in size by its kind, and named in every error.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace hc::platform {

// The system calls behind reading and saving files, so that tests can make any
// one of them fail. Each returns what the POSIX call of the same name returns
// and sets errno.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual int fstat(int fd, struct stat* st);
    virtual ssize_t read(int fd, void* buf, std::size_t n);
    virtual ssize_t write(int fd, const void* buf, std::size_t n);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
};
FileOps& systemFileOps();

// What a file is to the game decides how large it may be and how it is named.
enum class FileKind { Settings, ItemTable, Timeline, Picture, Icon, Sound, Font, Window, Progress };
constexpr std::size_t maxBytes(FileKind kind) {
    switch (kind) {
        case FileKind::Settings: return 1u << 20;
        case FileKind::ItemTable: return 1u << 20;
        case FileKind::Timeline: return 8u << 20;
        case FileKind::Picture: return 8u << 20;
        case FileKind::Icon: return 1u << 20;
        case FileKind::Sound: return 64u << 20;
        case FileKind::Font: return 512u << 20;  // a whole CJK collection
        case FileKind::Window: return 64u << 10;
        case FileKind::Progress: return 64u << 10;
    }
    return 0;
}
// "the settings file", "the progress file", ...
const char* fileWord(FileKind kind);

struct InputFile {
    enum class Status {
        Read,       // `bytes` holds the whole file
        Missing,    // nothing by that name (a first run, a file not shipped)
        Refused,    // something is there that will not read: not a regular file,
                    // too large, not ours to read, or its device fails
        Failed,     // the system ran short (descriptors, memory): may read next time
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string error;  // names the file and the cause; empty when read
    explicit operator bool() const { return status == Status::Read; }
};

InputFile readInputFile(const std::string& path, FileKind kind, FileOps& ops = systemFileOps());
// The bytes, or a std::runtime_error carrying the error.
std::string readInputFileOrThrow(const std::string& path, FileKind kind);

// For a library that reads a large file in pieces (a font): the same checks,
// then a descriptor that blocks as usual, or -1 with `error` set.
int openInputFile(const std::string& path, FileKind kind, std::string& error, FileOps& ops = systemFileOps());

}  // namespace hc::platform
