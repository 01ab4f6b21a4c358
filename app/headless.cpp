#include "app/headless.h"

#include <cmath>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/inspect.h"

namespace hc::app {

using json = nlohmann::ordered_json;

namespace {

struct BadCommand : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A command that was understood but could not be carried out (a snapshot
// that cannot be written): status 3 with the reason.
struct CommandFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream ss(line);
    std::string w;
    while (ss >> w) out.push_back(w);
    return out;
}

// Base ten only: an optional sign, digits with at most one point, and an
// optional exponent (as recorded sessions write them); "0x10", "inf" or
// "nan" are no numbers here.
bool plainDecimal(const std::string& s) {
    std::size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    bool digit = false, point = false;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] >= '0' && s[i] <= '9') digit = true;
        else if (s[i] == '.' && !point) point = true;
        else return false;
    }
    if (!digit) return false;
    if (i == s.size()) return true;
    if (++i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

double number(const std::string& s) {
    if (!plainDecimal(s)) throw BadCommand("'" + s + "' is not a number");
    try {
        const double v = std::stod(s);
        if (!std::isfinite(v)) throw BadCommand("'" + s + "' is not a number");
        return v;
    } catch (const std::logic_error&) {
        throw BadCommand("'" + s + "' is not a number");
    }
}

long count(const std::string& s, long most) {
    const double v = number(s);
    if (v < 1 || v != std::floor(v)) throw BadCommand("'" + s + "' is not a frame count (a whole number from 1)");
    if (v > most)
        throw BadCommand("tick " + s + " is more than an hour of game time (at most " + std::to_string(most) +
                         " frames)");
    return static_cast<long>(v);
}

// A line longer than the limit is refused without reading the rest of it.
enum class LineRead { Ok, End, TooLong };
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    std::istream::int_type c;
    while ((c = in.get()) != std::istream::traits_type::eof()) {
        if (c == '\n') return LineRead::Ok;
        if (line.size() == kMaxLineLength) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
    return line.empty() ? LineRead::End : LineRead::Ok;
}

class Interpreter {
public:
    Interpreter(Game& g, platform::EventLog& ev, std::ostream& out, const SnapshotFn& snap, long framesPerCommand)
        : game_(g), events_(ev), out_(out), snapshot_(snap), framesPerCommand_(framesPerCommand) {}

    // Returns false on quit.
    bool run(const std::vector<std::string>& w) {
        const std::string& cmd = w[0];
        const std::size_t n = w.size();
        if (cmd == "tick") {
            expectArgs(w, 0, 1);
            ticks(n == 2 ? count(w[1], framesPerCommand_) : 1);
        } else if (cmd == "wait") {
            expectArgs(w, 1, 1);
            const double s = number(w[1]);
            if (s <= 0) throw BadCommand("wait needs a number of seconds above 0");
            if (s > framesPerCommand_ / engine::kFrameRate)
                throw BadCommand("wait " + w[1] + " is more than an hour of game time (at most 3600 seconds)");
            ticks(static_cast<long>(std::ceil(s * engine::kFrameRate - 1e-9)));
        } else if (cmd == "tap") {
            tap(w);
        } else if (cmd == "state") {
            expectArgs(w, 0, 0);
            print(stateJson(game_.gameClip()));
        } else if (cmd == "dump") {
            expectArgs(w, 0, 1);
            print(dumpJson(n == 2 ? object(w[1]) : *root()));
        } else if (cmd == "get") {
            expectArgs(w, 1, 1);
            const auto dot = w[1].rfind('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == w[1].size())
                throw BadCommand("get needs PATH.FIELD");
            auto& obj = object(w[1].substr(0, dot));
            auto v = fieldJson(obj, w[1].substr(dot + 1));
            if (!v) throw BadCommand("'" + obj.path() + "' has no field '" + w[1].substr(dot + 1) + "'");
            print(*v);
        } else if (cmd == "bounds") {
            expectArgs(w, 1, 1);
            auto& obj = object(w[1]);
            const engine::Rect r = obj.worldBounds();
            const bool on = !r.empty() && r.x < engine::kDisplayWidth && r.y < engine::kDisplayHeight &&
                            r.x + r.w > 0 && r.y + r.h > 0;
            print(json{{"path", obj.path()}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}, {"onscreen", on}});
        } else if (cmd == "events") {
            expectArgs(w, 0, 0);
            json arr = json::array();
            for (const auto& e : events_.take()) arr.push_back(json::parse(e));
            print(arr);
        } else if (cmd == "activate") {
            expectArgs(w, 0, 0);
            game_.activate();
        } else if (cmd == "deactivate") {
            expectArgs(w, 0, 0);
            game_.deactivate();
        } else if (cmd == "sync") {
            expectArgs(w, 0, 1);
            const double s = n == 2 ? number(w[1]) : 5.0;
            if (s < 0 || s > kMaxSyncSeconds)
                throw BadCommand("sync needs a number of seconds from 0 to " + std::to_string(int(kMaxSyncSeconds)));
            game_.context().http.wait(s);
        } else if (cmd == "snapshot") {
            expectArgs(w, 1, 1);
            if (!snapshot_) throw BadCommand("snapshot is not available in this build");
            try {
                snapshot_(game_.runtime().drawList(), w[1]);
            } catch (const std::exception& e) {
                throw CommandFailed(e.what());
            }
        } else if (cmd == "quit") {
            expectArgs(w, 0, 0);
            return false;
        } else {
            throw BadCommand("unknown command '" + cmd + "'");
        }
        return true;
    }

private:
    Game& game_;
    platform::EventLog& events_;
    std::ostream& out_;
    const SnapshotFn& snapshot_;
    long framesPerCommand_;

    engine::DisplayObject* root() { return game_.runtime().root(); }

    static void expectArgs(const std::vector<std::string>& w, std::size_t lo, std::size_t hi) {
        const std::size_t n = w.size() - 1;
        if (n < lo || n > hi) throw BadCommand("'" + w[0] + "' takes " +
                                                (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                                                " argument(s)");
    }

    engine::DisplayObject& object(const std::string& path) {
        engine::DisplayObject* o = nullptr;
        if (path.size() > kMaxPathLength)
            throw BadCommand("the path is longer than " + std::to_string(kMaxPathLength) + " characters");
        try {
            o = resolvePath(*root(), path);
        } catch (const std::invalid_argument& e) {
            throw BadCommand(std::string("bad path: ") + e.what());
        }
        if (!o) throw BadCommand("the path '" + path + "' names nothing");
        return *o;
    }

    void ticks(long n) {
        for (long i = 0; i < n; ++i) game_.frame(false);
    }

    void tap(const std::vector<std::string>& w) {
        double x = 0, y = 0;
        json what;
        if (w.size() == 3) {
            x = number(w[1]);
            y = number(w[2]);
            what = json::array({x, y});
        } else if (w.size() == 2) {
            auto& obj = object(w[1]);
            const engine::Rect r = obj.worldBounds();
            if (r.empty()) throw BadCommand("'" + w[1] + "' has no area to tap");
            x = r.x + r.w / 2;
            y = r.y + r.h / 2;
            what = w[1];
        } else {
            throw BadCommand("tap needs PATH or X Y");
        }
        engine::DisplayObject* hit = game_.runtime().hitTest(x, y);
        const json receiver = hit ? json(hit->path()) : json(nullptr);
        game_.pointerDown(x, y);
        game_.pointerUp(x, y);
        print(json{{"tap", what}, {"hit", receiver}});
    }

    void print(const json& j) { out_ << j.dump() << '\n' << std::flush; }
};

}  // namespace

int runCommands(Game& game, platform::EventLog& events, std::istream& in, std::ostream& out, std::ostream& err,
                const SnapshotFn& snapshot, long framesPerCommand) {
    Interpreter interp(game, events, out, snapshot, framesPerCommand);
    std::string line;
    int lineNo = 0;
    for (;;) {
        const LineRead got = readLine(in, line);
        if (got == LineRead::End) break;
        ++lineNo;
        if (got == LineRead::TooLong) {
            err << "line " << lineNo << ": longer than " << kMaxLineLength << " characters\n";
            return 2;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        try {
            if (!interp.run(w)) return 0;
        } catch (const BadCommand& e) {
            err << "line " << lineNo << ": " << e.what() << " (" << line << ")\n";
            return 2;
        } catch (const CommandFailed& e) {
            err << "line " << lineNo << ": " << e.what() << " (" << line << ")\n";
            return 3;
        } catch (const std::exception& e) {
            err << "line " << lineNo << ": the game failed: " << e.what() << " (" << line << ")\n";
            return 3;
        }
    }
    return 0;
}

}  // namespace hc::app
