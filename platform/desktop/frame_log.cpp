/*
 * Writes the cost of each frame as one JSON line and ends the log with a JSON summary.
 * FrameLog::add also keeps the frame totals in memory, because the median and percentile need all
 * of them; finish passes them to summarise and writes the result.
 */
#include "platform/desktop/frame_log.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace hc::platform::desktop {

namespace {

std::string fixed(double v, int digits = 3) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Nearest rank, counted from 1: for 3 values, q 0.5 gives ceil(1.5) = 2, the middle one, and q
// 0.99 gives 3, the largest. The input must be sorted and not empty.
double rank(const std::vector<double>& sorted, double q) {
    const auto n = static_cast<double>(sorted.size());
    const auto k = static_cast<std::size_t>(std::max(1.0, std::ceil(q * n)));
    return sorted[std::min(k, sorted.size()) - 1];
}

}  // namespace

FrameSummary summarise(const std::vector<double>& totals, double peakRss) {
    FrameSummary s;
    s.frames = static_cast<long>(totals.size());
    s.peakRssMb = peakRss;
    if (totals.empty()) return s;
    s.firstFrameMs = totals.front();
    if (totals.size() < 2) return s;
    // The first frame opens fonts and makes the title: it is reported on its own.
    std::vector<double> rest(totals.begin() + 1, totals.end());
    // Found before the sort, which loses positions. The 2 added below makes up for the dropped
    // first frame and for counting from 1: totals 40, 5, 9, 6 give index 1 in rest, so frame 3.
    const auto worst = std::max_element(rest.begin(), rest.end());
    s.worstMs = *worst;
    s.worstFrame = static_cast<long>(worst - rest.begin()) + 2;
    std::sort(rest.begin(), rest.end());
    s.medianMs = rank(rest, 0.5);
    s.p99Ms = rank(rest, 0.99);
    return s;
}

std::string summaryJson(const FrameSummary& s) {
    return "{\"frames\":" + std::to_string(s.frames) + ",\"median_ms\":" + fixed(s.medianMs) +
           ",\"p99_ms\":" + fixed(s.p99Ms) + ",\"worst_ms\":" + fixed(s.worstMs) +
           ",\"worst_frame\":" + std::to_string(s.worstFrame) + ",\"first_frame_ms\":" + fixed(s.firstFrameMs) +
           ",\"peak_rss_mb\":" + fixed(s.peakRssMb, 1) + "}";
}

double peakRssMb() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

FrameLog::FrameLog(const std::string& path) : out_(path, std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the frame log " + path);
    totals_.reserve(1 << 14);
}

FrameLog::~FrameLog() { finish(); }

void FrameLog::add(const FrameCost& c) {
    totals_.push_back(c.totalMs());
    // The total was just pushed, so the size is this frame's number, starting at 1.
    out_ << "{\"frame\":" << totals_.size() << ",\"ms\":" << fixed(c.totalMs())
         << ",\"tick_draw_ms\":" << fixed(c.tickDrawMs) << ",\"present_ms\":" << fixed(c.presentMs)
         << ",\"other_ms\":" << fixed(c.otherMs) << ",\"steps\":" << c.steps << ",\"made\":" << c.made
         << ",\"uploaded\":" << c.uploaded << ",\"held_ms\":" << fixed(c.heldMs, 1)
         << ",\"texture_mb\":" << fixed(c.textureMb, 1) << "}\n";
}

// Works once, so the destructor's call does nothing after an explicit one. Frames must be added
// before it, as the summary covers the totals held at that moment.
void FrameLog::finish() {
    if (finished_) return;
    finished_ = true;
    out_ << summaryJson(summarise(totals_, peakRssMb())) << '\n';
    out_.flush();
}

}  // namespace hc::platform::desktop
