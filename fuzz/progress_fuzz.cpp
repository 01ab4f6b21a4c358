// The progress file. Besides not crashing: every value read is a well-formed
// line's, the stage count read from it lies within the stages, and what the
// store writes reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/file_store.h"
#include "shell/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto values = hc::platform::parseStoreText(text);
    std::string again;
    bool writable = true;
    for (const auto& [key, value] : values) {
        if (key.empty() || key[0] == '#' || key.find_first_of(std::string("=\n\0", 3)) != std::string::npos)
            std::abort();
        if (value.find('\n') != std::string::npos) std::abort();
        if (const auto stage = hc::shell::Progress::parse(value, 30); stage && (*stage < 0 || *stage > 30))
            std::abort();
        if (key.find('\r') != std::string::npos || value.find_first_of(std::string("\r\0", 2)) != std::string::npos)
            writable = false;
        again += key + "=" + value + "\n";
    }
    if (writable && hc::platform::parseStoreText(again) != values) std::abort();
    return 0;
}
