#include "platform/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace hc::platform {

int FileOps::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileOps::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
ssize_t FileOps::read(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }
ssize_t FileOps::write(int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::unlink(const char* path) { return ::unlink(path); }

FileOps& systemFileOps() {
    static FileOps ops;
    return ops;
}

const char* fileWord(FileKind kind) {
    switch (kind) {
        case FileKind::Settings: return "the settings file";
        case FileKind::ItemTable: return "the item table";
        case FileKind::Timeline: return "the timeline";
        case FileKind::Picture: return "the picture";
        case FileKind::Icon: return "the window icon";
        case FileKind::Sound: return "the sound file";
        case FileKind::Font: return "the font";
        case FileKind::Window: return "the window file";
        case FileKind::Progress: return "the progress file";
    }
    return "the file";
}

namespace {

const char* typeWord(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a plain file";
}

// Short of descriptors or memory: the file itself may be fine.
bool passing(int err) { return err == EMFILE || err == ENFILE || err == ENOMEM || err == ENOBUFS || err == EAGAIN; }

struct Opened {
    int fd = -1;
    InputFile::Status status = InputFile::Status::Read;
    std::string error;
};

Opened openChecked(const std::string& path, FileKind kind, FileOps& ops) {
    Opened o;
    const std::string name = std::string(fileWord(kind)) + " " + path;
    auto failed = [&](const std::string& what) {
        const int err = errno;
        o.status = err == ENOENT || err == ENOTDIR ? InputFile::Status::Missing
                   : passing(err)                  ? InputFile::Status::Failed
                                                   : InputFile::Status::Refused;
        o.error = name + ": " + what + ": " + std::strerror(err);
    };
    int fd;
    do {
        fd = ops.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        failed("cannot open");
        return o;
    }
    struct stat st {};
    if (ops.fstat(fd, &st) != 0) {
        failed("cannot inspect");
    } else if (!S_ISREG(st.st_mode)) {
        o.status = InputFile::Status::Refused;
        o.error = name + ": not a regular file (" + typeWord(st.st_mode) + ")";
    } else if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes(kind)) {
        o.status = InputFile::Status::Refused;
        o.error = name + ": larger than " + std::to_string(maxBytes(kind)) + " bytes";
    } else {
        o.fd = fd;
        return o;
    }
    ops.close(fd);
    return o;
}

}  // namespace

InputFile readInputFile(const std::string& path, FileKind kind, FileOps& ops) {
    InputFile f;
    Opened o = openChecked(path, kind, ops);
    f.status = o.status;
    f.error = std::move(o.error);
    if (o.fd < 0) return f;
    const std::size_t cap = maxBytes(kind);
    // One byte past the cap tells a file that grew since it was inspected.
    char buf[16384];
    for (;;) {
        const ssize_t n = ops.read(o.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            f.status = passing(err) ? InputFile::Status::Failed : InputFile::Status::Refused;
            f.error = std::string(fileWord(kind)) + " " + path + ": cannot read: " + std::strerror(err);
            break;
        }
        if (n == 0) break;
        f.bytes.append(buf, static_cast<std::size_t>(n));
        if (f.bytes.size() > cap) {
            f.status = InputFile::Status::Refused;
            f.error = std::string(fileWord(kind)) + " " + path + ": larger than " + std::to_string(cap) + " bytes";
            break;
        }
    }
    ops.close(o.fd);
    if (f.status != InputFile::Status::Read) f.bytes.clear();
    return f;
}

std::string readInputFileOrThrow(const std::string& path, FileKind kind) {
    InputFile f = readInputFile(path, kind);
    if (!f) throw std::runtime_error(f.error);
    return std::move(f.bytes);
}

int openInputFile(const std::string& path, FileKind kind, std::string& error, FileOps& ops) {
    Opened o = openChecked(path, kind, ops);
    error = std::move(o.error);
    if (o.fd >= 0) {
        // A regular file: reads do not wait anyway, but the library expects a plain descriptor.
        const int flags = ::fcntl(o.fd, F_GETFL);
        if (flags >= 0) ::fcntl(o.fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return o.fd;
}

}  // namespace hc::platform
