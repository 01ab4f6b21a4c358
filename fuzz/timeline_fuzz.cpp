// Timeline files. Besides not crashing or running away: a file that loads
// keeps every span inside its class's frames, its keys in order, and its
// transforms finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    hc::engine::TimelineLibrary lib;
    // Set before loading; one item has a tint and one has none, so both forms can be reached.
    lib.setItems({{1, "\xF0\x9F\x8D\x8C", "", "", ""}, {2, "\xF0\x9F\x8D\x8E", "#ff000080", "", ""}});
    try {
        lib.loadText(text, "fuzz.json", "/nonexistent");
        lib.validate();
    } catch (const hc::engine::TimelineError&) {
        // TimelineError is the one accepted refusal; any other exception escapes and counts as a
        // crash.
        return 0;
    }
    for (const auto& [name, cls] : lib.classes()) {
        if (cls->frames < 1 || cls->frames > hc::engine::kMaxClassFrames) std::abort();
        for (const auto& layer : cls->layers)
            for (const auto& span : layer.spans) {
                if (span.from < 1 || span.to < span.from || span.to > cls->frames) std::abort();
                if (span.keys.empty() || span.keys[0].frame != span.from) std::abort();
                // Strictly rising from the first key at from, so none repeats or leaves the span:
                // for 3 to 7, keys 3, 5, 7 pass, while 3, 3 or 3, 8 abort.
                for (std::size_t i = 1; i < span.keys.size(); ++i)
                    if (span.keys[i].frame <= span.keys[i - 1].frame || span.keys[i].frame > span.to) std::abort();
                // First, middle and last frame: a span of 1 to 4 samples 1, 2 and 4.
                for (int f : {span.from, (span.from + span.to) / 2, span.to}) {
                    const auto t = span.at(f);
                    if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.a)) std::abort();
                }
            }
    }
    return 0;
}
