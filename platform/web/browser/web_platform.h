// The platform's services in a browser: Web Audio, localStorage, fetch, new
// tabs and what the browser says about the device. Completions that the page
// reports (a sound ended, a fetch finished) wait in a queue until the game
// loop polls, so the game hears them between frames like on the desktop.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace hc::platform::web {

class WebAudio : public Audio {
public:
    WebAudio();
    ChannelId play(const std::string& name, double volume) override;
    void setGlobalVolume(double volume) override;
    double globalVolume() const override { return volume_; }
    void setAmbientMode() override;
    void setCompletionHandler(std::function<void(ChannelId)> handler) override { done_ = std::move(handler); }
    void pollCompletions(double elapsedSeconds) override;
    // From the page: the channel played to its end.
    void ended(ChannelId channel) { ended_.push_back(channel); }

private:
    std::function<void(ChannelId)> done_;
    std::vector<ChannelId> ended_, delivering_;
    double volume_ = 1;
};

// Each store twice, holding the desktop file's text: a localStorage entry,
// written at once, and a copy in IndexedDB, written as the browser gets to
// it. A read joins the two (the higher progress wins) and puts back what
// one of them lost. A write that localStorage refuses fails and is said on
// screen; the first write asks the browser to keep the site's storage.
class WebStore : public Store {
public:
    std::optional<std::map<std::string, std::string>> read(const std::string& store) override;
    bool write(const std::string& store, const std::map<std::string, std::string>& values) override;
    std::string lastError() const override { return error_; }
    // The text set of the player's messages.
    void useEnglishTexts(bool english) { english_ = english; }
    // How safely the progress is kept, as JSON, for the page's checks.
    std::string stateJson() const;

private:
    std::string error_;
    bool english_ = false;
    bool asked_ = false;     // the browser was asked to keep the storage
    bool refused_ = false;   // the last write was refused, and the player told
    bool restored_ = false;  // a read put back what one copy had lost
    long writes_ = 0, refusals_ = 0;
};

struct WebHttpOptions {
    double headersTimeoutSeconds = 5;  // the browser has no connect timeout: the answer's head stands in
    double totalTimeoutSeconds = 10;
    std::size_t maxBodyBytes = 64 * 1024;
};

// fetch(), HTTPS only. A redirect away from HTTPS, a body over the cap or a
// timeout fails the request.
class WebHttp : public Http {
public:
    explicit WebHttp(WebHttpOptions options = {}) : options_(options) {}
    int get(const std::string& url, Done done) override;
    void cancel(int id) override;
    void poll() override;
    // The page cannot block: waiting is polling.
    void wait(double) override { poll(); }
    bool busy() const override { return !pending_.empty() || !finished_.empty(); }
    // From the page: request `id` is over.
    void finished(int id, HttpResult result);

private:
    WebHttpOptions options_;
    int nextId_ = 1;
    std::map<int, Done> pending_;
    std::deque<std::pair<Done, HttpResult>> finished_;
};

class WebUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};

// The manufacturer from the user agent, the language from the browser's
// first preferred language.
class WebDevice : public Device {
public:
    WebDevice();
    std::string manufacturer() const override { return manufacturer_; }
    std::string language() const override { return language_; }

private:
    std::string manufacturer_, language_;
};

}  // namespace hc::platform::web
