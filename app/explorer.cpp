#include "app/explorer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "app/inspect.h"
#include "engine/runtime.h"
#include "platform/headless/headless.h"
#include "platform/sim_ad_service.h"
#include "shell/overlays.h"
#include "shell/r509.h"
#include "stages/kit/rule_object.h"

namespace hc::app {

namespace {

using Clock = std::chrono::steady_clock;

// The longest a wait looks ahead for the next moment: past it, nothing but
// idle play is left.
constexpr long kMaxWaitFrames = 60 * static_cast<long>(engine::kFrameRate);
// How long the first look at a stage lets it play alone, to tell the loops
// that only idle from what plays towards something.
constexpr long kIdleProbeFrames = 30 * static_cast<long>(engine::kFrameRate);
// A page turn eases in 14 frames; more means the view never came to rest.
constexpr long kMaxTurnFrames = 60;
// Stage entries tried when matching the player's draws.
constexpr int kEntrySeeds = 64;

std::string exact(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

void num(std::string& out, double v) {
    // Positions at a thousandth of a unit: what the eye and the hit test tell apart.
    const double milli = std::round(v * 1000);
    if (std::fabs(milli) < 9e15) {
        out += std::to_string(static_cast<long long>(milli));
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out += buf;
}

engine::Clip* containerOf(const shell::R509* g) {
    return g ? dynamic_cast<engine::Clip*>(g->find("st001mc")) : nullptr;
}

bool holdsPlay(const engine::DisplayObject& o) {
    if (dynamic_cast<const stages::RuleObject*>(&o) || o.hasHandlers()) return true;
    if (!o.isContainer()) return false;
    for (const auto& c : static_cast<const engine::Container&>(o).children())
        if (holdsPlay(*c)) return true;
    return false;
}

// Names the press rows of a stage read through their conditions.
void condNames(const stages::Cond& c, std::set<std::string>& out) {
    const auto& n = c.node();
    auto add = [&](const stages::Target& t) {
        if (!t.name.empty()) out.insert(t.name);
        if (!t.inner.empty()) out.insert(t.inner);
    };
    add(n.ref.target);
    add(n.target);
    for (const auto& p : n.parts) condNames(p, out);
}

void collectCondNames(const engine::DisplayObject& o, std::set<std::string>& out) {
    if (auto* r = dynamic_cast<const stages::RuleObject*>(&o))
        for (const auto& row : r->rules().pressRows) condNames(row.cond, out);
    if (!o.isContainer()) return;
    for (const auto& c : static_cast<const engine::Container&>(o).children()) collectCondNames(*c, out);
}

// The largest number each counter is compared with in the press rows: a
// counter a row never compares (one read by a frame's own test, a frame
// number) is left as it is.
void caps(const stages::Cond& c, std::map<std::string, int>& out) {
    const auto& n = c.node();
    if (n.kind == stages::Cond::Kind::Compare && !n.isText) {
        auto [it, fresh] = out.emplace(n.ref.name, n.value);
        if (!fresh) it->second = std::max(it->second, n.value);
    }
    for (const auto& p : n.parts) caps(p, out);
}

void collectCaps(const engine::DisplayObject& o, std::map<std::string, int>& out) {
    if (auto* r = dynamic_cast<const stages::RuleObject*>(&o))
        for (const auto& row : r->rules().pressRows) caps(row.cond, out);
    if (!o.isContainer()) return;
    for (const auto& c : static_cast<const engine::Container&>(o).children()) collectCaps(*c, out);
}

// The named fields of an object, as one text.
class FieldText : public engine::FieldSink {
public:
    explicit FieldText(std::string& out) : out_(out) {}
    void field(const std::string& name, const engine::Value& v) override {
        out_ += name;
        out_ += '=';
        value(v);
        out_ += ',';
    }
    void fieldNull(const std::string& name) override { out_ += name + "=null,"; }
    void fieldObject(const std::string& name, const engine::DisplayObject* obj) override {
        // Which clip, by its name and class: a field refers to the game clip or
        // to a clip of the stage.
        out_ += name;
        out_ += '=';
        out_ += obj ? (obj->name.empty() ? obj->className() : obj->name) : "null";
        out_ += ',';
    }
    void fieldJson(const std::string& name, const std::string& json) override { out_ += name + "=" + json + ","; }
    void value(const engine::Value& v) {
        if (auto* b = std::get_if<bool>(&v)) out_ += *b ? "T" : "F";
        else if (auto* i = std::get_if<int>(&v)) out_ += std::to_string(*i);
        else if (auto* d = std::get_if<double>(&v)) num(out_, *d);
        else out_ += "'" + std::get<std::string>(v) + "'";
    }

private:
    std::string& out_;
};

// Whether every bar slot shows as the bar holds: an item just picked up
// shows from the next frame on, one just used up goes then.
bool barDrawn(const shell::R509& g) {
    const auto* frame = g.find("itemframe");
    const bool shown = frame && frame->visible;
    for (int i = 0; i < shell::kSlotCount; ++i) {
        const auto* slot = g.find("item_mc" + std::to_string(i));
        if (slot && slot->visible != (g.itemh_arr[static_cast<std::size_t>(i)] && shown)) return false;
    }
    return true;
}

// The stage's play state as text. A full key tells states apart; a moment
// key leaves out what moves on its own between two moments (the frame of a
// clip within one scripted stretch, a timer's count, the easing, positions)
// so that a wait can stop where something happens. Both also tell whether
// the play rests: no timer counts, nothing but idle loops plays, the view
// and the info panel are still.
class StateKey {
public:
    std::set<std::string> idleLoops;  // paths of stage objects that loop idly

    std::string of(const shell::R509* g, bool moment) const {
        bool rest = true;
        std::string out;
        write(g, moment, out, rest);
        return out;
    }
    bool rests(const shell::R509* g) const {
        bool rest = true;
        write(g, true, scratch_, rest);
        return rest;
    }
    // Nothing moves in the scene (a timer may count).
    bool still(const shell::R509* g) const {
        bool rest = true;
        write(g, true, scratch_, rest);
        return still_;
    }
    // Counters past every number the stage's press rows compare them with,
    // by name: beyond it one more makes no difference to any row.
    std::map<std::string, int> counterCaps;
    // The moment key into `out` (reused), and whether the play rests.
    void moment(const shell::R509* g, std::string& out, bool& rest) const {
        rest = true;
        write(g, true, out, rest);
    }

private:
    mutable double now_ = 0;
    mutable bool moment_ = false;
    mutable bool* rest_ = nullptr;
    mutable bool still_ = true;
    mutable std::string scratch_;

    void write(const shell::R509* g, bool moment, std::string& out, bool& rest) const {
        out.clear();
        if (!g) return;
        const auto* rt = g->runtime();
        now_ = rt ? rt->now() : 0;
        moment_ = moment;
        rest_ = &rest;
        still_ = true;
        out += 'f';
        out += std::to_string(g->currentFrame());
        // The bar as the items it holds and the one selected: the stage reads
        // items by id and fills the first empty slot, so two bars that hold the
        // same items in other slots lead to the same plays.
        const int sel = g->item_s;
        const bool selEmpty = sel >= 0 && sel < shell::kSlotCount && !g->itemh_arr[static_cast<std::size_t>(sel)];
        if (selEmpty || sel >= shell::kSlotCount) {
            out += "|s" + std::to_string(sel) + "|b";
            for (const auto& r : g->itemh_arr) out += std::to_string(r ? r->id : 0) + ",";
        } else {
            int ids[shell::kSlotCount];
            int n = 0;
            for (const auto& r : g->itemh_arr)
                if (r) ids[n++] = r->id;
            for (int i = 1; i < n; ++i)
                for (int j = i; j > 0 && ids[j - 1] > ids[j]; --j) std::swap(ids[j - 1], ids[j]);
            out += "|s" + std::to_string(sel < 0 ? 0 : g->itemh_arr[static_cast<std::size_t>(sel)]->id) + "|b";
            for (int i = 0; i < n; ++i) out += std::to_string(ids[i]) + ",";
        }
        // The bar draws what it holds at the next frame; until then which slot
        // shows depends on where each item lies (see Player::playNew).
        if (!barDrawn(*g)) {
            out += "|~";
            rest = false;
        }
        out += "|p" + std::to_string(g->stmc_page);
        if (!moment) out += ":" + std::to_string(g->mc_x) + ":" + std::to_string(g->mc_next_x);
        if (g->mc_x != 0 || g->panel.anime_flg) rest = still_ = false;
        out += g->moveb_tf ? "|m" : "|-";
        if (auto* frame = g->find("itemframe")) out += frame->visible ? "B" : "b";
        if (auto* panel = g->find("iteminfo")) out += panel->visible ? "I" : "i";
        const engine::DisplayObject* container = nullptr;
        // Every overlay is added as the one created last: none lives without it.
        const bool overlays = !g->my_mc.expired();
        for (const auto& c : g->children()) {
            if (c->name == "st001mc" && !container) container = c.get();
            else if (overlays && shell::isResultOverlay(*c)) {
                out += "|" + c->className();
                if (static_cast<const engine::Clip&>(*c).playing()) rest = still_ = false;
            }
        }
        if (container) object(*container, out);
    }

    void object(const engine::DisplayObject& o, std::string& out) const {
        out += '{';
        out += o.name.empty() ? o.className() : o.name;
        if (!o.visible) out += "!h";
        if (o.hasHandlers()) out += "!a";
        const engine::Clip* clip = o.isContainer() ? dynamic_cast<const engine::Clip*>(&o) : nullptr;
        const stages::RuleObject* rule = clip ? dynamic_cast<const stages::RuleObject*>(clip) : nullptr;
        // A plain clip of one frame plays without ever changing.
        const bool playing = clip && clip->playing() && (rule || clip->totalFrames() > 1);
        if (playing && isIdle(*clip, rule)) {
            out += "~idle}";
            return;
        }
        if (!moment_) {
            out += '@';
            num(out, o.x);
            out += ',';
            num(out, o.y);
            if (o.scaleX != 1 || o.scaleY != 1 || o.rotation != 0 || o.alpha != 1) {
                out += '~';
                num(out, o.scaleX);
                out += ',';
                num(out, o.scaleY);
                out += ',';
                num(out, o.rotation);
                out += ',';
                num(out, o.alpha);
            }
        }
        if (!o.vars.empty()) {
            FieldText vars(out);
            out += "v:";
            for (const auto& [k, v] : o.vars) {
                auto cap = counterCaps.find(k);
                const int* i = std::get_if<int>(&v);
                if (i && cap != counterCaps.end() && *i > cap->second) vars.field(k, engine::Value(cap->second + 1));
                else vars.field(k, v);
            }
        }
        if (clip) {
            if (playing) *rest_ = still_ = false;
            out += playing ? "#p" : "#s";
            if (!playing || !moment_) out += std::to_string(clip->currentFrame());
            else if (rule) out += std::to_string(stretchOf(*rule));
            if (rule) {
                // The fields dumps show: links, main_st, item_num, the timer.
                for (const std::string& l : rule->rules().links) {
                    auto it = rule->linked.find(l);
                    const auto linked = it == rule->linked.end() ? nullptr : it->second.lock();
                    out += linked ? (linked->name.empty() ? "<" + linked->className() + ">" : "<" + linked->name + ">")
                                  : std::string("<>");
                }
                if (rule->main_st) out += 'M';
                if (rule->item_num) out += "n" + std::to_string(rule->item_num);
                if (rule->timer && rule->timer->running()) {
                    *rest_ = false;
                    out += "t";
                    if (!moment_) out += std::to_string(std::lround((rule->timer->deadline() - now_) * engine::kFrameRate));
                }
            }
        } else if (!moment_ && !o.isContainer()) {
            if (auto* t = dynamic_cast<const engine::TextField*>(&o)) out += "'" + t->text + "'";
        }
        if (o.isContainer())
            for (const auto& c : static_cast<const engine::Container&>(o).children()) object(*c, out);
        out += '}';
    }

    // A playing clip whose phase is left out: a plain or character animation
    // with nothing to press or play inside, or a stage object found to loop idly.
    bool isIdle(const engine::Clip& clip, const stages::RuleObject* rule) const {
        if (rule) return idleLoops.count(clip.path()) != 0;
        return !holdsPlay(clip);
    }

    // The frame row the clip last ran, told by where its run of frames
    // starts: a playing object that only passes frames of one row (or of
    // none) just moves; a row that does something shows in the rest of the key.
    static int stretchOf(const stages::RuleObject& r) {
        for (int f = r.currentFrame(); f >= 1; --f)
            if (const stages::FrameRow* row = r.rules().rowOf(f)) {
                if (!r.rules().defaultRows.empty() && row == &r.rules().defaultRows.front()) return -1;
                return row->from;
            }
        return 0;
    }
};

// What the bar holds, in the order of the items, and whether it shows.
std::string barText(const shell::R509& g) {
    int ids[shell::kSlotCount];
    int n = 0;
    for (const auto& r : g.itemh_arr)
        if (r) ids[n++] = r->id;
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && ids[j - 1] > ids[j]; --j) std::swap(ids[j - 1], ids[j]);
    const auto* frame = g.find("itemframe");
    std::string out = frame && frame->visible ? "B" : "b";
    for (int i = 0; i < n; ++i) out += std::to_string(ids[i]) + ",";
    return out;
}

// What a move presses, for the roads and the hints.
struct Move {
    enum class Kind { Hotspot, Slot, Arrow, Wait };
    Kind kind = Kind::Wait;
    double x = 0, y = 0;
    int slot = -1;     // Slot
    int item = 0;      // Slot: the id of the item it selects
    int page = 0;      // Arrow: the page it turns to; Hotspot: the page it lies on
    engine::Rect area; // Hotspot: at rest on its page
    double restDx = 0; // Hotspot: from where it shows now to where it rests
    long frames = 0;   // Wait, or the rest after an arrow
};

bool onScreen(const engine::Rect& r) {
    return !r.empty() && r.x < engine::kDisplayWidth && r.y < engine::kDisplayHeight && r.x + r.w > 0 && r.y + r.h > 0;
}

// Where a tap on `o` lands on `o` itself: its centre, else a point of its
// box that nothing covers. Empty when it is covered everywhere we look.
std::optional<std::pair<double, double>> tapPoint(const engine::Runtime& rt, const engine::DisplayObject& o) {
    const engine::Rect r = o.worldBounds();
    static constexpr double kAt[][2] = {{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75},
                                        {0.5, 0.2}, {0.5, 0.8},   {0.2, 0.5},   {0.8, 0.5}};
    for (const auto& a : kAt) {
        const double x = r.x + r.w * a[0], y = r.y + r.h * a[1];
        if (x < 0 || y < 0 || x >= engine::kDisplayWidth || y >= engine::kDisplayHeight) continue;
        if (rt.hitTest(x, y) == &o) return std::pair{x, y};
    }
    return std::nullopt;
}

void hotspots(const engine::Runtime& rt, const engine::DisplayObject& o, double pageX, int page,
              std::vector<Move>& out) {
    if (!o.visible) return;
    if (o.hasHandlers() && onScreen(o.worldBounds()))
        if (auto p = tapPoint(rt, o)) {
            Move m;
            m.kind = Move::Kind::Hotspot;
            m.x = p->first;
            m.y = p->second;
            m.page = page;
            m.area = o.worldBounds();
            m.area.x += pageX;  // as it shows when the page rests
            m.restDx = pageX;
            out.push_back(m);
        }
    if (!o.isContainer() || !static_cast<const engine::Container&>(o).mouseChildren) return;
    for (const auto& c : static_cast<const engine::Container&>(o).children()) hotspots(rt, *c, pageX, page, out);
}

// The game as the search plays it: entries, taps and frames.
class Player {
public:
    Player(Game& game, int stage) : game_(game), stage_(stage) {}

    Game& game() { return game_; }
    shell::R509* clip() const { return game_.gameClip(); }

    // How the stage is entered: its button with the random source seeded, and
    // what a live entry carried in (the page, the selection, the source after
    // the entry's own draws, a frame or two already played).
    struct Entry {
        std::uint64_t seed = 1;
        bool asLive = false;
        int page = 1, mcNextX = 0, mcX = 0, itemS = -1;
        double containerX = 0;
        std::optional<engine::Random> after;
        long frames = 0;
    };

    void enter(const Entry& e) {
        shell::R509* g = clip();
        if (!g || g->currentFrame() < shell::kTitleFrame) {
            game_.runtime().random().seed(e.seed);
            game_.enterStage(stage_);
        } else {
            // As a player would come back: through the title to the stage's button.
            g->leavePlay();
            g->gotoAndStop(shell::kTitleFrame);
            game_.runtime().random().seed(e.seed);
            g->stage_button_down(stage_);
        }
        g = clip();
        if (e.asLive) {
            g->stmc_page = e.page;
            g->mc_next_x = e.mcNextX;
            g->mc_x = e.mcX;
            g->item_s = e.itemS;
            if (auto* c = containerOf(g)) c->x = e.containerX;
        }
        if (e.after) game_.runtime().random() = *e.after;
        for (long i = 0; i < e.frames; ++i) game_.frame(false);
    }

    void tap(double x, double y) {
        game_.pointerDown(x, y);
        game_.pointerUp(x, y);
    }
    void ticks(long n) {
        for (long i = 0; i < n; ++i) game_.frame(false);
    }

    // Plays a move found before, adding what it pressed and waited to `road`.
    // A bar slot is pressed where its item lies now: the state may have been
    // found with the same items in other slots.
    void play(const Move& m, Road* road) {
        double x = m.x, y = m.y;
        if (m.kind == Move::Kind::Slot) {
            shell::R509* g = clip();
            for (int i = 0; i < shell::kSlotCount; ++i) {
                const auto& r = g->itemh_arr[static_cast<std::size_t>(i)];
                auto* slot = r && r->id == m.item && i != g->item_s ? g->find("item_mc" + std::to_string(i)) : nullptr;
                if (auto p = slot ? tapPoint(game_.runtime(), *slot) : std::nullopt) {
                    x = p->first;
                    y = p->second;
                    break;
                }
            }
        }
        if (m.kind != Move::Kind::Wait) {
            tap(x, y);
            if (road) road->push_back({RoadStep::Kind::Tap, x, y, 0});
        }
        if (m.frames > 0) {
            ticks(m.frames);
            if (road) road->push_back({RoadStep::Kind::Wait, 0, 0, m.frames});
        }
    }

    // Every move a player has from here.
    std::vector<Move> moves(const StateKey& key) {
        std::vector<Move> out;
        shell::R509* g = clip();
        engine::Clip* c = containerOf(g);
        if (!g || !c || !g->resultOverlays().empty()) return out;
        const engine::Runtime& rt = game_.runtime();
        const double restX = g->stmc_page == 1 ? 0 : -shell::kPageWidth;
        if (g->mc_x == 0) hotspots(rt, *c, restX - c->x, g->stmc_page, out);
        else hotspots(rt, *c, 0, g->stmc_page, out);
        // One press a held item other than the selected one, in the order of
        // the items: the state does not tell which slot holds which.
        const int selected = g->item_s >= 0 && g->item_s < shell::kSlotCount && g->itemh_arr[static_cast<std::size_t>(g->item_s)]
                                 ? g->itemh_arr[static_cast<std::size_t>(g->item_s)]->id
                                 : -1;
        const std::size_t slotsFrom = out.size();
        for (int i = 0; i < shell::kSlotCount; ++i) {
            const auto& held = g->itemh_arr[static_cast<std::size_t>(i)];
            if (i == g->item_s || !held || held->id == selected) continue;
            bool offered = false;
            for (std::size_t k = slotsFrom; k < out.size(); ++k) offered = offered || out[k].item == held->id;
            if (offered) continue;
            auto* slot = g->find("item_mc" + std::to_string(i));
            if (!slot || !slot->visible) continue;
            if (auto p = tapPoint(rt, *slot)) {
                Move m;
                m.kind = Move::Kind::Slot;
                m.x = p->first;
                m.y = p->second;
                m.slot = i;
                m.item = g->itemh_arr[static_cast<std::size_t>(i)]->id;
                out.push_back(m);
            }
        }
        std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(slotsFrom), out.end(),
                         [](const Move& a, const Move& b) { return a.item < b.item; });
        // A turn takes half a second; the search turns while the scene is still.
        const bool still = key.still(g);
        for (const char* arrow : {"left_m", "right_m"}) {
            if (!still) break;
            auto* a = g->find(arrow);
            if (!a || !a->visible) continue;
            if (auto p = tapPoint(rt, *a)) {
                Move m;
                m.kind = Move::Kind::Arrow;
                m.x = p->first;
                m.y = p->second;
                m.page = g->stmc_page + (arrow[0] == 'l' ? -1 : 1);
                out.push_back(m);
            }
        }
        // The arrows' rest: played out here so that the move replays alone.
        for (auto& m : out)
            if (m.kind == Move::Kind::Arrow) m.frames = -1;
        if (!atRest(key)) {
            Move w;
            w.kind = Move::Kind::Wait;
            w.frames = -1;
            out.push_back(w);
        }
        return out;
    }

    // Plays a move whose frames are not known yet, and fixes them.
    void playNew(Move& m, const StateKey& key) {
        if (m.kind == Move::Kind::Arrow) {
            tap(m.x, m.y);
            long n = 0;
            while (clip()->mc_x != 0 && n < kMaxTurnFrames) {
                game_.frame(false);
                ++n;
            }
            m.frames = n;
            return;
        }
        if (m.kind != Move::Kind::Wait) {
            const std::string before = barText(*clip());
            play(m, nullptr);
            // A press that changed what the bar holds is followed by the frame
            // that draws it: a player's presses come frames apart, and what the
            // next press finds on the bar then does not hang on which slot
            // holds what (an item turned into another may land in the slot
            // just emptied or in a lower one).
            if (barText(*clip()) != before) {
                game_.frame(false);
                m.frames = 1;
            }
            return;
        }
        std::string start, now;
        bool rest = false;
        key.moment(clip(), start, rest);
        long n = 0;
        while (n < kMaxWaitFrames) {
            game_.frame(false);
            ++n;
            key.moment(clip(), now, rest);
            if (rest || now != start) break;
        }
        m.frames = n;
    }

    // Nothing plays towards anything: no timer counts, no clip but an idle
    // loop plays, the view and the bar rest.
    bool atRest(const StateKey& key) const { return key.rests(clip()); }

private:
    Game& game_;
    int stage_;

};

std::uint64_t fnv(const std::string& s, std::uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

struct KeyHash {
    std::uint64_t a = 0, b = 0;
    bool operator==(const KeyHash& o) const { return a == o.a && b == o.b; }
    static KeyHash of(const std::string& s) { return {fnv(s, 0xcbf29ce484222325ull), fnv(s, 0x84222325cbf29ce4ull)}; }
};
struct KeyHashHash {
    std::size_t operator()(const KeyHash& k) const { return static_cast<std::size_t>(k.a ^ (k.b * 31)); }
};

// The state graph of one stage. Every move of every state is played once;
// after a move the search goes on from where the game now stands while that
// state still has moves left, and only then brings the game to another state
// by replaying its road (which is what costs). Roads and distances are worked
// out once the graph is known, so the order of the search changes nothing.
class Graph {
public:
    enum class End { None, Clear, Failure };
    struct Node {
        int parent = -1;  // on the shortest road found so far while searching
        int via = -1;     // the edge from the parent
        int depth = 0;
        End end = End::None;
        bool open = false;  // a move from it led past the limit
        int moveCount = -1;  // -1: its moves not yet listed
        std::uint32_t moveSign = 0;  // what they are, to check a later visit
        std::uint64_t done = 0;  // the moves played, by their place in the list
        bool finished() const {
            return moveCount >= 0 && (moveCount == 64 ? done == ~0ull : done == (1ull << moveCount) - 1);
        }
    };
    struct Edge {
        int from = -1, to = -1;
        Move move;
    };

    Graph(Player& player, Player::Entry entry, long limit) : player_(player), entry_(std::move(entry)), limit_(limit) {}

    StateKey key;
    std::vector<Node> nodes;
    std::vector<Edge> edges;
    bool complete = false;
    bool limited = false;
    long restores = 0;  // how often the game was brought to a state by its road

    // The entry state, after a first look at what loops idly.
    void start() {
        player_.enter(entry_);
        const std::string rootKey = StateKey{}.of(player_.clip(), false);
        findIdleLoops();
        if (auto* c = containerOf(player_.clip())) collectCaps(*c, key.counterCaps);
        player_.enter(entry_);
        if (const std::string again = StateKey{}.of(player_.clip(), false); again != rootKey) {
            std::size_t at = 0;
            while (at < again.size() && at < rootKey.size() && again[at] == rootKey[at]) ++at;
            const std::size_t from = at > 60 ? at - 60 : 0;
            throw std::runtime_error("the stage entered twice does not start the same way (first '" +
                                     rootKey.substr(from, 120) + "', then '" + again.substr(from, 120) + "')");
        }
        add(-1, -1);
        at_ = 0;
    }

    // Plays one move. False once the search is over.
    bool step() {
        int x = at_ >= 0 && !nodes[static_cast<std::size_t>(at_)].finished() ? at_ : -1;
        if (x < 0) {
            while (!queue_.empty() && nodes[static_cast<std::size_t>(queue_.front())].finished()) queue_.pop_front();
            if (queue_.empty()) {
                complete = !limited;
                return false;
            }
            x = queue_.front();
            restore(x);
        }
        std::vector<Move> moves = player_.moves(key);
        const std::uint32_t sign = signOf(moves);
        if (nodes[static_cast<std::size_t>(x)].moveCount < 0) {
            if (moves.size() > 64) throw std::runtime_error("a state offers more than 64 moves");
            nodes[static_cast<std::size_t>(x)].moveCount = static_cast<int>(moves.size());
            nodes[static_cast<std::size_t>(x)].moveSign = sign;
        } else if (sign != nodes[static_cast<std::size_t>(x)].moveSign || moves.size() != static_cast<std::size_t>(nodes[static_cast<std::size_t>(x)].moveCount)) {
            // Reached by another road, the state offers other presses (an idle
            // loop that covers a hotspot for a while): list them as its road shows it.
            restore(x);
            moves = player_.moves(key);
            if (signOf(moves) != nodes[static_cast<std::size_t>(x)].moveSign)
                throw std::runtime_error("a state offers other moves each time it is reached");
        }
        Node& nd = nodes[static_cast<std::size_t>(x)];
        int i = 0;
        while (nd.done >> i & 1) ++i;
        nd.done |= 1ull << i;
        Move m = moves[static_cast<std::size_t>(i)];
        player_.playNew(m, key);
        const int to = add(x, static_cast<int>(edges.size()));
        if (to < 0) {
            nodes[static_cast<std::size_t>(x)].open = true;
            at_ = -1;  // somewhere the search keeps no state of
            return true;
        }
        at_ = to;
        // A move that leaves everything as it was is no move.
        if (to == x) return true;
        edges.push_back({x, to, m});
        Node& t = nodes[static_cast<std::size_t>(to)];
        if (nodes[static_cast<std::size_t>(x)].depth + 1 < t.depth) {
            t.parent = x;
            t.via = static_cast<int>(edges.size()) - 1;
            t.depth = nodes[static_cast<std::size_t>(x)].depth + 1;
        }
        return true;
    }

    std::optional<int> find(const std::string& k) const {
        auto it = index_.find(KeyHash::of(k));
        if (it == index_.end()) return std::nullopt;
        return it->second;
    }

    // The shortest road from the entry to `id`, as the game plays it (a bar
    // slot is pressed where its item lies on that road).
    Road road(int id) {
        std::vector<int> chain;
        for (int e = fromEntry[static_cast<std::size_t>(id)]; e >= 0;
             e = fromEntry[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].from)])
            chain.push_back(e);
        player_.enter(entry_);
        at_ = -1;
        Road r;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            player_.play(edges[static_cast<std::size_t>(*it)].move, &r);
        return r;
    }

    // For each state: the length of its shortest road to a clear (-1: none)
    // and the edge that starts it; the edge that ends its shortest road from
    // the entry; and whether it can still reach an overlay.
    void judge() {
        const std::size_t n = nodes.size();
        toClear.assign(n, -1);
        firstMove.assign(n, -1);
        fromEntry.assign(n, -1);
        fromEntryLength.assign(n, -1);
        canEnd.assign(n, false);
        std::vector<int> outStart(n + 1, 0), inStart(n + 1, 0);
        for (const auto& e : edges) {
            ++outStart[static_cast<std::size_t>(e.from) + 1];
            ++inStart[static_cast<std::size_t>(e.to) + 1];
        }
        for (std::size_t i = 0; i < n; ++i) {
            outStart[i + 1] += outStart[i];
            inStart[i + 1] += inStart[i];
        }
        std::vector<int> out(edges.size()), into(edges.size());
        {
            std::vector<int> o(outStart.begin(), outStart.end() - 1), in(inStart.begin(), inStart.end() - 1);
            for (std::size_t e = 0; e < edges.size(); ++e) {
                out[static_cast<std::size_t>(o[static_cast<std::size_t>(edges[e].from)]++)] = static_cast<int>(e);
                into[static_cast<std::size_t>(in[static_cast<std::size_t>(edges[e].to)]++)] = static_cast<int>(e);
            }
        }
        std::deque<int> q;
        // From the entry, breadth-first, the edges in the order they were found.
        fromEntryLength[0] = 0;
        q.push_back(0);
        while (!q.empty()) {
            const auto f = static_cast<std::size_t>(q.front());
            q.pop_front();
            for (int k = outStart[f]; k < outStart[f + 1]; ++k) {
                const int e = out[static_cast<std::size_t>(k)];
                const auto t = static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].to);
                if (fromEntryLength[t] >= 0) continue;
                fromEntryLength[t] = fromEntryLength[f] + 1;
                fromEntry[t] = e;
                q.push_back(static_cast<int>(t));
            }
        }
        for (std::size_t i = 0; i < n; ++i)
            if (nodes[i].end == End::Clear) {
                toClear[i] = 0;
                q.push_back(static_cast<int>(i));
            }
        while (!q.empty()) {
            const auto t = static_cast<std::size_t>(q.front());
            q.pop_front();
            for (int k = inStart[t]; k < inStart[t + 1]; ++k) {
                const int e = into[static_cast<std::size_t>(k)];
                const auto f = static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].from);
                if (toClear[f] >= 0) continue;
                toClear[f] = toClear[t] + 1;
                firstMove[f] = e;
                q.push_back(static_cast<int>(f));
            }
        }
        // Any overlay, or a state the search never played every move of, may end the play.
        for (std::size_t i = 0; i < n; ++i)
            if (nodes[i].end != End::None || !nodes[i].finished() || nodes[i].open) {
                canEnd[i] = true;
                q.push_back(static_cast<int>(i));
            }
        while (!q.empty()) {
            const auto t = static_cast<std::size_t>(q.front());
            q.pop_front();
            for (int k = inStart[t]; k < inStart[t + 1]; ++k) {
                const auto f = static_cast<std::size_t>(edges[static_cast<std::size_t>(into[static_cast<std::size_t>(k)])].from);
                if (canEnd[f]) continue;
                canEnd[f] = true;
                q.push_back(static_cast<int>(f));
            }
        }
    }
    std::vector<int> toClear, firstMove, fromEntry, fromEntryLength;
    std::vector<bool> canEnd;

private:
    Player& player_;
    Player::Entry entry_;
    long limit_;
    std::unordered_map<KeyHash, int, KeyHashHash> index_;
    std::deque<int> queue_;  // states with moves left, oldest first
    int at_ = -1;            // the state the game stands in (-1: not known)

    // What a list of moves presses, for telling two visits' lists apart.
    static std::uint32_t signOf(const std::vector<Move>& moves) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        auto mix = [&](long long v) {
            h ^= static_cast<std::uint64_t>(v);
            h *= 0x100000001b3ull;
        };
        for (const auto& m : moves) {
            mix(static_cast<long long>(m.kind));
            mix(m.item);
            mix(m.page);
            mix(std::llround(m.area.x));
            mix(std::llround(m.area.y));
            mix(std::llround(m.area.w));
            mix(std::llround(m.area.h));
        }
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    // Brings the game to state `id` again, by its road from a fresh entry.
    void restore(int id) {
        ++restores;
        player_.enter(entry_);
        std::vector<int> chain;
        for (int n = id; nodes[static_cast<std::size_t>(n)].parent >= 0; n = nodes[static_cast<std::size_t>(n)].parent)
            chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            player_.play(edges[static_cast<std::size_t>(nodes[static_cast<std::size_t>(*it)].via)].move, nullptr);
        at_ = id;
        // Equal states must play alike: a road that leads elsewhere would make every answer wrong.
        if (find(key.of(player_.clip(), false)) != id)
            throw std::runtime_error("a state's road does not lead back to it");
    }

    // Which stage objects loop for ever without playing towards anything:
    // they play alone from the entry, come back to a frame they showed, and
    // nothing else changes meanwhile; no press row reads them.
    void findIdleLoops() {
        shell::R509* g = player_.clip();
        engine::Clip* c = containerOf(g);
        if (!c) return;
        std::set<std::string> read;
        collectCondNames(*c, read);
        std::vector<const stages::RuleObject*> candidates;
        std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
            if (auto* r = dynamic_cast<const stages::RuleObject*>(&o); r && r != c && r->rules().pressRows.empty() &&
                                                                     !read.count(r->name)) {
                bool inner = false;
                for (const auto& ch : r->children())
                    if (holdsPlay(*ch)) inner = true;
                if (!inner) candidates.push_back(r);
            }
            if (o.isContainer())
                for (const auto& ch : static_cast<const engine::Container&>(o).children()) walk(*ch);
        };
        walk(*c);
        if (candidates.empty()) return;
        std::map<std::string, std::set<int>> seen;
        std::set<std::string> paths;
        for (auto* r : candidates) paths.insert(r->path());
        StateKey probe;
        probe.idleLoops = paths;  // everything else, with the candidates left out
        std::string before;
        const long half = kIdleProbeFrames / 2;
        for (long i = 0; i < kIdleProbeFrames; ++i) {
            player_.ticks(1);
            if (i == half) before = probe.of(player_.clip(), false);
            if (i < half) continue;
            for (const auto& p : paths) {
                auto* o = dynamic_cast<engine::Clip*>(resolvePath(*player_.game().runtime().root(), p));
                if (o) seen[p].insert(o->currentFrame());
            }
        }
        if (probe.of(player_.clip(), false) != before) return;
        for (const auto& p : paths) {
            auto* o = dynamic_cast<engine::Clip*>(resolvePath(*player_.game().runtime().root(), p));
            // Still playing after half a minute alone, over the same few frames.
            if (o && o->playing() && seen[p].size() > 1 && static_cast<long>(seen[p].size()) < half)
                key.idleLoops.insert(p);
        }
    }

    int add(int parent, int via) {
        shell::R509* g = player_.clip();
        const KeyHash h = KeyHash::of(key.of(g, false));
        if (auto it = index_.find(h); it != index_.end()) return it->second;
        if (static_cast<long>(nodes.size()) >= limit_) {
            limited = true;
            return -1;
        }
        Node nd;
        nd.parent = parent;
        nd.via = via;
        nd.depth = parent < 0 ? 0 : nodes[static_cast<std::size_t>(parent)].depth + 1;
        for (auto* o : g->resultOverlays()) {
            if (o->className() == "GameClear") nd.end = End::Clear;
            else if (nd.end == End::None) nd.end = End::Failure;
        }
        if (nd.end != End::None) nd.moveCount = 0;  // play is over: nothing to press
        const int id = static_cast<int>(nodes.size());
        nodes.push_back(nd);
        index_.emplace(h, id);
        if (nd.end == End::None) queue_.push_back(id);
        return id;
    }
};

}  // namespace

std::string RoadStep::command() const {
    if (kind == Kind::Wait) return "tick " + std::to_string(frames);
    return "tap " + exact(x) + " " + exact(y);
}

std::string roadScript(const Road& road, int stage, std::uint64_t seed, const std::string& why) {
    std::ostringstream out;
    out << "# " << why << "\n"
        << "# hungry-critter --headless --seed " << seed << " --stage " << stage << " --script THIS_FILE\n";
    for (const auto& s : road) out << s.command() << "\n";
    out << "state\n";
    return out.str();
}

nlohmann::ordered_json ExploreReport::json() const {
    using J = nlohmann::ordered_json;
    auto commands = [](const Road& r) {
        J a = J::array();
        for (const auto& s : r) a.push_back(s.command());
        return a;
    };
    J ends = J::array();
    for (const auto& r : deadEnds) ends.push_back(commands(r));
    return J{{"explore",
              {{"stage", stage},
               {"seed", seed},
               {"states", states},
               {"clear_states", clearStates},
               {"failure_states", failureStates},
               {"complete", complete},
               {"clear_road", clearRoad ? commands(*clearRoad) : J(nullptr)},
               {"dead_end_states", deadEndStates},
               {"dead_ends", ends},
               {"replay", "hungry-critter --headless --seed " + std::to_string(seed) + " --stage " +
                              std::to_string(stage) + " --script FILE"},
               {"seconds", std::round(seconds * 100) / 100}}}};
}

ExploreReport explore(Game& game, const ExploreOptions& options) {
    const auto started = Clock::now();
    Player player(game, options.stage);
    Player::Entry entry;
    entry.seed = options.seed;
    Graph graph(player, entry, options.limit);
    graph.start();
    while (graph.step()) {
    }
    graph.judge();
    ExploreReport rep;
    rep.stage = options.stage;
    rep.seed = options.seed;
    rep.states = static_cast<long>(graph.nodes.size());
    rep.complete = graph.complete;
    int best = -1;
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        const auto& nd = graph.nodes[i];
        if (nd.end == Graph::End::Clear) {
            ++rep.clearStates;
            if (best < 0 || graph.fromEntryLength[i] < graph.fromEntryLength[static_cast<std::size_t>(best)])
                best = static_cast<int>(i);
        } else if (nd.end == Graph::End::Failure) {
            ++rep.failureStates;
        }
    }
    if (best >= 0) rep.clearRoad = graph.road(best);
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        if (graph.canEnd[i]) continue;
        ++rep.deadEndStates;
        const int via = graph.fromEntry[i];
        if (via < 0 || graph.canEnd[static_cast<std::size_t>(graph.edges[static_cast<std::size_t>(via)].from)]) rep.deadEnds.push_back(graph.road(static_cast<int>(i)));
    }
    rep.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return rep;
}

int runExplore(Game& game, const ExploreOptions& options, std::ostream& out, std::ostream& err) {
    try {
        const ExploreReport rep = explore(game, options);
        out << rep.json().dump() << "\n" << std::flush;
        if (rep.deadEndStates == 0) return 0;
        err << "hungry-critter: stage " << options.stage << " has " << rep.deadEndStates
            << " dead-end state(s): no overlay shows there and none can come; each road in dead_ends plays into one\n";
        return 4;
    } catch (const std::exception& e) {
        err << "hungry-critter: --explore " << options.stage << ": the game failed: " << e.what() << "\n";
        return 3;
    }
}

// --- the search game -------------------------------------------------------------

struct SearchGame::Parts {
    Parts(Assets& assets, const context::Settings& settings, platform::Device& device, const StageTables& tables)
        : audio(events, {{"Bgm01", 30.0}, {"SeClick", 0.05}, {"ItemGet", 0.74}}),
          store(events, memory),
          http(events, offline),
          urls(events),
          ads(nullptr, assets.library) {
        const Services services{audio, store, http, urls, device};
        game = tables ? std::make_unique<Game>(assets, services, ads, settings, 1, tables)
                      : std::make_unique<Game>(assets, services, ads, settings, 1);
    }
    ~Parts() { game.reset(); }
    platform::EventLog events;
    platform::HeadlessAudio audio;
    platform::MemoryStore memory;
    platform::RecordingStore store;
    platform::OfflineHttp offline;
    platform::RecordingHttp http;
    platform::RecordingUrlOpener urls;
    platform::SimAdService ads;
    std::unique_ptr<Game> game;
};

SearchGame::SearchGame(Assets& assets, const context::Settings& settings, platform::Device& device,
                       const StageTables& tables)
    : parts_(std::make_unique<Parts>(assets, settings, device, tables)) {}
SearchGame::~SearchGame() = default;
Game& SearchGame::game() { return *parts_->game; }

// --- hints -------------------------------------------------------------------------

struct StageHints::Search {
    std::unique_ptr<SearchGame> owned;
    int stage = 0;
    long limit = 0;
    bool available = true, done = false;
    std::unique_ptr<Player> player;
    std::unique_ptr<Graph> graph;
    // The player's entry, matched in the search game step by step.
    std::string liveKey;
    Player::Entry entry;
    int nextSeed = 0;
    bool started = false;
};

StageHints::StageHints(Game& live, std::unique_ptr<SearchGame> search, long limit)
    : search_(std::make_unique<Search>()) {
    Search& s = *search_;
    s.owned = std::move(search);
    s.limit = limit;
    shell::R509* g = live.gameClip();
    engine::Clip* c = containerOf(g);
    const int f = g ? g->currentFrame() : 0;
    if (!c || f < shell::stageFrameOf(1) || f > shell::stageFrameOf(shell::kStageCount) || !g->resultOverlays().empty()) {
        s.available = false;
        s.done = true;
        return;
    }
    s.stage = f - shell::stageFrameOf(1) + 1;
    s.liveKey = StateKey{}.of(g, false);
    s.entry.asLive = true;
    s.entry.page = g->stmc_page;
    s.entry.mcNextX = g->mc_next_x;
    s.entry.mcX = g->mc_x;
    s.entry.itemS = g->item_s;
    s.entry.containerX = c->x;
    s.entry.after = live.runtime().random();
    s.player = std::make_unique<Player>(s.owned->game(), s.stage);
}

StageHints::~StageHints() = default;

int StageHints::stage() const { return search_->stage; }
bool StageHints::available() const { return search_->available; }
bool StageHints::ready() const { return search_->done && search_->available && search_->graph; }

bool StageHints::advance(double budgetSeconds) {
    Search& s = *search_;
    if (s.done) return true;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
    try {
        // The entry: the seed whose draws gave the player's first state, with
        // the frames the player's game played before it was asked.
        while (!s.started) {
            if (s.nextSeed >= kEntrySeeds * 2) {
                s.available = false;
                s.done = true;
                return true;
            }
            Player::Entry e = s.entry;
            e.seed = static_cast<std::uint64_t>(s.nextSeed / 2);
            e.frames = s.nextSeed % 2;
            ++s.nextSeed;
            s.player->enter(e);
            if (StateKey{}.of(s.player->clip(), false) == s.liveKey) {
                s.entry = e;
                s.graph = std::make_unique<Graph>(*s.player, s.entry, s.limit);
                s.graph->start();
                s.started = true;
            }
            if (Clock::now() >= until) return false;
        }
        while (Clock::now() < until)
            if (!s.graph->step()) {
                s.graph->judge();
                s.done = true;
                return true;
            }
    } catch (const std::exception&) {
        // A fault of play in the search game: no hints rather than wrong ones.
        s.available = false;
        s.done = true;
        s.graph.reset();
        return true;
    }
    return false;
}

Hint StageHints::next(const Game& live) const {
    const Search& s = *search_;
    Hint h;
    if (!ready()) return h;
    shell::R509* g = live.gameClip();
    const engine::Clip* c = containerOf(g);
    if (!c || g->currentFrame() != shell::stageFrameOf(s.stage)) return h;
    const auto id = s.graph->find(s.graph->key.of(g, false));
    if (!id) return h;
    const int e = s.graph->firstMove[static_cast<std::size_t>(*id)];
    if (e < 0) return h;
    const Move& m = s.graph->edges[static_cast<std::size_t>(e)].move;
    switch (m.kind) {
    case Move::Kind::Wait:
        return h;
    case Move::Kind::Arrow:
        h.kind = Hint::Kind::TurnPage;
        h.page = m.page;
        return h;
    case Move::Kind::Slot:
        // The player's bar may hold the same items in other slots.
        for (int i = 0; i < shell::kSlotCount; ++i) {
            const auto& r = g->itemh_arr[static_cast<std::size_t>(i)];
            if (i != g->item_s && r && r->id == m.item) {
                h.kind = Hint::Kind::SelectSlot;
                h.slot = i;
                return h;
            }
        }
        return h;
    case Move::Kind::Hotspot:
        h.kind = Hint::Kind::Press;
        h.page = m.page;
        h.area = m.area;
        h.x = m.x + m.restDx;
        h.y = m.y;
        return h;
    }
    return h;
}

}  // namespace hc::app
