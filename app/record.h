// `--record FILE`: what the player does in the window, written as a headless
// script (ticks, taps at display coordinates, activate/deactivate) that
// `--headless --seed N --script FILE` plays back to the same state.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace hc::app {

class SessionRecorder {
public:
    // `replay` is the command line that plays the file back; it goes into the
    // file's heading. Throws std::runtime_error when the file cannot be made.
    SessionRecorder(const std::string& path, const std::string& replay);
    ~SessionRecorder();

    void frame() { ++pendingTicks_; }
    // A press acts on pointer down: the tap is written there, with the
    // frames that went before it.
    void pointerDown(double x, double y);
    void activate() { line("activate"); }
    void deactivate() { line("deactivate"); }
    // Writes the last frames and a closing `state`, so that a replay ends by
    // showing where the session stopped.
    void finish();

private:
    void flushTicks();
    void line(const std::string& text);
    std::ofstream out_;
    long pendingTicks_ = 0;
    bool finished_ = false;
};

// A coordinate as the script writes it: the shortest text that reads back
// as the same double.
std::string coordinateText(double v);

}  // namespace hc::app
