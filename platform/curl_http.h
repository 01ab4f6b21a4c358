// The real HTTP client: libcurl's multi interface, driven from the game loop.
// Every transfer moves and every `done` runs from poll() or wait(). libcurl
// itself (with its TLS chain, a few dozen libraries) is not linked: it is
// loaded on a thread of its own, so that the game's start does not wait for
// it; requests made meanwhile start at the first poll once it is in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace hc::platform {

struct CurlHttpOptions {
    double connectTimeoutSeconds = 5;
    double totalTimeoutSeconds = 10;   // for the whole transfer, connect included
    std::size_t maxBodyBytes = 64 * 1024;
    std::string caFile;                // trust only this PEM file; empty: the system's store
    std::string userAgent = "HungryCritter/0.1";
    std::string library = "libcurl.so.4";
    // false: requests wait for load() (or wait()) to load the library, so
    // that a window can put it off until its first frame is up.
    bool loadAtFirstRequest = true;
};

// HTTPS only, redirects included, with the peer's certificate and host name
// checked. A body over maxBodyBytes fails the request. Requests still under
// way when the client is destroyed are dropped without their `done`. When
// the library cannot be loaded, every request fails with the loader's reason
// (told once on standard error as well).
class CurlHttp : public Http {
public:
    explicit CurlHttp(CurlHttpOptions options = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    // Starts loading libcurl on a thread, once.
    void load();

    int get(const std::string& url, Done done) override;
    void cancel(int id) override;
    void poll() override;
    void wait(double seconds) override;
    bool busy() const override;

    struct Api;  // libcurl's functions, looked up once per process

private:
    struct Transfer;
    struct Loaded {
        const Api* api = nullptr;
        void* multi = nullptr;
        std::string error;
    };
    struct Waiting {
        int id;
        std::string url;
        Done done;
    };
    struct Finished {
        std::uint64_t seq;
        int id;  // 0 for a request refused at once
        Done done;
        HttpResult result;
    };

    // Sets up the transfer; the message says why when it cannot be.
    bool start(Transfer& t, const std::string& url, std::string& error);
    // Starts or fails the requests that waited for the library, once it is in.
    void settle();
    int takeId();
    void collect();
    void deliver();
    void finish(int id, Done done, HttpResult result);

    CurlHttpOptions options_;
    std::future<Loaded> loading_;  // from load() until settle()
    bool loadStarted_ = false;
    const Api* api_ = nullptr;
    std::string loadError_;        // the library could not be loaded
    std::vector<Waiting> waiting_; // made while it loaded
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    int nextId_ = 1;
    std::uint64_t nextSeq_ = 0;
    std::map<int, std::unique_ptr<Transfer>> running_;
    std::deque<Finished> finished_;  // in the order they finished, awaiting delivery
};

}  // namespace hc::platform
