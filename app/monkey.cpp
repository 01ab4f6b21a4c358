#include "app/monkey.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/headless.h"
#include "app/inspect.h"
#include "platform/headless/headless.h"
#include "shell/overlays.h"
#include "shell/progress.h"
#include "shell/r509.h"

namespace hc::app {

namespace {

// A session ends when one play has gone on this long without ending (a play
// can leave nothing to do but wait) or when it reaches the longest replay.
constexpr long kStuckSteps = 600;
constexpr long kSessionSteps = 5000;
constexpr int kBootFrames = 3;

bool builtClass(const engine::Runtime& rt, const std::string& name, int depth) {
    if (rt.hasBehaviour(name)) return true;
    const engine::ClipClass* cls = rt.library().find(name);
    if (!cls || depth > engine::kMaxNesting) return false;
    for (const auto& layer : cls->layers)
        for (const auto& span : layer.spans)
            if (span.kind == engine::ChildKind::Clip && builtClass(rt, span.clipClass, depth + 1)) return true;
    return false;
}

std::uint64_t sessionSeed(std::uint64_t seed, long session) {
    // splitmix64: distinct, well-mixed seeds for consecutive sessions.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(session + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::string exact(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

struct Figures {
    long steps = 0, sessions = 0, presses = 0, clears = 0, failures = 0;
    std::map<int, long> plays;
};

class Monkey {
public:
    Monkey(const MonkeyOptions& o, const SessionMaker& make, std::ostream& out, std::ostream& err)
        : opt_(o), make_(make), out_(out), err_(err), rng_(o.seed) {
        memory_.write("r509save", {{"clear_stage", std::to_string(shell::kStageCount)}});
    }

    int run() {
        const auto started = std::chrono::steady_clock::now();
        for (long step = 0; step < opt_.steps; ++step) {
            if (!session_ || sessionSteps_ >= kSessionSteps || stuck_ >= kStuckSteps) startSession();
            const std::string line = nextCommand();
            script_.push_back(line);
            ++sessionSteps_;
            ++fig_.steps;
            std::string broke = play(line);
            if (broke.empty()) broke = check();
            if (broke.empty() && opt_.plant) broke = opt_.plant(*session_->game);
            if (!broke.empty()) return report(step + 1, broke);
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        nlohmann::ordered_json plays = nlohmann::ordered_json::object();
        for (const auto& [stage, n] : fig_.plays) plays[std::to_string(stage)] = n;
        nlohmann::ordered_json j{{"monkey",
                                  {{"steps", fig_.steps},
                                   {"seed", opt_.seed},
                                   {"stages", stages_},
                                   {"sessions", fig_.sessions},
                                   {"presses", fig_.presses},
                                   {"plays", plays},
                                   {"clears", fig_.clears},
                                   {"failures", fig_.failures},
                                   {"breaks", 0},
                                   {"seconds", std::round(secs * 10) / 10}}}};
        out_ << j.dump() << "\n" << std::flush;
        return 0;
    }

private:
    const MonkeyOptions& opt_;
    const SessionMaker& make_;
    std::ostream& out_;
    std::ostream& err_;
    std::mt19937_64 rng_;
    platform::MemoryStore memory_;
    std::unique_ptr<MonkeySession> session_;
    std::uint64_t seed_ = 0;
    std::vector<std::string> script_;
    long sessionSteps_ = 0, stuck_ = 0;
    std::vector<int> stages_;
    std::set<std::string> openButtons_;
    Figures fig_;
    // What the checks compare with the step before.
    int clearStage_ = 0, storedStage_ = 0;
    std::array<int, shell::kSlotCount> bar_{};
    long signals_ = 0;  // the game clip's signal chimes so far
    std::weak_ptr<engine::DisplayObject> lastOverlay_, lastContainer_;
    bool active_ = true;

    shell::R509* game() const { return session_->game->gameClip(); }

    void startSession() {
        seed_ = sessionSeed(opt_.seed, fig_.sessions++);
        session_.reset();
        session_ = make_(seed_, memory_);
        script_.clear();
        sessionSteps_ = stuck_ = 0;
        active_ = true;
        lastOverlay_.reset();
        lastContainer_.reset();
        bar_ = {};
        signals_ = 0;
        if (stages_.empty()) {
            stages_ = playableStages(session_->game->runtime());
            for (int n : stages_) openButtons_.insert("n_" + std::to_string(n));
        }
        // Boot, as a player's first look at the title.
        script_.push_back("tick " + std::to_string(kBootFrames));
        play(script_.back());
        clearStage_ = game() ? game()->clear_stage : 0;
        storedStage_ = stored();
    }

    int stored() {
        auto v = memory_.read("r509save");
        if (!v || !v->count("clear_stage")) return 0;
        return shell::Progress::parse(v->at("clear_stage"), shell::kStageCount).value_or(0);
    }

    long pick(long n) { return std::uniform_int_distribution<long>(0, n - 1)(rng_); }

    // What a player could press now: visible objects with a handler of their own.
    void pressables(const engine::DisplayObject& o, std::vector<const engine::DisplayObject*>& out) const {
        if (!o.visible) return;
        if (o.hasHandlers() && !(o.parent() == game() && o.name.starts_with("n_") && !openButtons_.count(o.name)) &&
            !o.worldBounds().empty())
            out.push_back(&o);
        if (!o.isContainer() || !static_cast<const engine::Container&>(o).mouseChildren) return;
        for (const auto& c : static_cast<const engine::Container&>(o).children()) pressables(*c, out);
    }

    std::string tapOf(const engine::DisplayObject& o) const {
        // The path the game prints, when it names this very object; else its centre.
        const std::string path = o.path();
        if (resolvePath(*session_->game->runtime().root(), path) == &o) return "tap " + path;
        const engine::Rect r = o.worldBounds();
        return "tap " + exact(r.x + r.w / 2) + " " + exact(r.y + r.h / 2);
    }

    std::string nextCommand() {
        const long roll = pick(100);
        if (roll < 62 && game()) {
            std::vector<const engine::DisplayObject*> can;
            pressables(*session_->game->runtime().root(), can);
            if (!can.empty()) {
                ++fig_.presses;
                return tapOf(*can[static_cast<std::size_t>(pick(static_cast<long>(can.size())))]);
            }
        } else if (roll < 70) {
            // Anywhere on the display, in quarter units so that the script says it exactly.
            return "tap " + exact(pick(1280) / 4.0) + " " + exact(pick(1920) / 4.0);
        } else if (roll < 75 && game()) {
            const char* arrow = pick(2) ? "right_m" : "left_m";
            if (auto* a = game()->find(arrow); a && a->visible) return "tap r509/" + std::string(arrow);
        } else if (roll < 78) {
            static const char* waits[] = {"0.5", "1", "2", "3", "4.5"};
            return std::string("wait ") + waits[pick(5)];
        } else if (roll < 81) {
            active_ = !active_;
            return active_ ? "activate" : "deactivate";
        }
        return "tick " + std::to_string(1 + pick(30));
    }

    std::string play(const std::string& line) {
        std::istringstream in(line + "\n");
        std::ostringstream out, err;
        const int status = runCommands(*session_->game, session_->events, in, out, err, nullptr);
        if (status != 0) return "the step '" + line + "' failed: " + err.str();
        return {};
    }

    std::string check() {
        shell::R509* g = game();
        if (!g) return "the game clip is gone";
        std::ostringstream why;
        // Bar ids and the selection.
        std::array<int, shell::kSlotCount> now{};
        for (std::size_t i = 0; i < now.size(); ++i) {
            const auto& r = g->itemh_arr[i];
            now[i] = r ? r->id : 0;
            if (r && (r->id < 1 || r->id > shell::kItemCount)) why << "slot " << i << " holds item id " << r->id << "; ";
        }
        if (g->item_s < -1 || g->item_s >= shell::kSlotCount) why << "the selection is " << g->item_s << "; ";
        // An item sound is an item stored, or one given away with a chime (the
        // extinguisher on the fire), or a stage's own signal: none may vanish
        // for want of room.
        long sounds = 0;
        for (const auto& e : session_->events.take())
            if (e.find("\"sound\":\"ItemGet\"") != std::string::npos) ++sounds;
        sounds -= g->signal_chimes - signals_;
        signals_ = g->signal_chimes;
        long gained = 0, spent = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] && now[i] != bar_[i]) ++gained;
            if (!now[i] && bar_[i]) ++spent;
        }
        if (sounds > gained + spent)
            why << sounds << " item sound(s) but " << gained << " item(s) stored: an item was lost; ";
        bar_ = now;
        // The frame, and what may lie over it.
        const int f = g->currentFrame();
        const auto overlays = g->resultOverlays();
        const bool onStage = f >= shell::stageFrameOf(1) && f <= shell::stageFrameOf(shell::kStageCount);
        if (f < 1 || f > g->totalFrames()) why << "the game clip is on frame " << f << "; ";
        else if (f == shell::kSetupFrame) why << "the game clip stays on the setup frame; ";
        else if (f < shell::kTitleFrame) why << "the game clip is back on boot frame " << f << "; ";
        if ((f == shell::kTitleFrame || f == shell::kSelectFrame) && !overlays.empty())
            why << overlays.size() << " result overlay(s) left on the " << (f == shell::kTitleFrame ? "title" : "stage-select")
                << " screen; ";
        if (onStage && !g->find("st001mc")) why << "stage " << f - 5 << " has no stage container; ";
        // Progress, in memory and stored.
        const int storedNow = stored();
        if (g->clear_stage < clearStage_) why << "clear_stage went down from " << clearStage_ << " to " << g->clear_stage << "; ";
        if (storedNow < storedStage_) why << "the stored progress went down from " << storedStage_ << " to " << storedNow << "; ";
        clearStage_ = g->clear_stage;
        storedStage_ = storedNow;
        // Figures, and whether this play is going anywhere.
        if (auto top = g->my_mc.lock(); top && top != lastOverlay_.lock()) {
            (top->className() == "GameClear" ? fig_.clears : fig_.failures)++;
            lastOverlay_ = top;
        }
        auto* container = onStage ? g->find("st001mc") : nullptr;
        if (container && container != lastContainer_.lock().get()) {
            ++fig_.plays[f - 5];
            lastContainer_ = container->weak_from_this();
        }
        stuck_ = onStage && overlays.empty() ? stuck_ + 1 : 0;
        std::string s = why.str();
        if (s.size() >= 2) s.resize(s.size() - 2);
        return s;
    }

    int report(long step, const std::string& broke) {
        err_ << "hungry-critter: the monkey found a break at step " << step << ": " << broke << "\n";
        out_ << "# A break found by: hungry-critter --headless --monkey " << opt_.steps << " --seed " << opt_.seed << "\n"
             << "# at step " << step << " (step " << sessionSteps_ << " of a fresh start): " << broke << "\n"
             << "# Replay on a full progress (the monkey plays with every stage open):\n"
             << "#   mkdir -p /tmp/hc-replay && echo clear_stage=" << shell::kStageCount
             << " > /tmp/hc-replay/r509save.txt\n"
             << "#   hungry-critter --headless --data-dir /tmp/hc-replay --seed " << seed_ << " --lang " << opt_.lang
             << " --platform " << opt_.platform << " --script THIS_FILE\n";
        for (const auto& line : script_) out_ << line << "\n";
        out_ << "state\n" << std::flush;
        return 4;
    }
};

}  // namespace

std::vector<int> playableStages(const engine::Runtime& runtime) {
    std::vector<int> out;
    const engine::ClipClass* game = runtime.library().find("r509_1");
    if (!game) return out;
    for (int n = 1; n <= shell::kStageCount; ++n) {
        const int frame = shell::stageFrameOf(n);
        bool built = false;
        for (const auto& layer : game->layers)
            for (const auto& span : layer.spans)
                if (span.name == "st001mc" && span.kind == engine::ChildKind::Clip && frame >= span.from &&
                    frame <= span.to && builtClass(runtime, span.clipClass, 0))
                    built = true;
        if (built) out.push_back(n);
    }
    return out;
}

int runMonkey(const MonkeyOptions& options, const SessionMaker& make, std::ostream& out, std::ostream& err) {
    Monkey m(options, make, out, err);
    return m.run();
}

}  // namespace hc::app
