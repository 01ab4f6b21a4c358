#include "app/data_dir.h"

#include <cstdlib>
#include <filesystem>

namespace hc::app {

namespace fs = std::filesystem;

std::vector<std::string> dataDirCandidates(const std::string& binDir, const std::string& fromBin) {
    const fs::path bin(binDir);
    return {(bin / "assets").lexically_normal().string(), (bin / fromBin).lexically_normal().string()};
}

std::optional<std::string> findDataDir(const std::vector<std::string>& candidates) {
    for (const auto& dir : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(dir) / "items.json", ec)) return dir;
    }
    return std::nullopt;
}

bool dropInvalidXdgDataHome() {
    const char* v = std::getenv("XDG_DATA_HOME");
    if (!v || v[0] == '/') return false;
    ::unsetenv("XDG_DATA_HOME");
    return true;
}

}  // namespace hc::app
