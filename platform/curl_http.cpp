#include "platform/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <utility>

// 7.87 added a proper error return for write callbacks; before it, a short
// count was the only way to stop a transfer.
#ifndef CURL_WRITEFUNC_ERROR
#define CURL_WRITEFUNC_ERROR 0
#endif

namespace hc::platform {

struct CurlHttp::Transfer {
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
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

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

CurlHttp::CurlHttp(CurlHttpOptions options) : options_(std::move(options)) {
    // Counted by libcurl itself: each client pairs it with a cleanup.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
    for (auto& [id, t] : running_) curl_multi_remove_handle(multi_, t->easy);
    running_.clear();
    finished_.clear();
    if (multi_) curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

bool CurlHttp::start(Transfer& t, const std::string& url, std::string& error) {
    if (!isHttps(url)) {
        error = "only https addresses are fetched: " + url;
        return false;
    }
    if (!multi_ || !(t.easy = curl_easy_init())) {
        error = "libcurl could not be set up";
        return false;
    }
    CURL* e = t.easy;
    const bool set =
        curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        (options_.caFile.empty() || curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str()) == CURLE_OK) &&
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, toMillis(options_.connectTimeoutSeconds)) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, toMillis(options_.totalTimeoutSeconds)) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody)) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str()) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
    if (!set) {
        error = "libcurl refused an option";
        return false;
    }
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        error = "libcurl refused the transfer";
        return false;
    }
    return true;
}

int CurlHttp::get(const std::string& url, Done done) {
    auto t = std::make_unique<Transfer>();
    t->maxBody = options_.maxBodyBytes;
    std::string error;
    if (!start(*t, url, error)) {
        HttpResult r;
        r.error = std::move(error);
        finish(0, std::move(done), std::move(r));
        return 0;
    }
    t->id = nextId_;
    nextId_ = nextId_ == INT_MAX ? 1 : nextId_ + 1;
    t->done = std::move(done);
    const int id = t->id;
    running_.emplace(id, std::move(t));
    return id;
}

void CurlHttp::cancel(int id) {
    if (auto it = running_.find(id); it != running_.end()) {
        curl_multi_remove_handle(multi_, it->second->easy);
        running_.erase(it);
        return;
    }
    if (id == 0) return;
    std::erase_if(finished_, [id](const Finished& f) { return f.id == id; });
}

void CurlHttp::finish(int id, Done done, HttpResult result) {
    finished_.push_back(Finished{nextSeq_++, id, std::move(done), std::move(result)});
}

// Moves what libcurl reports finished into the delivery queue. No game code
// runs here, so nothing can change running_ under our feet.
void CurlHttp::collect() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        const CURLcode code = msg->data.result;  // msg dies with the handle
        auto it = raw ? running_.find(raw->id) : running_.end();
        if (it == running_.end()) continue;
        Transfer& t = *it->second;

        HttpResult r;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "body larger than " + std::to_string(t.maxBody) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = t.error[0] ? t.error : curl_easy_strerror(code);
        } else if (r.status < 200 || r.status > 299) {
            r.error = "HTTP status " + std::to_string(r.status);
        } else {
            r.ok = true;
        }
        r.body = std::move(t.body);

        curl_multi_remove_handle(multi_, t.easy);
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
    if (multi_ && !running_.empty()) {
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        collect();
    }
    deliver();
}

void CurlHttp::wait(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(seconds, 0.0)));
    for (;;) {
        poll();
        if (!busy()) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        // Only undelivered results left: the next poll hands them over.
        if (running_.empty()) continue;
        // libcurl shortens this to its own next timeout.
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::min<long long>(left, INT_MAX)), nullptr);
    }
}

bool CurlHttp::busy() const { return !running_.empty() || !finished_.empty(); }

}  // namespace hc::platform
