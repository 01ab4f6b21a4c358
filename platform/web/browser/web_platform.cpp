#include "platform/web/browser/web_platform.h"

#include <cstdlib>
#include <memory>

#include "platform/file_store.h"
#include "platform/web/browser/glue.h"
#include "platform/web/device_facts.h"

namespace hc::platform::web {

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

std::string take(char* s) {
    std::unique_ptr<char, FreeDeleter> owned(s);
    return s ? std::string(s) : std::string();
}

// localStorage is shared by everything on the origin: keep the game's keys apart.
std::string storageKey(const std::string& store) { return "hungry-critter/" + store; }

}  // namespace

WebAudio::WebAudio() { hc_audio_init(); }

ChannelId WebAudio::play(const std::string& name, double volume) { return hc_audio_play(name.c_str(), volume); }

void WebAudio::setGlobalVolume(double volume) {
    volume_ = volume;
    hc_audio_volume(volume);
}

void WebAudio::setAmbientMode() { hc_audio_ambient(); }

void WebAudio::pollCompletions(double) {
    // A handler may start a sound whose end lands in the queue again.
    delivering_.swap(ended_);
    for (ChannelId ch : delivering_)
        if (done_) done_(ch);
    delivering_.clear();
}

std::optional<std::map<std::string, std::string>> WebStore::read(const std::string& store) {
    error_.clear();
    if (!safeStoreName(store)) {
        error_ = "'" + store + "' is not a store name";
        return std::nullopt;
    }
    char* text = hc_store_read(storageKey(store).c_str());
    if (!text) return std::nullopt;  // a first visit, or storage refused
    std::string data = take(text);
    if (data.size() > kMaxStoreFileBytes) {
        error_ = "the stored progress is larger than " + std::to_string(kMaxStoreFileBytes) + " bytes";
        return std::nullopt;
    }
    return parseStoreText(data);
}

bool WebStore::write(const std::string& store, const std::map<std::string, std::string>& values) {
    error_.clear();
    const auto text = storeText(values);
    if (!safeStoreName(store) || !text) {
        error_ = "'" + store + "' cannot be stored";
        return false;
    }
    if (hc_store_write(storageKey(store).c_str(), text->c_str()) != 1) {
        error_ = "the browser refused to store '" + store + "' (storage full or disabled)";
        return false;
    }
    return true;
}

int WebHttp::get(const std::string& url, Done done) {
    if (!fetchableUrl(url)) {
        HttpResult r;
        r.error = "not an https address";
        finished_.emplace_back(std::move(done), std::move(r));
        return 0;
    }
    const int id = nextId_++;
    pending_.emplace(id, std::move(done));
    hc_http_get(id, url.c_str(), options_.headersTimeoutSeconds * 1000, options_.totalTimeoutSeconds * 1000,
                static_cast<double>(options_.maxBodyBytes));
    return id;
}

void WebHttp::cancel(int id) {
    if (pending_.erase(id)) hc_http_cancel(id);
}

void WebHttp::finished(int id, HttpResult result) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // cancelled meanwhile
    finished_.emplace_back(std::move(it->second), std::move(result));
    pending_.erase(it);
}

void WebHttp::poll() {
    while (!finished_.empty()) {
        auto [done, result] = std::move(finished_.front());
        finished_.pop_front();
        if (done) done(result);
    }
}

void WebUrlOpener::open(const std::string& url) {
    if (openableUrl(url)) hc_open_url(url.c_str());
}

WebDevice::WebDevice()
    : manufacturer_(manufacturerFromUserAgent(take(hc_user_agent()), hc_max_touch_points())),
      language_(languageFromTag(take(hc_language_tag()))) {}

}  // namespace hc::platform::web
