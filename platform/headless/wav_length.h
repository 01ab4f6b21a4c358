// The length of a PCM WAV file, so that headless play keeps each sound's time
// without a sound device.
#pragma once

#include <istream>
#include <string>

namespace hc::platform {

// Seconds of the first "data" chunk at the "fmt " chunk's byte rate; `fallback`
// when the stream is no RIFF/WAVE or ends before both chunks are found.
double wavSeconds(std::istream& in, double fallback);
double wavSeconds(const std::string& path, double fallback);

}  // namespace hc::platform
