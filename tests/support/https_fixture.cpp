/*
 * Starts a Python HTTPS server as a child process and ties its life to an HttpsServer object. The
 * constructor makes a temp folder, has openssl write a key and certificate there, then starts the
 * server with pipes on its stdin and stdout and waits for the port it prints. baseUrl_ is built
 * from that port, so it is valid once the constructor returns. Both the destructor and a failed
 * construction go through stop(), which ends the child before its pipes and folder go. writeFile
 * puts content straight into the folder the server was given.
 */
#include "tests/support/https_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace hc::test {

namespace {

namespace fs = std::filesystem;

// Where the server script sits: next to this file in the source tree.
fs::path scriptPath() {
#ifdef HC_TEST_DIR
    return fs::path(HC_TEST_DIR) / "support" / "https_server.py";
#else
    return fs::path(__FILE__).parent_path() / "https_server.py";
#endif
}

struct SpawnIo {
    int in = -1;   // becomes the child's stdin, or /dev/null when -1
    int out = -1;  // becomes the child's stdout, or /dev/null when -1
    bool quiet = false;  // stderr to /dev/null too
};

// Starts args[0], looked up on PATH, and returns without waiting; the caller must reap the pid
// with waitExit. args must not be empty.
pid_t spawn(const std::vector<std::string>& args, SpawnIo io) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on the standard descriptor does not inherit close-on-exec, so it survives into
    // the child while the O_CLOEXEC originals close there.
    if (io.in >= 0) posix_spawn_file_actions_adddup2(&actions, io.in, STDIN_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (io.out >= 0) posix_spawn_file_actions_adddup2(&actions, io.out, STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (io.quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    // argv only borrows the strings in args, which outlive the call; the null pointer ends the
    // list.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message uses rc and not errno.
    if (rc != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
    return pid;
}

int waitExit(pid_t pid) {
    int status = 0;
    // A signal may interrupt the wait, so EINTR tries again. A child killed by a signal gives -1,
    // just like a failed wait.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line the server prints, within `seconds`.
std::string readLine(int fd, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    std::string line;
    for (;;) {
        // The remaining time is worked out afresh on each pass, so interrupted polls and
        // single-byte reads cannot stretch the total wait. Less than a millisecond left rounds
        // down to 0 and counts as too late.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) throw std::runtime_error("the HTTPS test server did not say its port in time");
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) continue;
        char c;
        // Reading one byte at a time takes nothing beyond the newline, which is dropped from the
        // result.
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error("the HTTPS test server stopped before saying its port");
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

HttpsServer::HttpsServer() {
    std::string tmpl = (fs::temp_directory_path() / "hc-https-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so tmpl holds the real folder name afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temp folder for the HTTPS test server");
    dir_ = tmpl;
    root_ = dir_ / "www";
    try {
        fs::create_directory(root_);
        const std::string cert = caFile();
        const std::string key = (dir_ / "key.pem").string();
        const pid_t openssl = spawn({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                     "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                     "-keyout", key, "-out", cert},
                                    {.quiet = true});  // its progress dots would clutter every test log
        // The server needs both files at start, so openssl must have finished first.
        if (waitExit(openssl) != 0) throw std::runtime_error("openssl could not make the test certificate");

        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        // Stored in the member at once, so that stop() closes it if a later step throws.
        toServer_ = in[1];
        if (pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            throw std::runtime_error("pipe failed");
        }
        fromServer_ = out[0];
        // The child's pipe ends are plain locals unknown to stop(), so a failed spawn has to close
        // them here before passing the error on.
        try {
            pid_ = spawn({"python3", scriptPath().string(), "--cert", cert, "--key", key, "--exit-on-stdin-eof",
                          root_.string()},
                         {in[0], out[1]});
        } catch (...) {
            ::close(in[0]);
            ::close(out[1]);
            throw;
        }
        ::close(in[0]);
        ::close(out[1]);
        // The parent's copy of the write end must be closed by now. Otherwise a server that died
        // early would never show end of file, and this would wait the full 20 seconds.
        const std::string line = readLine(fromServer_, 20);
        port_ = std::stoi(line);
        if (port_ <= 0 || port_ > 65535) throw std::runtime_error("the HTTPS test server said '" + line + "'");
        baseUrl_ = "https://127.0.0.1:" + std::to_string(port_);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the child, pipes and folder are
        // released here.
        stop();
        throw;
    }
}

HttpsServer::~HttpsServer() { stop(); }

// Waits for the child before removing the folder it serves. The pid and descriptors are reset to
// -1, so a second call does not signal or close them again.
void HttpsServer::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitExit(pid_);
        pid_ = -1;
    }
    if (toServer_ >= 0) ::close(toServer_);
    if (fromServer_ >= 0) ::close(fromServer_);
    toServer_ = fromServer_ = -1;
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

void HttpsServer::writeFile(std::string_view path, std::string_view contents) const {
    // Dropping the leading slash keeps the path under root_, since joining an absolute path would
    // replace root_. Normalising folds inner steps: "/a/../b" becomes "b", while "/a/../../b"
    // becomes "../b" and is refused. "/a/" has no file name and is refused too.
    const fs::path rel = fs::path(path).relative_path().lexically_normal();
    if (rel.empty() || *rel.begin() == ".." || rel.filename().empty())
        throw std::invalid_argument("not a file path under the served folder: " + std::string(path));
    const fs::path target = root_ / rel;
    fs::create_directories(target.parent_path());
    std::ofstream f(target, std::ios::binary | std::ios::trunc);
    f.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing before the check lets a failed final flush show up in the stream state.
    f.close();
    if (!f) throw std::runtime_error("cannot write " + target.string());
}

}  // namespace hc::test
