#include "platform/file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace hc::platform {

namespace {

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
        const std::string value(line.substr(eq + 1));
        // Kept only if it can be written back, or it would fail every save after.
        if (!storeText({{key, value}})) continue;
        out[key] = value;
    }
    return out;
}

FileStore::FileStore(std::string folder, FileOps* ops, FileKind kind)
    : folder_(std::move(folder)), ops_(ops ? *ops : systemFileOps()), kind_(kind) {}

std::string FileStore::pathOf(const std::string& store) const {
    return (std::filesystem::path(folder_) / (store + ".txt")).string();
}

bool FileStore::fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    return false;
}

std::optional<std::map<std::string, std::string>> FileStore::read(const std::string& store) {
    error_.clear();
    notice_.clear();
    if (!safeStoreName(store)) {
        error_ = "'" + store + "' is not a store name";
        return std::nullopt;
    }
    InputFile f = readInputFile(pathOf(store), kind_, ops_);
    if (f.status == InputFile::Status::Missing) return std::nullopt;  // a first run has no file
    if (!f) {
        error_ = f.error;
        return std::nullopt;
    }
    return parseStoreText(f.bytes);
}

namespace {

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

constexpr const char* kTempMark = ".tmp-";

}  // namespace

// What is in the store's place but cannot be read goes aside under a name of
// its own, never over an earlier one, so nothing the player had is written over.
bool FileStore::keepUnreadable(const std::string& target) {
    InputFile now = readInputFile(target, kind_, ops_);
    if (now.status == InputFile::Status::Read || now.status == InputFile::Status::Missing) return true;
    if (now.status == InputFile::Status::Failed) {
        error_ = "not saved, to keep what is there safe: " + now.error;
        return false;
    }
    const std::string base = target + ".unreadable-" + utcStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found; ++n) {
        if (n > 100) {
            errno = EEXIST;
            return fail("cannot keep the unreadable " + target + " aside");
        }
        aside = base + "-" + std::to_string(n);
    }
    if (ops_.rename(target.c_str(), aside.c_str()) != 0)
        return fail("not saved, to keep what is there safe (" + now.error + "); cannot move it aside to " + aside);
    notice_ = now.error + "; it was kept as " + aside + " and a new one was started";
    return true;
}

// A name no other write uses, made here and now: a leftover of a crashed
// write, a link or a folder of that name is never opened or followed.
int FileStore::createTemp(const std::string& target, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto tick = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        temp = target + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(tick % 1000000);
        const int fd = ops_.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The temporary files of writes that a crash or a kill cut short, once old
// enough that no live write can own them.
void FileStore::sweepStaleTemps(const std::string& target) {
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(target).filename().string() + kTempMark;
    const std::string oldName = fs::path(target).filename().string() + ".tmp";  // earlier versions' one name
    std::error_code ec;
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 && name != oldName) continue;
        std::error_code e;
        const auto type = it->symlink_status(e).type();
        if (e || type == fs::file_type::directory) continue;
        if (type == fs::file_type::regular && fs::last_write_time(it->path(), e) > cutoff) continue;
        ops_.unlink(it->path().c_str());
    }
}

bool FileStore::write(const std::string& store, const std::map<std::string, std::string>& values) {
    error_.clear();
    notice_.clear();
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
    if (!keepUnreadable(target)) return false;
    std::string temp;
    const int fd = createTemp(target, temp);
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
    sweepStaleTemps(target);
    // The rename itself survives a power cut only once the folder is synced.
    const int dir = ops_.open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) return fail("cannot open " + folder_ + " to flush it");
    ok = ops_.fsync(dir) == 0 || fail("cannot flush " + folder_);
    ops_.close(dir);
    return ok;
}

}  // namespace hc::platform
