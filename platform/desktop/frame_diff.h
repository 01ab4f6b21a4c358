// Whether drawing a list now would give the very pixels of the last draw:
// same commands, texts and viewport. A still screen need not be drawn again.
#pragma once

#include "engine/draw.h"
#include "platform/desktop/texture_cache.h"

namespace hc::platform::desktop {

class FrameDiff {
public:
    // `list` was drawn (its capacity is reused once grown).
    void drawn(const engine::DrawList& list) {
        last_ = list;
        valid_ = true;
    }
    // The next draw differs whatever it holds (a new viewport, density or
    // lost fades).
    void forget() { valid_ = false; }
    // `texts`: what each text field was made from, since a field may hold
    // a new text under the same command.
    bool same(const engine::DrawList& list, const TextureCache& texts) const;

private:
    engine::DrawList last_;
    bool valid_ = false;
};

}  // namespace hc::platform::desktop
