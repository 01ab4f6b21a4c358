// The sound synthesiser in a web worker: a score's text in, the sound out as
// the same WAV bytes the desktop build makes at build time, so that the page
// makes its sounds instead of downloading them.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/synth/synth.h"

namespace {
std::vector<std::uint8_t> wav;
std::string failure;
}  // namespace

extern "C" {

// Renders `score`; 1 on success (then hc_synth_wav and hc_synth_wav_size
// give the WAV file), 0 on failure (then hc_synth_error says why).
EMSCRIPTEN_KEEPALIVE int hc_synth_render(const char* score, const char* name) {
    try {
        wav = hc::synth::encode_wav(hc::synth::render(hc::synth::parse_score(score, name)));
        failure.clear();
        return 1;
    } catch (const std::exception& e) {
        wav.clear();
        failure = e.what();
        return 0;
    }
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* hc_synth_wav() { return wav.data(); }
EMSCRIPTEN_KEEPALIVE int hc_synth_wav_size() { return static_cast<int>(wav.size()); }
EMSCRIPTEN_KEEPALIVE const char* hc_synth_error() { return failure.c_str(); }
}
