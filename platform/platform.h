// What the game needs from the device. The game logic talks only to these
// interfaces; app/ wires in the desktop (SDL2, libcurl, files) or the
// headless set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw.h"

namespace hc::platform {

// Sound assets are addressed by name ("Bgm01", "SeClick", "ItemGet").
// A channel id names one playing instance; it is never reused while playing.
using ChannelId = int;

class Audio {
public:
    virtual ~Audio() = default;
    // Starts `name` once from its beginning at the given channel volume (0..1).
    // Returns the channel, or -1 when nothing could be played.
    virtual ChannelId play(const std::string& name, double volume) = 0;
    // Volume over everything, including what is already playing.
    virtual void setGlobalVolume(double volume) = 0;
    virtual double globalVolume() const = 0;
    // Ambient category: mixes with other apps' sound, silenced by the mute switch.
    virtual void setAmbientMode() = 0;
    // Called on the game thread (from pollCompletions) when a channel ends.
    virtual void setCompletionHandler(std::function<void(ChannelId)> handler) = 0;
    // Delivers completions that arrived since the last call, on the caller's thread.
    // `elapsedSeconds` is the game time that passed (the headless set plays on it).
    virtual void pollCompletions(double elapsedSeconds) = 0;
};

// A named store of key=value pairs that outlives the run.
class Store {
public:
    virtual ~Store() = default;
    // Missing, corrupt or unreadable reads as nothing.
    virtual std::optional<std::map<std::string, std::string>> read(const std::string& store) = 0;
    // Durable on return when true.
    virtual bool write(const std::string& store, const std::map<std::string, std::string>& values) = 0;
    // Why the last read or write failed, for the player and for tests; empty
    // after a success or a missing store.
    virtual std::string lastError() const { return {}; }
    // What the last call did that the player should know of, whether or not
    // it succeeded (an unreadable file kept aside before a save); empty otherwise.
    virtual std::string lastNotice() const { return {}; }

    // Starts a write without waiting for the disk: `written(ok)` runs once the
    // values are durable (or the write failed), from poll() on the game thread.
    // A store that writes fast writes at once and calls it before returning.
    using Written = std::function<void(bool ok)>;
    virtual void writeSoon(const std::string& store, const std::map<std::string, std::string>& values,
                           Written written) {
        written(write(store, values));
    }
    // Delivers the writes that finished since the last call.
    virtual void poll() {}
    // Waits for every write started, then delivers them.
    virtual void settle() { poll(); }
};

struct HttpResult {
    bool ok = false;         // a 2xx answer whose whole body arrived within the limits
    long status = 0;         // HTTP status, 0 when none arrived
    std::string body;
    std::string error;       // why it failed, for tests and debugging only
};

class Http {
public:
    virtual ~Http() = default;
    using Done = std::function<void(const HttpResult&)>;
    // Starts a GET; `done` runs later from poll(), on the game thread, exactly once.
    // Returns a request id (> 0), or 0 when the request was refused at once
    // (then `done` still runs, from the next poll()).
    virtual int get(const std::string& url, Done done) = 0;
    // Drops a request; its `done` never runs.
    virtual void cancel(int id) = 0;
    // Moves transfers on without blocking and delivers finished ones.
    virtual void poll() = 0;
    // Waits up to `seconds` of real time for outstanding requests, delivering them.
    virtual void wait(double seconds) = 0;
    virtual bool busy() const = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual std::string manufacturer() const = 0;
    virtual std::string language() const = 0;
};

enum class BannerType { MediumRectangle, SmartBanner };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class AdService {
public:
    virtual ~AdService() = default;
    virtual void init(const std::string& adUnitId) = 0;
    virtual std::vector<std::string> testDeviceIds() = 0;
    virtual void enableTestDevices(const std::vector<std::string>& ids) = 0;
    virtual void onAdReceived(std::function<void()> handler) = 0;
    virtual void onAdFailed(std::function<void()> handler) = 0;
    virtual void showBanner(BannerType type, HAlign h, VAlign v) = 0;
    virtual void setVisible(bool visible) = 0;
};

// Lets the game say which stage it will soon show, so that a renderer can
// make that stage's pictures ahead of need. A hint only: what is drawn never
// depends on it.
class PictureHints {
public:
    virtual ~PictureHints() = default;
    // Stage `stage` (1..30) is likely to be played next.
    virtual void stageSoon(int stage) = 0;
};

// The pictures a renderer keeps made: asked for ahead of need, let go when
// the part of the game that shows them is left behind.
class PictureCache {
public:
    virtual ~PictureCache() = default;
    // Pictures wanted soon, in the order given, unless made or on their way.
    virtual void prefetch(const std::vector<const engine::PictureSpec*>& pictures) = 0;
    // Lets go of what `drop` holds that no picture of `keep` shares; those
    // still on screen go as soon as a frame no longer draws them.
    virtual void release(const std::vector<const engine::PictureSpec*>& drop,
                         const std::vector<const engine::PictureSpec*>& keep) = 0;
};

// Records what the game asked of the platform, for headless `events`.
// Each entry is one line of JSON. It keeps the newest `limit` entries; when
// older ones were dropped, take() starts with {"dropped":N}.
class EventLog {
public:
    static constexpr std::size_t kDefaultLimit = 10'000;
    explicit EventLog(std::size_t limit = kDefaultLimit) : limit_(limit ? limit : 1) {}
    void add(std::string json) {
        if (entries_.size() == limit_) {
            entries_.pop_front();
            ++dropped_;
        }
        entries_.push_back(std::move(json));
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.reserve(entries_.size() + 1);
        if (dropped_) out.push_back("{\"dropped\":" + std::to_string(dropped_) + "}");
        for (auto& e : entries_) out.push_back(std::move(e));
        entries_.clear();
        dropped_ = 0;
        return out;
    }
    const std::deque<std::string>& peek() const { return entries_; }
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t limit_;
    std::deque<std::string> entries_;
    std::size_t dropped_ = 0;
};

}  // namespace hc::platform
