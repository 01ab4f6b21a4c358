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

#include "platform/input_file.h"
#include "platform/platform.h"

namespace hc::platform {

// The largest store file read; anything bigger is not one the game wrote.
constexpr std::size_t kMaxStoreFileBytes = maxBytes(FileKind::Progress);

// Reads key=value lines. A line without '=' or with an empty key is skipped,
// and so is one whose value could not be written back (a NUL or a carriage
// return inside it), so one bad line costs only itself and never blocks a
// later save; blank lines and '#' lines are ignored.
std::map<std::string, std::string> parseStoreText(std::string_view text);
// The text parseStoreText reads back; nothing when a key or a value cannot
// be one line. The browser's store keeps the same text.
std::optional<std::string> storeText(const std::map<std::string, std::string>& values);
// Letters, digits, '_' and '-', at most 64: a plain file name or storage key.
bool safeStoreName(const std::string& name);

// A file that is there but cannot be read (too large, not ours to read, a
// failing device, a folder in its place) is never written over: the next
// write first moves it aside to "<name>.txt.unreadable-<UTC time>", so what
// it held is kept for the player and saving goes on. Each write goes through
// a temporary file of its own, so no leftover can block the next one.
class FileStore : public Store {
public:
    // `kind` names the files in errors and caps what is read.
    explicit FileStore(std::string folder, FileOps* ops = nullptr, FileKind kind = FileKind::Progress);
    std::optional<std::map<std::string, std::string>> read(const std::string& store) override;
    bool write(const std::string& store, const std::map<std::string, std::string>& values) override;
    std::string lastError() const override { return error_; }
    std::string lastNotice() const override { return notice_; }
    std::string pathOf(const std::string& store) const;

private:
    std::string folder_;
    FileOps& ops_;
    FileKind kind_;
    std::string error_, notice_;
    bool fail(const std::string& what);
    bool keepUnreadable(const std::string& target);
    int createTemp(const std::string& target, std::string& temp);
    void sweepStaleTemps(const std::string& target);
};

}  // namespace hc::platform
