#include "tests/support/headless_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace hc::test {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("hc-test-" + std::to_string(rd()) + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

HeadlessResult runHeadless(const std::string& script, const std::vector<std::string>& args) {
    TempDir io;
    const auto in = io.path() / "script.txt", out = io.path() / "out.txt", err = io.path() / "err.txt";
    {
        std::ofstream f(in, std::ios::binary);
        f << script;
    }
    std::string cmd = quote(HC_BINARY) + " --headless";
    bool hasSeed = false, hasData = false;
    for (const auto& a : args) {
        if (a == "--seed") hasSeed = true;
        if (a == "--data-dir") hasData = true;
        cmd += " " + quote(a);
    }
    if (!hasSeed) cmd += " --seed 1";
    // Never touch the player's own progress.
    if (!hasData) cmd += " --data-dir " + quote((io.path() / "data").string());
    cmd += " < " + quote(in.string()) + " > " + quote(out.string()) + " 2> " + quote(err.string());
    const int status = std::system(cmd.c_str());
    HeadlessResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readAll(out);
    r.err = readAll(err);
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) r.lines.push_back(nlohmann::json::parse(line));
    return r;
}

HeadlessResult runWindow(const std::vector<std::string>& args, int frames) {
    TempDir io;
    const auto out = io.path() / "out.txt", err = io.path() / "err.txt";
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HC_QUIT_AFTER_FRAMES=" + std::to_string(frames) +
                      " " + quote(HC_BINARY);
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " < /dev/null > " + quote(out.string()) + " 2> " + quote(err.string());
    const int status = std::system(cmd.c_str());
    HeadlessResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readAll(out);
    r.err = readAll(err);
    return r;
}

std::string expandSteps(const std::string& steps) {
    std::istringstream in(steps);
    std::string line, out;
    while (std::getline(in, line)) {
        for (std::size_t p; (p = line.find('%')) != std::string::npos;) line.replace(p, 1, "r509/st001mc/@");
        if (line.rfind("sel ", 0) == 0) out += "tick\ntap r509/item_mc" + line.substr(4) + "\n";
        else if (line == "page2") out += "tap r509/right_m\ntick 14\n";
        else if (line == "page1") out += "tap r509/left_m\ntick 14\n";
        else out += line + "\n";
    }
    return out;
}

}  // namespace hc::test
