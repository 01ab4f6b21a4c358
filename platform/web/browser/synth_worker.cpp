// The sound synthesiser in a web worker: a score's text in, the rendered
// sound out, so that the page makes its sounds instead of downloading them.
#include <emscripten.h>

#include <string>

#include "tools/synth/synth.h"

namespace {
hc::synth::Audio rendered;
std::string failure;
}  // namespace

extern "C" {

// Renders `score`; 1 on success (then the hc_synth_* accessors describe the
// sound), 0 on failure (then hc_synth_error says why).
EMSCRIPTEN_KEEPALIVE int hc_synth_render(const char* score, const char* name) {
    try {
        rendered = hc::synth::render(hc::synth::parse_score(score, name));
        failure.clear();
        return 1;
    } catch (const std::exception& e) {
        rendered = {};
        failure = e.what();
        return 0;
    }
}

EMSCRIPTEN_KEEPALIVE const float* hc_synth_samples() { return rendered.samples.data(); }
EMSCRIPTEN_KEEPALIVE int hc_synth_channels() { return rendered.channels; }
EMSCRIPTEN_KEEPALIVE int hc_synth_rate() { return rendered.rate; }
EMSCRIPTEN_KEEPALIVE int hc_synth_frames() { return static_cast<int>(rendered.frames()); }
EMSCRIPTEN_KEEPALIVE const char* hc_synth_error() { return failure.c_str(); }
}
