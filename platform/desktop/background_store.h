// A store whose slow writes (the fsync of the progress file) happen on a
// thread of their own, so a clear never stalls a frame. Reads and plain
// writes wait for the writes before them, so the file is never read stale.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/platform.h"

namespace hc::platform::desktop {

class BackgroundStore : public Store {
public:
    explicit BackgroundStore(Store& inner);
    // Finishes the writes started; their `written` calls are dropped, since
    // whoever asked may be gone.
    ~BackgroundStore() override;

    std::optional<std::map<std::string, std::string>> read(const std::string& store) override;
    bool write(const std::string& store, const std::map<std::string, std::string>& values) override;
    std::string lastError() const override;
    void writeSoon(const std::string& store, const std::map<std::string, std::string>& values,
                   Written written) override;
    void poll() override;
    void settle() override;

private:
    struct Job {
        std::string store;
        std::map<std::string, std::string> values;
        Written written;
        bool ok = false;
    };
    Store& inner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queued_, done_;
    bool busy_ = false, stopping_ = false;
    std::string error_;
    std::thread worker_;

    void run();
    void waitIdle(std::unique_lock<std::mutex>& lock);
};

}  // namespace hc::platform::desktop
