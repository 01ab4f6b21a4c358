// Named stores as key=value files in one folder, written so that a crash or a
// power cut leaves either the old file or the new one, never half of one.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace hc::platform {

// The system calls the store makes, so that tests can make any one of them fail.
// Each returns what the POSIX call of the same name returns and sets errno.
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

// The largest store file read; anything bigger is not one the game wrote.
constexpr std::size_t kMaxStoreFileBytes = 64 * 1024;

// Reads key=value lines. A line without '=' or with an empty key is skipped,
// so one bad line costs only itself; blank lines and '#' lines are ignored.
std::map<std::string, std::string> parseStoreText(std::string_view text);
// The text parseStoreText reads back; nothing when a key or a value cannot
// be one line. The browser's store keeps the same text.
std::optional<std::string> storeText(const std::map<std::string, std::string>& values);
// Letters, digits, '_' and '-', at most 64: a plain file name or storage key.
bool safeStoreName(const std::string& name);

class FileStore : public Store {
public:
    explicit FileStore(std::string folder, FileOps* ops = nullptr);
    std::optional<std::map<std::string, std::string>> read(const std::string& store) override;
    bool write(const std::string& store, const std::map<std::string, std::string>& values) override;
    std::string lastError() const override { return error_; }
    std::string pathOf(const std::string& store) const;

private:
    std::string folder_;
    FileOps& ops_;
    std::string error_;
    bool fail(const std::string& what);
};

}  // namespace hc::platform
