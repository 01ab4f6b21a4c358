/*
 * Queues writes for a worker thread, which passes them to the inner store in order. Finished jobs
 * collect in done_ until poll or settle runs their callbacks on the caller's thread. Direct reads
 * and writes first wait for the queue to drain, so they follow what was queued before them.
 */
#include "platform/desktop/background_store.h"

namespace hc::platform::desktop {

BackgroundStore::BackgroundStore(Store& inner) : inner_(inner), worker_([this] { run(); }) {}

// Jobs still queued are written before the join returns, but callbacks not yet delivered by poll
// are dropped.
BackgroundStore::~BackgroundStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void BackgroundStore::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return;  // stopping, and nothing left to write
        Job job = std::move(queued_.front());
        queued_.pop_front();
        // The job is now in neither queue; without this flag waitIdle would return in the middle
        // of the write.
        busy_ = true;
        lock.unlock();
        job.ok = inner_.write(job.store, job.values);
        std::string error = inner_.lastError();
        lock.lock();
        error_ = std::move(error);
        busy_ = false;
        done_.push_back(std::move(job));
        idle_.notify_all();
    }
}

void BackgroundStore::waitIdle(std::unique_lock<std::mutex>& lock) {
    idle_.wait(lock, [this] { return queued_.empty() && !busy_; });
}

std::optional<std::map<std::string, std::string>> BackgroundStore::read(const std::string& store) {
    std::unique_lock lock(mutex_);
    // The lock stays held through the inner call, so the worker cannot start a job meanwhile.
    waitIdle(lock);
    auto values = inner_.read(store);
    error_ = inner_.lastError();
    return values;
}

bool BackgroundStore::write(const std::string& store, const std::map<std::string, std::string>& values) {
    std::unique_lock lock(mutex_);
    waitIdle(lock);
    const bool ok = inner_.write(store, values);
    error_ = inner_.lastError();
    return ok;
}

std::string BackgroundStore::lastError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void BackgroundStore::writeSoon(const std::string& store, const std::map<std::string, std::string>& values,
                                Written written) {
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(Job{store, values, std::move(written)});
    }
    wake_.notify_one();
}

void BackgroundStore::poll() {
    std::deque<Job> done;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but run without it, so a callback may call writeSoon without
        // deadlock.
        done.swap(done_);
    }
    for (auto& job : done)
        if (job.written) job.written(job.ok);
}

void BackgroundStore::settle() {
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
    }
    poll();
}

}  // namespace hc::platform::desktop
