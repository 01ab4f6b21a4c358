// The progress write leaves the frame: a clear returns before the disk has
// the file, the answer comes on a later frame, and nothing is read stale.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/desktop/background_store.h"
#include "shell/progress.h"

namespace hc::test {
namespace {

using Values = std::map<std::string, std::string>;

// A disk that holds each write until the test lets it through.
class SlowDisk : public platform::Store {
public:
    int writes = 0;

    std::optional<Values> read(const std::string& store) override {
        std::lock_guard lock(mutex_);
        auto it = stores_.find(store);
        if (it == stores_.end()) return std::nullopt;
        return it->second;
    }
    bool write(const std::string& store, const Values& values) override {
        std::unique_lock lock(mutex_);
        open_.wait(lock, [this] { return gates_ > 0; });
        --gates_;
        ++writes;
        if (failing > 0) {
            --failing;
            error_ = "disk full";
            return false;
        }
        error_.clear();
        stores_[store] = values;
        return true;
    }
    std::string lastError() const override {
        std::lock_guard lock(mutex_);
        return error_;
    }
    // The next `n` writes fail.
    void failNext(int n) {
        std::lock_guard lock(mutex_);
        failing = n;
    }
    // Lets `n` writes through.
    void let(int n) {
        {
            std::lock_guard lock(mutex_);
            gates_ += n;
        }
        open_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable open_;
    int gates_ = 0;
    int failing = 0;
    std::map<std::string, Values> stores_;
    std::string error_;
};

TEST(BackgroundStore, AWriteReturnsAtOnceAndIsToldOnALaterPoll) {
    SlowDisk disk;
    platform::desktop::BackgroundStore store(disk);
    int told = 0;
    bool ok = false;
    store.writeSoon("r509save", {{"clear_stage", "3"}}, [&](bool o) {
        ++told;
        ok = o;
    });
    store.poll();
    EXPECT_EQ(told, 0) << "the disk has not taken it yet";

    disk.let(1);
    // A read waits for the write before it, so it never sees the old file.
    auto read = store.read("r509save");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at("clear_stage"), "3");
    EXPECT_EQ(told, 0) << "answers come from poll() only, on the game thread";
    store.poll();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(ok);
    store.poll();
    EXPECT_EQ(told, 1) << "told exactly once";
}

TEST(BackgroundStore, AFailedWriteIsToldWithItsReason) {
    SlowDisk disk;
    disk.failNext(1);
    disk.let(1);
    platform::desktop::BackgroundStore store(disk);
    bool told = false, ok = true;
    store.writeSoon("r509save", {{"clear_stage", "3"}}, [&](bool o) {
        told = true;
        ok = o;
    });
    store.settle();
    EXPECT_TRUE(told);
    EXPECT_FALSE(ok);
    EXPECT_EQ(store.lastError(), "disk full");
}

TEST(BackgroundStore, WritesStillQueuedAtTheEndReachTheDisk) {
    SlowDisk disk;
    disk.let(2);
    {
        platform::desktop::BackgroundStore store(disk);
        store.writeSoon("r509save", {{"clear_stage", "4"}}, [](bool) {});
        store.writeSoon("r509save", {{"clear_stage", "5"}}, [](bool) {});
    }
    EXPECT_EQ(disk.writes, 2);
    EXPECT_EQ(disk.read("r509save")->at("clear_stage"), "5");
}

TEST(BackgroundStore, ProgressIsUnsavedUntilTheDiskHasItAndAFailureIsRetriedAtExit) {
    SlowDisk disk;
    platform::desktop::BackgroundStore store(disk);
    shell::Progress progress(store, 30);

    disk.failNext(1);
    progress.cleared(3);
    EXPECT_EQ(progress.clear_stage, 3) << "raised in the frame of the clear";
    EXPECT_TRUE(progress.unsaved());
    disk.let(1);
    store.settle();
    EXPECT_TRUE(progress.unsaved()) << "the disk refused it";

    // The next clear writes again, and the higher value lands.
    progress.cleared(4);
    disk.let(1);
    store.settle();
    EXPECT_FALSE(progress.unsaved());
    EXPECT_EQ(disk.read("r509save")->at("clear_stage"), "4");

    // At exit the write under way is waited for; it fails, and the retry lands.
    disk.failNext(1);
    progress.cleared(5);
    disk.let(2);
    progress.flush();
    EXPECT_EQ(disk.writes, 4);
    EXPECT_FALSE(progress.unsaved());
    EXPECT_EQ(disk.read("r509save")->at("clear_stage"), "5");
}

}  // namespace
}  // namespace hc::test
