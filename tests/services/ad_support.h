// Shared by the ad tests: one local HTTPS server for the whole test binary,
// configuration files served under fresh base addresses, and games whose ad
// configuration host is that server.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/game_fixture.h"
#include "tests/support/https_fixture.h"

namespace hc::test::ads {

using nlohmann::json;

inline constexpr const char* kAndroidPath = "/pelk/games/ruverir/iphonesite/r509/and/adselect.txt";
inline constexpr const char* kIosPath = "/pelk/games/ruverir/iphonesite/r509/ios/adselect.txt";

// Every key the game reads, with values that tell the languages apart.
inline const std::string kFullConfig =
    "admob_id=ca-app-pub-1111%2F2222&admobid_inter=ca-app-pub-1111%2F3333&admob_test=true"
    "&ad1name_jp=%E3%81%B2%E3%81%BE&ad1name_en=Free+games"
    "&hint_url_jp=https%3A%2F%2Fwww.example.com%2Fjp%2F&hint_url_en=https%3A%2F%2Fwww.example.com%2Fen%2F";

// Made on first use (the certificate is the slow part), gone at exit.
inline HttpsServer& server() {
    static HttpsServer s;
    return s;
}

// Serves `body` as both platforms' files under a base address of their own.
inline std::string serveConfig(std::string_view body) {
    static int n = 0;
    const std::string base = "/cfg" + std::to_string(++n);
    server().writeFile(base + kAndroidPath, body);
    server().writeFile(base + kIosPath, body);
    return server().url(base);
}

// A base address where nothing listens: a port that was free a moment ago.
inline std::string deadHost() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(s);
        throw std::runtime_error("cannot find a free port");
    }
    close(s);
    return "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

// A game on `platform` that trusts the test server, with short timeouts,
// fetching its configuration from `host`.
inline std::unique_ptr<GameFixture> adGame(const std::string& platform, const std::string& lang,
                                           const std::string& host) {
    platform::CurlHttpOptions o;
    o.caFile = server().caFile();
    o.connectTimeoutSeconds = 1;
    o.totalTimeoutSeconds = 1;
    auto f = std::make_unique<GameFixture>(platform, lang, "", o);
    f->game->context().settings.ad_config_host = host;
    return f;
}

inline std::vector<json> parse(const std::vector<std::string>& events) {
    std::vector<json> out;
    for (const auto& e : events) out.push_back(json::parse(e));
    return out;
}

// The shipped settings with the ad configuration on `host`, written into
// `dir`; returns the file's path, for --settings.
inline std::string writeSettings(const TempDir& dir, const std::string& host) {
    std::ifstream in(std::string(HC_ASSET_DIR) + "/settings.json");
    json s = json::parse(in);
    s["ad_config_host"] = host;
    const std::string path = (dir.path() / "settings.json").string();
    std::ofstream(path) << s.dump(2);
    return path;
}

// The headless options that play on `platform` against `host`.
inline std::vector<std::string> headlessArgs(const TempDir& dir, const std::string& platform,
                                             const std::string& host) {
    return {"--platform", platform, "--lang", "en", "--settings", writeSettings(dir, host),
            "--ca-file", server().caFile()};
}

// The calls into the ad service, in order.
inline std::vector<json> adCalls(const std::vector<json>& events) {
    std::vector<json> out;
    for (const auto& e : events)
        if (e.contains("ad")) out.push_back(e);
    return out;
}

// The addresses requested, in order.
inline std::vector<std::string> httpGets(const std::vector<json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.contains("http_get")) out.push_back(e["http_get"]);
    return out;
}

// The completions, as their "ok", in order.
inline std::vector<bool> httpDone(const std::vector<json>& events) {
    std::vector<bool> out;
    for (const auto& e : events)
        if (e.contains("http_done")) out.push_back(e["ok"]);
    return out;
}

// What the Android set-up asks of the ad service, test switch off.
inline std::vector<json> androidSetUp(const std::string& id) {
    return {json{{"ad", "init"}, {"id", id}},
            json{{"ad", "showBanner"}, {"type", "IAB_MRECT"}, {"h", "center"}, {"v", "center"}},
            json{{"ad", "setVisible"}, {"visible", false}}};
}

// Delivers the outstanding fetch, as headless `sync` does.
inline void sync(GameFixture& f, double seconds = 5) { f.http.wait(seconds); }

// Title, start, stage-select, then a press on stage button n.
inline void chooseStage(GameFixture& f, int n) {
    f.tap("r509/start_cl");
    f.tick();
    f.tap("r509/n_" + std::to_string(n));
}

}  // namespace hc::test::ads
