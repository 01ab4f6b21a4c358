#include "platform/desktop/raster_worker.h"

#include <algorithm>
#include <exception>

namespace hc::platform::desktop {

RasterWorker::RasterWorker(Rasteriser& rasteriser, int threads) : rasteriser_(rasteriser) {
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { run(); });
}

RasterWorker::~RasterWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
        checks_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void RasterWorker::push(Job job) {
    {
        std::lock_guard lock(mutex_);
        (job.check ? checks_ : jobs_).push_back(std::move(job));
        ++outstanding_;
    }
    wake_.notify_one();
}

void RasterWorker::request(const void* tag, const engine::PictureSpec* pic, double scale) {
    Job job;
    job.tag = tag;
    job.pic = pic;
    job.scale = scale;
    push(std::move(job));
}

void RasterWorker::requestText(const void* tag, const std::string& text, const engine::TextStyle& style,
                               double boxW, double scale) {
    Job job;
    job.tag = tag;
    job.scale = scale;
    job.text = text;
    job.style = style;
    job.boxW = boxW;
    push(std::move(job));
}

void RasterWorker::requestCheck(const void* tag, const engine::PictureSpec* pic, const std::string& svg) {
    Job job;
    job.tag = tag;
    job.pic = pic;
    job.text = svg;
    job.check = true;
    push(std::move(job));
}

void RasterWorker::take(std::vector<Done>& out) {
    std::lock_guard lock(mutex_);
    if (done_.empty()) return;
    outstanding_ -= done_.size();
    for (auto& d : done_) out.push_back(std::move(d));
    done_.clear();
}

std::size_t RasterWorker::outstanding() const {
    std::lock_guard lock(mutex_);
    return outstanding_;
}

void RasterWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && checks_.empty() && running_ == 0; });
}

void RasterWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty() || !checks_.empty(); });
        if (stop_) return;
        std::deque<Job>& from = jobs_.empty() ? checks_ : jobs_;
        Job job = std::move(from.front());
        from.pop_front();
        ++running_;
        lock.unlock();
        Done d;
        d.tag = job.tag;
        d.pic = job.pic;
        d.scale = job.scale;
        d.check = job.check;
        try {
            if (job.check) {
                if (!job.text.empty()) rasteriser_.checkSvg(job.text);
                else if (job.pic) rasteriser_.checkEmoji(*job.pic);
            } else if (job.pic) {
                d.raster = rasteriser_.picture(*job.pic, job.scale);
            } else {
                d.raster = rasteriser_.text(job.text, job.style, job.boxW, job.scale);
                d.text = std::move(job.text);
                d.style = job.style;
                d.boxW = job.boxW;
            }
        } catch (const std::exception& e) {
            d.error = e.what();
            if (d.error.empty()) d.error = "cannot be made";
        }
        lock.lock();
        --running_;
        done_.push_back(std::move(d));
        if (jobs_.empty() && checks_.empty() && running_ == 0) idle_.notify_all();
    }
}

int rasterThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // More threads than pictures in a stage buy nothing; three make a stage
    // in about a third of the time.
    return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u));
}

}  // namespace hc::platform::desktop
