#include "platform/web/browser/web_platform.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/file_store.h"
#include "platform/web/browser/glue.h"
#include "platform/web/device_facts.h"
#include "platform/web/store_copies.h"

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
    const std::string key = storageKey(store);
    // Read whatever its size: the text is in memory already, and reading it
    // as nothing would let the next clear write a lower progress over it.
    char* localText = hc_store_read(key.c_str());
    char* copyText = hc_store_copy_read(key.c_str());
    if (!localText && !copyText) return std::nullopt;  // a first visit, or storage refused
    const bool hadLocal = localText != nullptr, hadCopy = copyText != nullptr;
    const StoreValues local = readStoreCopy(take(localText)), copy = readStoreCopy(take(copyText));
    StoreValues both = joinStoreCopies(local, copy);
    if (const auto text = storeText(both)) {
        if (!hadLocal || local != both) {
            std::unique_ptr<char, FreeDeleter> why(hc_store_write(key.c_str(), text->c_str()));
            if (!why) restored_ = true;
        }
        if (!hadCopy || copy != both) hc_store_copy_write(key.c_str(), text->c_str());
    }
    return both;
}

bool WebStore::write(const std::string& store, const std::map<std::string, std::string>& values) {
    error_.clear();
    ++writes_;
    const auto text = storeText(values);
    if (!safeStoreName(store) || !text) {
        error_ = "'" + store + "' cannot be stored";
        return false;
    }
    // Asked at the first clear, not at boot: browsers grant it to a site the
    // player has used, and some ask the player.
    if (!asked_) {
        asked_ = true;
        hc_store_persist();
    }
    const std::string key = storageKey(store);
    hc_store_copy_write(key.c_str(), text->c_str());
    if (char* why = hc_store_write(key.c_str(), text->c_str())) {
        ++refusals_;
        error_ = "the browser refused to store '" + store + "' (" + take(why) + ": storage full or turned off)";
        std::fprintf(stderr,
                     "hungry-critter: the progress could not be saved: %s (it is kept and saved at the next clear "
                     "or when the page is hidden)\n",
                     error_.c_str());
        hc_store_notice(english_ ? "Your progress could not be saved\nThe game tries again at the next clear"
                                 : "きろくを ほぞんできませんでした\nつぎの クリアで もういちど ほぞんします",
                        1);
        refused_ = true;
        return false;
    }
    if (refused_) {
        refused_ = false;
        hc_store_notice(english_ ? "Your progress is saved" : "きろくを ほぞんしました", 0);
    }
    return true;
}

std::string WebStore::stateJson() const {
    auto j = nlohmann::json::parse(take(hc_store_state()), nullptr, false);
    if (!j.is_object()) j = nlohmann::json::object();
    j["writes"] = writes_;
    j["refused"] = refusals_;
    j["refused_last"] = refused_;
    j["restored"] = restored_;
    j["error"] = error_;
    return j.dump();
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
