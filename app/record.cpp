#include "app/record.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace hc::app {

// The shortest text that reads back as the same number (what std::to_chars
// gives, which the web build's library lacks for floating point).
std::string coordinateText(double v) {
    char buf[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

SessionRecorder::SessionRecorder(const std::string& path, const std::string& replay) : out_(path, std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the recording '" + path + "'");
    out_ << "# Hungry Critter, a session played in the window.\n"
         << "# Play it back with:\n#   " << replay << "\n";
    out_.flush();
}

SessionRecorder::~SessionRecorder() { finish(); }

void SessionRecorder::flushTicks() {
    if (pendingTicks_ == 0) return;
    const long n = pendingTicks_;
    pendingTicks_ = 0;
    line("tick " + std::to_string(n));
}

void SessionRecorder::line(const std::string& text) {
    if (finished_) return;
    if (text.rfind("tick", 0) != 0) flushTicks();
    // Line by line, so a session that ends in a crash still leaves its steps.
    out_ << text << '\n';
    out_.flush();
}

void SessionRecorder::pointerDown(double x, double y) { line("tap " + coordinateText(x) + " " + coordinateText(y)); }

void SessionRecorder::finish() {
    if (finished_) return;
    flushTicks();
    line("state");
    finished_ = true;
}

}  // namespace hc::app
