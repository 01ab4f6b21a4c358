// The headless set: no window, no sound device. Fakes stand in where no
// device exists and record what the game asked, for the `events` command;
// the store and HTTP stay real and are only watched.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace hc::platform {

// Plays nothing but keeps time: each sound "plays" for its length in game
// time, so the music loop can be followed frame by frame.
class HeadlessAudio : public Audio {
public:
    HeadlessAudio(EventLog& log, std::map<std::string, double> lengths)
        : log_(log), lengths_(std::move(lengths)) {}
    ChannelId play(const std::string& name, double volume) override;
    void setGlobalVolume(double volume) override;
    double globalVolume() const override { return volume_; }
    void setAmbientMode() override { ambient_ = true; }
    void setCompletionHandler(std::function<void(ChannelId)> handler) override { done_ = std::move(handler); }
    void pollCompletions(double elapsedSeconds) override;
    bool ambient() const { return ambient_; }
    int playingCount() const { return static_cast<int>(playing_.size()); }

private:
    EventLog& log_;
    std::map<std::string, double> lengths_;
    std::function<void(ChannelId)> done_;
    double volume_ = 1;
    bool ambient_ = false;
    ChannelId next_ = 1;
    std::map<ChannelId, double> playing_;  // channel -> seconds left
};

class RecordingStore : public Store {
public:
    RecordingStore(EventLog& log, Store& inner) : log_(log), inner_(inner) {}
    // A read that fails (not a missing store) is logged with its cause.
    std::optional<std::map<std::string, std::string>> read(const std::string& store) override;
    bool write(const std::string& store, const std::map<std::string, std::string>& values) override;
    std::string lastError() const override { return inner_.lastError(); }
    std::string lastNotice() const override { return inner_.lastNotice(); }

private:
    EventLog& log_;
    Store& inner_;
};

// Progress kept for this run only (headless play without a data folder).
class MemoryStore : public Store {
public:
    std::optional<std::map<std::string, std::string>> read(const std::string& store) override {
        auto it = stores_.find(store);
        if (it == stores_.end()) return std::nullopt;
        return it->second;
    }
    bool write(const std::string& store, const std::map<std::string, std::string>& values) override {
        stores_[store] = values;
        return true;
    }

private:
    std::map<std::string, std::map<std::string, std::string>> stores_;
};

class RecordingHttp : public Http {
public:
    RecordingHttp(EventLog& log, Http& inner) : log_(log), inner_(inner) {}
    int get(const std::string& url, Done done) override;
    void cancel(int id) override { inner_.cancel(id); }
    void poll() override { inner_.poll(); }
    void wait(double seconds) override { inner_.wait(seconds); }
    bool busy() const override { return inner_.busy(); }

private:
    EventLog& log_;
    Http& inner_;
};

// A network that never answers: every request stays on its way until it is
// cancelled (random play and fuzzing, which must not wait on the world).
class OfflineHttp : public Http {
public:
    int get(const std::string&, Done) override {
        ++open_;
        return next_++;
    }
    void cancel(int) override {
        if (open_) --open_;
    }
    void poll() override {}
    void wait(double) override {}
    bool busy() const override { return open_ > 0; }

private:
    int next_ = 1;
    int open_ = 0;
};

class RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(EventLog& log) : log_(log) {}
    void open(const std::string& url) override;

private:
    EventLog& log_;
};

class FixedDevice : public Device {
public:
    FixedDevice(std::string manufacturer, std::string language)
        : manufacturer_(std::move(manufacturer)), language_(std::move(language)) {}
    std::string manufacturer() const override { return manufacturer_; }
    std::string language() const override { return language_; }

private:
    std::string manufacturer_, language_;
};

}  // namespace hc::platform
