// The real HTTP client: libcurl's multi interface, driven from the game loop.
// Nothing runs on another thread; every `done` runs from poll() or wait().
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace hc::platform {

struct CurlHttpOptions {
    double connectTimeoutSeconds = 5;
    double totalTimeoutSeconds = 10;   // for the whole transfer, connect included
    std::size_t maxBodyBytes = 64 * 1024;
    std::string caFile;                // trust only this PEM file; empty: the system's store
    std::string userAgent = "HungryCritter/0.1";
};

// HTTPS only, redirects included, with the peer's certificate and host name
// checked. A body over maxBodyBytes fails the request. Requests still under
// way when the client is destroyed are dropped without their `done`.
class CurlHttp : public Http {
public:
    explicit CurlHttp(CurlHttpOptions options = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    int get(const std::string& url, Done done) override;
    void cancel(int id) override;
    void poll() override;
    void wait(double seconds) override;
    bool busy() const override;

private:
    struct Transfer;
    struct Finished {
        std::uint64_t seq;
        int id;  // 0 for a request refused at once
        Done done;
        HttpResult result;
    };

    // Sets up the transfer; the message says why when it cannot be.
    bool start(Transfer& t, const std::string& url, std::string& error);
    void collect();
    void deliver();
    void finish(int id, Done done, HttpResult result);

    CurlHttpOptions options_;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    int nextId_ = 1;
    std::uint64_t nextSeq_ = 0;
    std::map<int, std::unique_ptr<Transfer>> running_;
    std::deque<Finished> finished_;  // in the order they finished, awaiting delivery
};

}  // namespace hc::platform
