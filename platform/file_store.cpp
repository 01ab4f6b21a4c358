#include "platform/file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hc::platform {

namespace {
// Store names are ours, but keep them to one plain file name all the same.
bool safeName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

bool safeKey(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c == '=' || c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

std::string FileStore::pathOf(const std::string& store) const {
    return (std::filesystem::path(folder_) / (store + ".txt")).string();
}

std::optional<std::map<std::string, std::string>> FileStore::read(const std::string& store) {
    if (!safeName(store)) return std::nullopt;
    std::ifstream in(pathOf(store), std::ios::binary);
    if (!in) return std::nullopt;
    std::map<std::string, std::string> out;
    std::string line;
    std::size_t total = 0;
    while (std::getline(in, line)) {
        total += line.size();
        if (total > 64 * 1024) return std::nullopt;  // not a file we wrote
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) return std::nullopt;
        out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (in.bad()) return std::nullopt;
    return out;
}

bool FileStore::write(const std::string& store, const std::map<std::string, std::string>& values) {
    if (!safeName(store)) return false;
    std::string data;
    for (const auto& [k, v] : values) {
        if (!safeKey(k) || v.find('\n') != std::string::npos || v.find('\r') != std::string::npos) return false;
        data += k + "=" + v + "\n";
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string target = pathOf(store);
    const std::string temp = target + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself survives a power cut only once the folder is synced.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace hc::platform
