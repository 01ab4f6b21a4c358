#include "platform/curl_http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <iostream>
#include <mutex>
#include <type_traits>
#include <utility>

// 7.87 added a proper error return for write callbacks; before it, a short
// count was the only way to stop a transfer.
#ifndef CURL_WRITEFUNC_ERROR
#define CURL_WRITEFUNC_ERROR 0
#endif

namespace hc::platform {

struct CurlHttp::Api {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
};

struct CurlHttp::Transfer {
    const Api* api = nullptr;
    int id = 0;
    CURL* easy = nullptr;
    Done done;
    std::string body;
    std::size_t maxBody = 0;
    bool tooBig = false;
    char error[CURL_ERROR_SIZE] = {};

    // The host may send a body of unannounced length: stop it here, the size
    // option alone only catches a declared Content-Length.
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (n > t->maxBody - t->body.size()) {
            t->tooBig = true;
            return CURL_WRITEFUNC_ERROR;
        }
        t->body.append(data, n);
        return n;
    }

    ~Transfer() {
        if (easy) api->easy_cleanup(easy);
    }
};

namespace {

// Looks libcurl's functions up, once per library name for the process. The
// library stays loaded to the end: OpenSSL below it keeps exit handlers.
const CurlHttp::Api* loadApi(const std::string& library, std::string& error) {
    static std::mutex lock;
    static std::map<std::string, CurlHttp::Api> loaded;
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = loaded.find(library); it != loaded.end()) return &it->second;
    // Bound now, here, so that no call on the game thread stops to bind.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "libcurl could not be loaded: " + std::string(why ? why : library);
        return nullptr;
    }
    CurlHttp::Api api{};
    bool complete = true;
    auto find = [&](auto& fn, const char* name) {
        void* sym = dlsym(handle, name);
        if (!sym && complete) {
            complete = false;
            error = library + " has no " + name + ": libcurl 7.66 or newer is needed";
        }
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(sym);
    };
    find(api.global_init, "curl_global_init");
    find(api.global_cleanup, "curl_global_cleanup");
    find(api.easy_init, "curl_easy_init");
    find(api.easy_cleanup, "curl_easy_cleanup");
    find(api.easy_setopt, "curl_easy_setopt");
    find(api.easy_getinfo, "curl_easy_getinfo");
    find(api.easy_strerror, "curl_easy_strerror");
    find(api.multi_init, "curl_multi_init");
    find(api.multi_cleanup, "curl_multi_cleanup");
    find(api.multi_add_handle, "curl_multi_add_handle");
    find(api.multi_remove_handle, "curl_multi_remove_handle");
    find(api.multi_perform, "curl_multi_perform");
    find(api.multi_info_read, "curl_multi_info_read");
    find(api.multi_poll, "curl_multi_poll");
    if (!complete) return nullptr;  // left loaded: unloading a half-used library helps nobody
    return &loaded.emplace(library, api).first->second;
}

bool isHttps(const std::string& url) {
    static constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size()) return false;
    return std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

long toMillis(double seconds) {
    if (!(seconds > 0)) return 1;  // 0 would mean "no limit" to libcurl
    return static_cast<long>(std::min(std::ceil(seconds * 1000), static_cast<double>(LONG_MAX)));
}

}  // namespace

CurlHttp::CurlHttp(CurlHttpOptions options) : options_(std::move(options)) {}

CurlHttp::~CurlHttp() {
    // The loader's global init is paired below, so it is waited for.
    if (loading_.valid()) {
        waiting_.clear();
        Loaded loaded = loading_.get();
        api_ = loaded.api;
        multi_ = loaded.multi;
    }
    for (auto& [id, t] : running_) api_->multi_remove_handle(multi_, t->easy);
    running_.clear();
    finished_.clear();
    if (api_) {
        api_->multi_cleanup(multi_);
        api_->global_cleanup();
    }
}

void CurlHttp::settle() {
    Loaded loaded = loading_.get();
    api_ = loaded.api;
    multi_ = loaded.multi;
    loadError_ = std::move(loaded.error);
    if (!loadError_.empty()) std::cerr << "hungry-critter: nothing is fetched: " << loadError_ << "\n";
    std::vector<Waiting> waiting = std::move(waiting_);
    waiting_.clear();
    for (Waiting& w : waiting) {
        auto t = std::make_unique<Transfer>();
        t->maxBody = options_.maxBodyBytes;
        std::string error = loadError_;
        if (error.empty() && start(*t, w.url, error)) {
            t->id = w.id;
            t->done = std::move(w.done);
            running_.emplace(w.id, std::move(t));
        } else {
            HttpResult r;
            r.error = std::move(error);
            finish(w.id, std::move(w.done), std::move(r));
        }
    }
}

bool CurlHttp::start(Transfer& t, const std::string& url, std::string& error) {
    if (!api_ || !(t.easy = api_->easy_init())) {
        error = api_ ? "libcurl could not be set up" : loadError_;
        return false;
    }
    t.api = api_;
    const Api& c = *api_;
    CURL* e = t.easy;
    const bool set =
        c.easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        (options_.caFile.empty() || c.easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str()) == CURLE_OK) &&
        c.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, toMillis(options_.connectTimeoutSeconds)) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_TIMEOUT_MS, toMillis(options_.totalTimeoutSeconds)) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody)) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str()) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_ERRORBUFFER, t.error) == CURLE_OK &&
        c.easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
    if (!set) {
        error = "libcurl refused an option";
        return false;
    }
    if (c.multi_add_handle(multi_, e) != CURLM_OK) {
        error = "libcurl refused the transfer";
        return false;
    }
    return true;
}

void CurlHttp::load() {
    if (loadStarted_) return;
    loadStarted_ = true;
    loading_ = std::async(std::launch::async, [library = options_.library] {
        Loaded l;
        l.api = loadApi(library, l.error);
        if (!l.api) return l;
        // Counted by libcurl itself: each client pairs it with a cleanup.
        if (l.api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            l.error = "libcurl could not be set up";
            l.api = nullptr;
        } else if (!(l.multi = l.api->multi_init())) {
            l.api->global_cleanup();
            l.error = "libcurl could not be set up";
            l.api = nullptr;
        }
        return l;
    });
}

int CurlHttp::takeId() {
    const int id = nextId_;
    nextId_ = nextId_ == INT_MAX ? 1 : nextId_ + 1;
    return id;
}

int CurlHttp::get(const std::string& url, Done done) {
    std::string error;
    if (!isHttps(url)) {
        error = "only https addresses are fetched: " + url;
    } else if (!api_ && loadError_.empty()) {
        // The library is still on its way: the request waits for it.
        if (options_.loadAtFirstRequest) load();
        const int id = takeId();
        waiting_.push_back(Waiting{id, url, std::move(done)});
        return id;
    } else {
        auto t = std::make_unique<Transfer>();
        t->maxBody = options_.maxBodyBytes;
        if (start(*t, url, error)) {
            t->id = takeId();
            t->done = std::move(done);
            const int id = t->id;
            running_.emplace(id, std::move(t));
            return id;
        }
    }
    HttpResult r;
    r.error = std::move(error);
    finish(0, std::move(done), std::move(r));
    return 0;
}

void CurlHttp::cancel(int id) {
    if (auto it = running_.find(id); it != running_.end()) {
        api_->multi_remove_handle(multi_, it->second->easy);
        running_.erase(it);
        return;
    }
    if (id == 0) return;
    if (std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; })) return;
    std::erase_if(finished_, [id](const Finished& f) { return f.id == id; });
}

void CurlHttp::finish(int id, Done done, HttpResult result) {
    finished_.push_back(Finished{nextSeq_++, id, std::move(done), std::move(result)});
}

// Moves what libcurl reports finished into the delivery queue. No game code
// runs here, so nothing can change running_ under our feet.
void CurlHttp::collect() {
    int left = 0;
    const Api& c = *api_;
    while (CURLMsg* msg = c.multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        c.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        const CURLcode code = msg->data.result;  // msg dies with the handle
        auto it = raw ? running_.find(raw->id) : running_.end();
        if (it == running_.end()) continue;
        Transfer& t = *it->second;

        HttpResult r;
        c.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "body larger than " + std::to_string(t.maxBody) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = t.error[0] ? t.error : c.easy_strerror(code);
        } else if (r.status < 200 || r.status > 299) {
            r.error = "HTTP status " + std::to_string(r.status);
        } else {
            r.ok = true;
        }
        r.body = std::move(t.body);

        c.multi_remove_handle(multi_, t.easy);
        Done done = std::move(t.done);
        const int id = t.id;
        running_.erase(it);
        finish(id, std::move(done), std::move(r));
    }
}

// Runs the callbacks queued before this call, one at a time off the queue, so
// a callback may cancel others (they leave the queue) or start new ones (they
// wait for the next poll).
void CurlHttp::deliver() {
    const std::uint64_t end = nextSeq_;
    while (!finished_.empty() && finished_.front().seq < end) {
        Finished f = std::move(finished_.front());
        finished_.pop_front();
        if (f.done) f.done(f.result);
    }
}

void CurlHttp::poll() {
    if (loading_.valid() && loading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) settle();
    if (!running_.empty()) {
        int stillRunning = 0;
        api_->multi_perform(multi_, &stillRunning);
        collect();
    }
    deliver();
}

void CurlHttp::wait(double seconds) {
    if (!waiting_.empty()) load();  // waiting for requests that wait for the library
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(seconds, 0.0)));
    for (;;) {
        poll();
        if (!busy()) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        if (loading_.valid()) {
            loading_.wait_until(deadline);
            continue;
        }
        // Only undelivered results left: the next poll hands them over.
        if (running_.empty()) continue;
        // libcurl shortens this to its own next timeout.
        api_->multi_poll(multi_, nullptr, 0, static_cast<int>(std::min<long long>(left, INT_MAX)), nullptr);
    }
}

bool CurlHttp::busy() const { return !running_.empty() || !finished_.empty() || !waiting_.empty(); }

}  // namespace hc::platform
