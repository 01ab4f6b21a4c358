// Feeds arbitrary bytes to the ad configuration decoder. Besides not
// crashing: what it decodes has no empty name, and encoding that and decoding
// again gives the same variables back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/urlencoded.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto vars = hc::platform::decodeUrlEncoded(body);
    if (!vars) return 0;
    for (const auto& [name, value] : *vars)
        if (name.empty()) std::abort();
    const std::string again = hc::platform::encodeUrlEncoded(*vars);
    const auto back = hc::platform::decodeUrlEncoded(again);
    if (!back || *back != *vars) std::abort();
    // The encoding is canonical: once encoded, it is stable.
    if (hc::platform::encodeUrlEncoded(*back) != again) std::abort();
    return 0;
}
