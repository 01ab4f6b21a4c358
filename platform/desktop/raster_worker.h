// Threads that rasterise pictures ahead of need, so that a frame only
// uploads what is ready. Jobs are taken in the order asked, checks only when
// nothing else waits; results wait until the game thread takes them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/draw.h"
#include "platform/desktop/rasteriser.h"

namespace hc::platform::desktop {

class RasterWorker {
public:
    struct Done {
        const void* tag = nullptr;  // the asker's, handed back untouched
        const engine::PictureSpec* pic = nullptr;
        double scale = 0;
        Raster raster;
        std::string error;          // not empty: the picture could not be made
        // A text job (pic is null): what was laid out.
        std::string text;
        engine::TextStyle style;
        double boxW = 0;
        bool check = false;  // a check's answer: nothing made, only `error`
    };

    // `threads` >= 1. The rasteriser must outlive the worker.
    RasterWorker(Rasteriser& rasteriser, int threads);
    ~RasterWorker();  // drops what is waiting and joins the threads
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;

    void request(const void* tag, const engine::PictureSpec* pic, double scale);
    void requestText(const void* tag, const std::string& text, const engine::TextStyle& style, double boxW,
                     double scale);
    // Checks that the SVG file `svg` parses or, when `svg` is empty, that
    // the emoji of `pic` is in the font (Rasteriser::checkSvg, checkEmoji).
    void requestCheck(const void* tag, const engine::PictureSpec* pic, const std::string& svg);
    // Moves finished results, oldest first, onto `out`. Takes no lock when none is ready.
    void take(std::vector<Done>& out);
    // Jobs asked and not yet taken (waiting, running or finished).
    std::size_t outstanding() const;
    // Blocks until every job asked so far has finished (tests and benchmarks).
    void waitIdle();

private:
    struct Job {
        const void* tag = nullptr;
        const engine::PictureSpec* pic = nullptr;  // null: a text
        double scale = 0;
        std::string text;
        engine::TextStyle style;
        double boxW = 0;
        bool check = false;  // text holds the SVG file to check, if any
    };
    void push(Job job);
    void run();

    Rasteriser& rasteriser_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::deque<Job> checks_;  // taken when jobs_ is empty
    std::vector<Done> done_;
    std::size_t running_ = 0;
    std::size_t outstanding_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Threads for rasterising on this machine: a core is left to the game.
int rasterThreads();

}  // namespace hc::platform::desktop
