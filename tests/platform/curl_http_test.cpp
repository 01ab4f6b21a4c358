#include "platform/curl_http.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/https_fixture.h"

using hc::platform::CurlHttp;
using hc::platform::CurlHttpOptions;
using hc::platform::HttpResult;
using hc::test::HttpsServer;

namespace {

constexpr const char* kAdPath = "/pelk/games/ruverir/iphonesite/r509/and/adselect.txt";

// One server for the suite: making the certificate is the slow part.
class CurlHttpTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<HttpsServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    static HttpsServer& server() { return *server_; }

    CurlHttpOptions trusting() const {
        CurlHttpOptions o;
        o.caFile = server().caFile();
        return o;
    }

    // Fetches one address and checks that `done` ran exactly once.
    static HttpResult fetch(CurlHttp& http, const std::string& url, double seconds = 10) {
        std::optional<HttpResult> got;
        int calls = 0;
        http.get(url, [&](const HttpResult& r) {
            got = r;
            ++calls;
        });
        http.wait(seconds);
        EXPECT_EQ(calls, 1) << url;
        EXPECT_FALSE(http.busy());
        return got.value_or(HttpResult{});
    }

    static double secondsSince(std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }

private:
    static inline std::unique_ptr<HttpsServer> server_;
};

TEST_F(CurlHttpTest, FetchesTheAdConfigurationByteForByte) {
    const std::string body = "ad1name_jp=%E3%81%B2&admob_test=true \r\n" + std::string("\0\xFF", 2);
    server().writeFile(kAdPath, body);
    CurlHttp http(trusting());
    const HttpResult r = fetch(http, server().url(kAdPath));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.error, "");
}

TEST_F(CurlHttpTest, OnlyA2xxAnswerIsOk) {
    CurlHttp http(trusting());
    for (const long status : {200L, 204L, 404L, 500L, 503L}) {
        const HttpResult r = fetch(http, server().url("/status/" + std::to_string(status)));
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.ok, status / 100 == 2) << status;
        EXPECT_EQ(r.error.empty(), r.ok) << status << ": " << r.error;
    }
    const HttpResult missing = fetch(http, server().url("/no/such/adselect.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);
}

TEST_F(CurlHttpTest, RunsSeveralRequestsAtOnceEachDoneOnce) {
    server().writeFile("/a.txt", "A");
    server().writeFile("/b.txt", "B");
    CurlHttp http(trusting());
    std::vector<std::string> bodies;
    std::vector<int> ids;
    for (const char* path : {"/a.txt", "/b.txt", "/status/500"})
        ids.push_back(http.get(server().url(path), [&](const HttpResult& r) { bodies.push_back(r.body); }));
    EXPECT_TRUE(http.busy());
    EXPECT_TRUE(bodies.empty()) << "done ran inside get()";
    for (int id : ids) EXPECT_GT(id, 0);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    http.wait(10);
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"A", "B", "status 500\n"}));
    EXPECT_FALSE(http.busy());
}

TEST_F(CurlHttpTest, SendsTheGameAsUserAgent) {
    CurlHttp http(trusting());
    const HttpResult r = fetch(http, server().url("/headers"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.body.find("User-Agent: HungryCritter/0.1\n"), std::string::npos) << r.body;
}

TEST_F(CurlHttpTest, ServerThatNeverAnswersHitsTheTotalTimeout) {
    CurlHttpOptions o = trusting();
    o.connectTimeoutSeconds = 1;
    o.totalTimeoutSeconds = 1;
    CurlHttp http(o);
    int calls = 0;
    HttpResult got;
    const auto start = std::chrono::steady_clock::now();
    http.get(server().url("/hang"), [&](const HttpResult& r) {
        got = r;
        ++calls;
    });

    // wait() keeps to its own limit while the request is still under way.
    http.wait(0.2);
    EXPECT_LT(secondsSince(start), 0.8);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(http.busy());

    http.wait(10);
    const double took = secondsSince(start);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(got.error.empty());
    EXPECT_GT(took, 0.9);
    EXPECT_LT(took, 3.0);
}

TEST_F(CurlHttpTest, TotalTimeoutHoldsWhileBytesKeepTrickling) {
    CurlHttpOptions o = trusting();
    o.totalTimeoutSeconds = 1;
    CurlHttp http(o);
    const auto start = std::chrono::steady_clock::now();
    const HttpResult r = fetch(http, server().url("/slowdrip?bytes=100&interval=0.05"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 200) << "the headers did arrive";
    EXPECT_LT(secondsSince(start), 3.0);
}

TEST_F(CurlHttpTest, NoServerAtThePortFails) {
    // A port that was free a moment ago, with nothing listening on it.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    close(s);

    CurlHttp http(trusting());
    const auto start = std::chrono::steady_clock::now();
    const HttpResult r = fetch(http, "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + kAdPath);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_LT(secondsSince(start), 2.0);
}

struct BodyCase {
    std::string name;
    std::size_t bytes;
    bool ok;
};
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.bytes << " bytes"; }

class CurlHttpBodyCap : public CurlHttpTest, public testing::WithParamInterface<BodyCase> {};

// At the cap is fine, one byte over is not, however the length is told.
TEST_P(CurlHttpBodyCap, StopsAtMaxBodyBytes) {
    const BodyCase& c = GetParam();
    const std::size_t cap = 10000;
    server().writeFile("/file" + std::to_string(c.bytes), std::string(c.bytes, 'x'));
    CurlHttpOptions o = trusting();
    o.maxBodyBytes = cap;
    CurlHttp http(o);
    const std::string n = std::to_string(c.bytes);
    for (const std::string& path : {"/file" + n, "/big?mode=close&bytes=" + n, "/big?mode=chunked&bytes=" + n}) {
        const HttpResult r = fetch(http, server().url(path));
        EXPECT_EQ(r.ok, c.ok) << path << ": " << r.error;
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_LE(r.body.size(), cap) << path;
        if (c.ok) {
            EXPECT_EQ(r.body, std::string(c.bytes, 'x')) << path;
        } else {
            EXPECT_NE(r.error.find("larger"), std::string::npos) << path << ": " << r.error;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CurlHttpBodyCap,
                         testing::Values(BodyCase{"AtTheCap", 10000, true}, BodyCase{"OneOver", 10001, false},
                                         BodyCase{"FarOver", 1 << 20, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CurlHttpTest, RefusesAnythingButHttpsAtOnce) {
    CurlHttp http(trusting());
    const std::string hostPort = server().baseUrl().substr(std::string("https://").size());
    const std::vector<std::string> urls = {"http://" + hostPort + "/a.txt", hostPort + "/a.txt", "ftp://127.0.0.1/a.txt",
                                           "file:///etc/hostname", "https://", ""};
    for (const std::string& url : urls) {
        int calls = 0;
        HttpResult got;
        EXPECT_EQ(http.get(url, [&](const HttpResult& r) {
            got = r;
            ++calls;
        }),
                  0)
            << url;
        EXPECT_EQ(calls, 0) << "done ran inside get() for " << url;
        EXPECT_TRUE(http.busy());
        http.poll();
        EXPECT_EQ(calls, 1) << url;
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.status, 0);
        EXPECT_FALSE(got.error.empty());
        EXPECT_FALSE(http.busy());
    }
}

// A retry loop on a refused address must not spin inside one poll.
TEST_F(CurlHttpTest, RefusalStartedFromADoneWaitsForTheNextPoll) {
    CurlHttp http(trusting());
    int calls = 0;
    std::function<void(const HttpResult&)> again = [&](const HttpResult&) {
        ++calls;
        http.get("http://127.0.0.1/adselect.txt", again);
    };
    http.get("http://127.0.0.1/adselect.txt", again);
    http.poll();
    EXPECT_EQ(calls, 1);
    http.poll();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(http.busy());
}

TEST_F(CurlHttpTest, FollowsRedirectsOnlyToHttps) {
    server().writeFile("/moved.txt", "moved");
    CurlHttp http(trusting());
    const HttpResult same = fetch(http, server().url("/redirect?to=/moved.txt"));
    EXPECT_TRUE(same.ok) << same.error;
    EXPECT_EQ(same.body, "moved");

    const std::string plain = "http://127.0.0.1:" + std::to_string(server().port()) + "/moved.txt";
    const HttpResult down = fetch(http, server().url("/redirect?to=" + plain));
    EXPECT_FALSE(down.ok);
    EXPECT_NE(down.body, "moved");
}

TEST_F(CurlHttpTest, UntrustedCertificateFails) {
    server().writeFile("/a.txt", "A");
    CurlHttp system;  // the system's store does not know our certificate
    const HttpResult r = fetch(system, server().url("/a.txt"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
}

TEST_F(CurlHttpTest, CertificateForAnotherHostFails) {
    server().writeFile("/a.txt", "A");
    CurlHttp http(trusting());  // trusted, but issued to 127.0.0.1 only
    const HttpResult r = fetch(http, "https://localhost:" + std::to_string(server().port()) + "/a.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    // libcurl's words for a name mismatch, so a refused connection cannot pass for it
    EXPECT_NE(r.error.find("subject name"), std::string::npos) << r.error;
}

TEST_F(CurlHttpTest, CancelledRequestNeverCallsBack) {
    server().writeFile("/a.txt", "A");
    CurlHttp http(trusting());
    int calls = 0;
    const int id = http.get(server().url("/a.txt"), [&](const HttpResult&) { ++calls; });
    http.poll();
    http.cancel(id);
    EXPECT_FALSE(http.busy());
    http.wait(0.5);
    EXPECT_EQ(calls, 0);
    http.cancel(id);  // again, and an id never given: both harmless
    http.cancel(12345);
}

// Both answers land while the game is not polling, so one poll finishes both
// and queues them; the first delivered then cancels the one already queued.
TEST_F(CurlHttpTest, DoneCallbackMayCancelAFinishedRequestNotYetDelivered) {
    CurlHttp http(trusting());
    int a = 0, b = 0, ran = 0;
    a = http.get(server().url("/delay?seconds=0.3"), [&](const HttpResult&) {
        ++ran;
        http.cancel(b);
    });
    b = http.get(server().url("/delay?seconds=0.3"), [&](const HttpResult&) {
        ++ran;
        http.cancel(a);
    });
    const auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < 0.15) http.wait(0.01);  // both requests go out
    ASSERT_EQ(ran, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    http.poll();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(http.busy());
    http.wait(0.2);
    EXPECT_EQ(ran, 1);
}

TEST_F(CurlHttpTest, DoneCallbackMayStartTheNextRequest) {
    server().writeFile("/first.txt", "1");
    server().writeFile("/second.txt", "2");
    CurlHttp http(trusting());
    std::vector<std::string> got;
    http.get(server().url("/first.txt"), [&](const HttpResult& r) {
        got.push_back(r.body);
        const int id = http.get(server().url("/second.txt"), [&](const HttpResult& r2) { got.push_back(r2.body); });
        EXPECT_GT(id, 0);
        EXPECT_TRUE(http.busy());
    });
    http.wait(10);
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(http.busy());
}

TEST_F(CurlHttpTest, DoneCallbackMayCancelAHangingRequest) {
    server().writeFile("/a.txt", "A");
    CurlHttp http(trusting());
    int hangCalls = 0;
    const int hang = http.get(server().url("/hang"), [&](const HttpResult&) { ++hangCalls; });
    http.get(server().url("/a.txt"), [&](const HttpResult&) { http.cancel(hang); });
    const auto start = std::chrono::steady_clock::now();
    http.wait(5);
    EXPECT_LT(secondsSince(start), 2.0) << "wait() kept waiting for a cancelled request";
    EXPECT_FALSE(http.busy());
    EXPECT_EQ(hangCalls, 0);
}

// libcurl is loaded on a thread at the first request; what is asked for
// meanwhile waits for it, and can be cancelled or dropped like any request.
TEST_F(CurlHttpTest, RequestsMadeWhileTheLibraryLoadsStartOnceItIsIn) {
    server().writeFile("/a.txt", "A");
    server().writeFile("/b.txt", "B");
    std::vector<std::string> got;
    {
        CurlHttp http(trusting());
        const int a = http.get(server().url("/a.txt"), [&](const HttpResult& r) { got.push_back("a" + r.body); });
        const int b = http.get(server().url("/b.txt"), [&](const HttpResult& r) { got.push_back("b" + r.body); });
        EXPECT_GT(a, 0);
        EXPECT_GT(b, a);
        EXPECT_TRUE(http.busy());
        http.cancel(a);  // before any poll: still waiting for the library
        http.wait(10);
        EXPECT_EQ(got, (std::vector<std::string>{"bB"}));
        EXPECT_FALSE(http.busy());
    }
    {
        CurlHttp dropped(trusting());
        dropped.get(server().url("/a.txt"), [&](const HttpResult& r) { got.push_back("dropped" + r.body); });
    }
    EXPECT_EQ(got.size(), 1u) << "a client gone before its library came in called back";
}

// The window puts the library off until its first frame is up: requests
// wait for load(), or for wait(), which would otherwise wait for nothing.
TEST_F(CurlHttpTest, PutOffLibraryLoadsAtLoadOrWait) {
    server().writeFile("/a.txt", "A");
    CurlHttpOptions o = trusting();
    o.loadAtFirstRequest = false;
    std::vector<std::string> got;
    CurlHttp later(o);
    later.get(server().url("/a.txt"), [&](const HttpResult& r) { got.push_back("later" + r.body); });
    const auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < 0.2) {
        later.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(got.empty()) << "fetched before load()";
    EXPECT_TRUE(later.busy());
    later.load();
    later.wait(10);
    CurlHttp waited(o);
    waited.get(server().url("/a.txt"), [&](const HttpResult& r) { got.push_back("waited" + r.body); });
    waited.wait(10);
    EXPECT_EQ(got, (std::vector<std::string>{"laterA", "waitedA"}));
}

TEST_F(CurlHttpTest, WithoutTheLibraryEveryRequestFailsNamingIt) {
    CurlHttpOptions o = trusting();
    o.library = "libhc-no-such-curl.so.4";
    CurlHttp http(o);
    const HttpResult waited = fetch(http, server().url("/a.txt"), 5);
    EXPECT_FALSE(waited.ok);
    EXPECT_NE(waited.error.find("libhc-no-such-curl.so.4"), std::string::npos) << waited.error;
    // Once the load has failed, a request is refused at once, for the same reason.
    std::optional<HttpResult> later;
    EXPECT_EQ(http.get(server().url("/a.txt"), [&](const HttpResult& r) { later = r; }), 0);
    http.poll();
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->ok);
    EXPECT_EQ(later->error, waited.error);
    EXPECT_FALSE(http.busy());
}

TEST_F(CurlHttpTest, DestroyingWithRequestsUnderWayDropsThem) {
    int calls = 0;
    {
        CurlHttp http(trusting());
        http.get(server().url("/hang"), [&](const HttpResult&) { ++calls; });
        http.get("http://127.0.0.1/refused", [&](const HttpResult&) { ++calls; });
        http.wait(0.2);  // the refused one is delivered here
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(http.busy());
    }
    EXPECT_EQ(calls, 1);
}

}  // namespace
