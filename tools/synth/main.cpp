// hc-synth SCORE -o OUT.wav: renders one score and reports its levels.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "tools/synth/synth.h"

namespace {

// Exit status 2 marks a bad command line, while main returns 1 when loading, rendering or writing
// throws.
int usage() {
    std::fprintf(stderr, "usage: hc-synth SCORE -o OUT.wav [--quiet]\n");
    return 2;
}

// Full scale 1.0 gives 0 dBFS and 0.5 gives about -6.0. Zero has no finite logarithm, so silence
// reports minus infinity.
double dbfs(double v) { return v > 0 ? 20 * std::log10(v) : -INFINITY; }

}  // namespace

int main(int argc, char** argv) {
    std::string score_path, out_path;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A trailing -o with no value fails this test and, as it starts with a dash, falls through
        // to the usage error.
        if (arg == "-o" && i + 1 < argc) out_path = argv[++i];
        else if (arg == "--quiet") quiet = true;
        else if (!arg.empty() && arg[0] != '-' && score_path.empty()) score_path = arg;
        else return usage();
    }
    if (score_path.empty() || out_path.empty()) return usage();

    try {
        auto audio = hc::synth::render(hc::synth::load_score(score_path));
        hc::synth::write_wav(out_path, audio);
        if (!quiet) {
            auto l = hc::synth::measure(audio);
            std::printf("%s: %.3f s, %d ch, peak %.3f (%.1f dBFS), rms %.3f (%.1f dBFS), dc %.1e, "
                        "first %.1e, last %.1e\n",
                        out_path.c_str(), audio.seconds(), audio.channels, l.peak, dbfs(l.peak), l.rms,
                        dbfs(l.rms), l.dc, l.first, l.last);
        }
    } catch (const hc::synth::RenderError& e) {
        // RenderError derives from std::runtime_error, so its handler must come before the general
        // one. Its text names no file, hence the score path added here.
        std::fprintf(stderr, "hc-synth: %s: %s\n", score_path.c_str(), e.what());
        return 1;
    } catch (const std::exception& e) {  // score errors carry their file and line
        std::fprintf(stderr, "hc-synth: %s\n", e.what());
        return 1;
    }
    return 0;
}
