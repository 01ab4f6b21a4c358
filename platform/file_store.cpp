#include "platform/file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace hc::platform {

int FileOps::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileOps::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
ssize_t FileOps::read(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }
ssize_t FileOps::write(int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::unlink(const char* path) { return ::unlink(path); }

namespace {

FileOps& systemOps() {
    static FileOps ops;
    return ops;
}

bool safeKey(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c == '=' || c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

}  // namespace

// Store names are ours, but keep them to one plain file name all the same.
bool safeStoreName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

std::optional<std::string> storeText(const std::map<std::string, std::string>& values) {
    std::string data;
    for (const auto& [k, v] : values) {
        if (!safeKey(k) || v.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) return std::nullopt;
        data += k + "=" + v + "\n";
    }
    return data;
}

std::map<std::string, std::string> parseStoreText(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        const std::string key(line.substr(0, eq));
        if (key.find('\0') != std::string::npos) continue;
        out[key] = std::string(line.substr(eq + 1));
    }
    return out;
}

FileStore::FileStore(std::string folder, FileOps* ops)
    : folder_(std::move(folder)), ops_(ops ? *ops : systemOps()) {}

std::string FileStore::pathOf(const std::string& store) const {
    return (std::filesystem::path(folder_) / (store + ".txt")).string();
}

bool FileStore::fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    return false;
}

std::optional<std::map<std::string, std::string>> FileStore::read(const std::string& store) {
    error_.clear();
    if (!safeStoreName(store)) {
        error_ = "'" + store + "' is not a store name";
        return std::nullopt;
    }
    const std::string path = pathOf(store);
    // Non-blocking, so that a FIFO or a device in the file's place cannot hold up boot.
    const int fd = ops_.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno != ENOENT) fail("cannot open " + path);
        return std::nullopt;  // a first run has no file
    }
    struct stat st {};
    std::string data;
    bool ok = ops_.fstat(fd, &st) == 0 || fail("cannot inspect " + path);
    if (ok && !S_ISREG(st.st_mode)) {
        error_ = path + " is not a regular file";
        ok = false;
    } else if (ok && static_cast<std::size_t>(st.st_size) > kMaxStoreFileBytes) {
        error_ = path + " is larger than " + std::to_string(kMaxStoreFileBytes) + " bytes";
        ok = false;
    }
    // Read one byte past the limit to notice a file that grew since fstat.
    char buf[4096];
    while (ok) {
        const ssize_t n = ops_.read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = fail("cannot read " + path);
        } else if (n == 0) {
            break;
        } else {
            data.append(buf, static_cast<std::size_t>(n));
            if (data.size() > kMaxStoreFileBytes) {
                error_ = path + " is larger than " + std::to_string(kMaxStoreFileBytes) + " bytes";
                ok = false;
            }
        }
    }
    ops_.close(fd);
    if (!ok) return std::nullopt;
    return parseStoreText(data);
}

bool FileStore::write(const std::string& store, const std::map<std::string, std::string>& values) {
    error_.clear();
    if (!safeStoreName(store)) {
        error_ = "'" + store + "' is not a store name";
        return false;
    }
    const auto text = storeText(values);
    if (!text) {
        for (const auto& [k, v] : values) {
            if (!storeText({{k, v}})) {
                error_ = "the value of '" + k + "' cannot be stored";
                break;
            }
        }
        return false;
    }
    const std::string& data = *text;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        error_ = "cannot create " + folder_ + ": " + ec.message();
        return false;
    }
    const std::string target = pathOf(store);
    const std::string temp = target + ".tmp";
    const int fd = ops_.open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail("cannot create " + temp);
    bool ok = true;
    for (std::size_t done = 0; ok && done < data.size();) {
        const ssize_t n = ops_.write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            ok = fail("cannot write " + temp);
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (ok && ops_.fsync(fd) != 0) ok = fail("cannot flush " + temp);
    if (ops_.close(fd) != 0 && ok) ok = fail("cannot close " + temp);
    if (ok && ops_.rename(temp.c_str(), target.c_str()) != 0) ok = fail("cannot replace " + target);
    if (!ok) {
        const int saved = errno;
        ops_.unlink(temp.c_str());
        errno = saved;
        return false;
    }
    // The rename itself survives a power cut only once the folder is synced.
    const int dir = ops_.open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) return fail("cannot open " + folder_ + " to flush it");
    ok = ops_.fsync(dir) == 0 || fail("cannot flush " + folder_);
    ops_.close(dir);
    return ok;
}

}  // namespace hc::platform
