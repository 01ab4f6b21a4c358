// A local HTTPS server for tests: a throwaway self-signed certificate for
// 127.0.0.1, tests/support/https_server.py serving a fresh temp folder, and
// the address and CA file a client needs to trust it.
//
//   hc::test::HttpsServer server;
//   server.writeFile("/pelk/games/ruverir/iphonesite/r509/and/adselect.txt", "admob_test=true");
//   hc::platform::CurlHttp http({.caFile = server.caFile()});
//   http.get(server.url("/pelk/games/ruverir/iphonesite/r509/and/adselect.txt"), ...);
//
// Besides plain files the server offers /status/NNN, /hang, /big, /slowdrip,
// /delay, /redirect and /headers, each also as a prefix of a longer path
// (see https_server.py). Needs python3 and openssl.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace hc::test {

class HttpsServer {
public:
    // Throws std::runtime_error when the certificate or the server cannot be made.
    HttpsServer();
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // "https://127.0.0.1:PORT", no trailing slash.
    const std::string& baseUrl() const { return baseUrl_; }
    // baseUrl() + path; `path` starts with '/'.
    std::string url(std::string_view path) const { return baseUrl_ + std::string(path); }
    // The PEM file that makes a client trust this server (CurlHttpOptions::caFile).
    std::string caFile() const { return (dir_ / "cert.pem").string(); }
    int port() const { return port_; }

    // Serves `contents` (bytes as they are) at `path` from now on, making any
    // folders on the way. Throws for a path leading out of the served folder.
    void writeFile(std::string_view path, std::string_view contents) const;
    const std::filesystem::path& root() const { return root_; }

private:
    void stop();

    std::filesystem::path dir_;
    std::filesystem::path root_;
    std::string baseUrl_;
    int port_ = 0;
    pid_t pid_ = -1;
    int toServer_ = -1;    // its stdin: closing it stops the server
    int fromServer_ = -1;  // its stdout, where the port comes
};

}  // namespace hc::test
