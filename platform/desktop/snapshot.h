// Drawing the display into a PNG without any window or screen (headless
// `snapshot`, render tests).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/draw.h"

namespace hc::platform::desktop {

class SdlDrawer;

// Keeps a software renderer and its texture cache, for taking many snapshots
// without rasterising every picture again each time.
class SnapshotRenderer {
public:
    // `scale`: output pixels per display unit (2 gives 640x960).
    explicit SnapshotRenderer(int scale = 2);
    ~SnapshotRenderer();
    SnapshotRenderer(const SnapshotRenderer&) = delete;
    SnapshotRenderer& operator=(const SnapshotRenderer&) = delete;

    // Checks that these pictures can be made, rasterising none; throws
    // std::runtime_error naming an SVG or glyph at fault. Each picture is
    // rasterised when first drawn and kept for later snapshots.
    void check(const std::vector<const engine::PictureSpec*>& pictures);
    // Draws over the display background (#fff8ee) and writes the PNG; throws
    // std::runtime_error when the file cannot be written.
    void write(const engine::DrawList& list, const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One-off snapshot.
void writeSnapshotPng(const engine::DrawList& list, const std::string& path, int scale = 2);

}  // namespace hc::platform::desktop
