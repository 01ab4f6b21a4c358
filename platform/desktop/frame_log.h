// One line per drawn frame of the desktop loop, and a summary at the end, so
// that a hitch can be found after a run (`--frame-log FILE`). The format is
// described in docs/performance.md.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace hc::platform::desktop {

// What one turn of the loop cost on the game thread, in milliseconds.
struct FrameCost {
    double tickDrawMs = 0;   // game steps and the draw
    double presentMs = 0;
    double otherMs = 0;      // events, network, uploads and rasterising between frames
    int steps = 0;           // game steps run (more than one after a stall)
    int made = 0;            // pictures and texts rasterised on the game thread, because not ready
    int uploaded = 0;        // textures uploaded
    double textureMb = 0;    // texture cache after the frame
    double heldMs = 0;       // how long the screen before it stayed up while its pictures were made
    double totalMs() const { return tickDrawMs + presentMs + otherMs; }
};

struct FrameSummary {
    long frames = 0;
    double medianMs = 0, p99Ms = 0, worstMs = 0;  // the first frame left out
    long worstFrame = 0;                          // 1-based; 0 when only one frame
    double firstFrameMs = 0;
    double peakRssMb = 0;
};

// Figures over per-frame totals (nearest-rank percentiles).
FrameSummary summarise(const std::vector<double>& totalsMs, double peakRssMb);
std::string summaryJson(const FrameSummary& s);
// The process's peak resident memory so far.
double peakRssMb();

class FrameLog {
public:
    // Throws std::runtime_error when the file cannot be written.
    explicit FrameLog(const std::string& path);
    ~FrameLog();  // writes the summary
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void add(const FrameCost& cost);
    void finish();

private:
    std::ofstream out_;
    std::vector<double> totals_;
    bool finished_ = false;
};

}  // namespace hc::platform::desktop
