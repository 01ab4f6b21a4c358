#include "platform/headless/headless.h"

#include <nlohmann/json.hpp>

namespace hc::platform {

using nlohmann::json;

ChannelId HeadlessAudio::play(const std::string& name, double volume) {
    log_.add(json{{"sound", name}, {"volume", volume}}.dump());
    auto it = lengths_.find(name);
    const ChannelId ch = next_++;
    playing_[ch] = it == lengths_.end() ? 0.1 : it->second;
    return ch;
}

void HeadlessAudio::setGlobalVolume(double volume) {
    volume_ = volume;
    log_.add(json{{"volume", volume}}.dump());
}

void HeadlessAudio::pollCompletions(double elapsedSeconds) {
    std::vector<ChannelId> ended;
    for (auto& [ch, left] : playing_) {
        left -= elapsedSeconds;
        if (left <= 1e-9) ended.push_back(ch);
    }
    for (ChannelId ch : ended) playing_.erase(ch);
    for (ChannelId ch : ended)
        if (done_) done_(ch);
}

namespace {
// Stored text need not be UTF-8; the event must be printed all the same.
std::string dumped(const nlohmann::ordered_json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }
}  // namespace

std::optional<std::map<std::string, std::string>> RecordingStore::read(const std::string& store) {
    auto values = inner_.read(store);
    if (!values && !inner_.lastError().empty())
        log_.add(dumped(nlohmann::ordered_json{{"store_read", store}, {"ok", false}, {"error", inner_.lastError()}}));
    return values;
}

bool RecordingStore::write(const std::string& store, const std::map<std::string, std::string>& values) {
    json vals = json::object();
    for (const auto& [k, v] : values) {
        // Numbers as numbers, so a driver can compare them.
        try {
            std::size_t used = 0;
            const long n = std::stol(v, &used);
            if (used == v.size()) {
                vals[k] = n;
                continue;
            }
        } catch (...) {
        }
        vals[k] = v;
    }
    // Logged after the write, so that a driver sees whether the progress is safe.
    const bool ok = inner_.write(store, values);
    nlohmann::ordered_json entry{{"store_write", vals}, {"ok", ok}};
    if (!ok) entry["error"] = inner_.lastError();
    if (!inner_.lastNotice().empty()) entry["notice"] = inner_.lastNotice();
    log_.add(dumped(entry));
    return ok;
}

int RecordingHttp::get(const std::string& url, Done done) {
    log_.add(json{{"http_get", url}}.dump());
    return inner_.get(url, [this, url, done = std::move(done)](const HttpResult& r) {
        log_.add(json{{"http_done", url}, {"ok", r.ok}}.dump());
        done(r);
    });
}

void RecordingUrlOpener::open(const std::string& url) { log_.add(json{{"open_url", url}}.dump()); }

}  // namespace hc::platform
