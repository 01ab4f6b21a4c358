// The WAV length reader. Besides not crashing or looping: the length is the
// fallback or a finite number of seconds of at least 0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/headless/wav_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const double s = hc::platform::wavSeconds(in, -1.0);
    if (s != -1.0 && (!std::isfinite(s) || s < 0)) std::abort();
    return 0;
}
