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
#include "stages/kit/play_log.h"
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

// The largest number each counter is compared with in the press rows, by the
// object it is read on ("box2.hit_count") where a row names a sibling, else
// for every object (".hit_count"). A counter a row never compares (one read
// by a frame's own test, a frame number) is left as it is.
void caps(const stages::Cond& c, std::map<std::string, int>& out) {
    const auto& n = c.node();
    if (n.kind == stages::Cond::Kind::Compare && !n.isText) {
        const auto& t = n.ref.target;
        const std::string on = t.kind == stages::Target::Kind::Sibling && t.inner.empty() ? t.name : std::string();
        auto [it, fresh] = out.emplace(on + "." + n.ref.name, n.value);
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

// The stage's play state as text. A full key tells states apart; a moment
// key leaves out what moves on its own between two moments (the frame of a
// clip within one scripted stretch, a timer's count, the easing, positions)
// so that a wait can stop where something happens. Both also tell whether
// the play rests: no timer counts, nothing but idle loops plays, the view
// and the info panel are still.
class StateKey {
public:
    std::set<std::string> idleLoops;  // paths of stage objects that loop idly
    // Whether a press changed the bar of the game searched since its last
    // frame (null: the bar counts as drawn).
    mutable const bool* barTouched = nullptr;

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
    // Counters past every number the stage's press rows compare them with:
    // beyond it one more makes no difference to any row.
    std::map<std::string, int> counterCaps;
    // The cap of field `field` on object `name`: the largest number compared
    // with it on that object or on any.
    std::optional<int> capOf(const std::string& name, const std::string& field) const {
        std::optional<int> cap;
        if (auto it = counterCaps.find("." + field); it != counterCaps.end()) cap = it->second;
        if (auto it = counterCaps.find(name + "." + field); it != counterCaps.end())
            cap = cap ? std::max(*cap, it->second) : it->second;
        return cap;
    }
    // The moment key into `out` (reused), and whether the play rests.
    void moment(const shell::R509* g, std::string& out, bool& rest) const {
        rest = true;
        write(g, true, out, rest);
    }
    // The full key with these objects written as the given texts of theirs.
    std::string standingIn(const shell::R509* g, const std::map<const engine::DisplayObject*, std::string>& as) const {
        standIns_ = &as;
        std::string out = of(g, false);
        standIns_ = nullptr;
        return out;
    }
    // The full key with one object left out, and that object's own part of it.
    std::string without(const shell::R509* g, const engine::DisplayObject* leftOut) const {
        skip_ = leftOut;
        std::string out = of(g, false);
        skip_ = nullptr;
        return out;
    }
    std::string partOf(const engine::DisplayObject& o, bool* rests = nullptr) const {
        bool rest = true;
        rest_ = &rest;
        moment_ = false;
        std::string out;
        object(o, out);
        if (rests) *rests = rest;
        return out;
    }

private:
    mutable double now_ = 0;
    mutable const engine::DisplayObject* skip_ = nullptr;
    mutable const std::map<const engine::DisplayObject*, std::string>* standIns_ = nullptr;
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
        // The bar draws what it holds at the next frame: until then an item
        // just picked up cannot be pressed (see Player::play).
        if (!moment && barTouched && *barTouched) out += "|~";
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
        if (&o == skip_) return;
        if (standIns_)
            if (auto it = standIns_->find(&o); it != standIns_->end()) {
                out += it->second;
                return;
            }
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
                const auto cap = capOf(o.name, k);
                const int* i = std::get_if<int>(&v);
                if (i && cap && *i > *cap) vars.field(k, engine::Value(*cap + 1));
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
    int part = -1;     // Hotspot: the part apart it presses (see Graph::Part)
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
        barTouched_ = false;
    }

    // A press changed the bar since the last frame: it shows so from the next on.
    const bool& barTouched() const { return barTouched_; }

    void tap(double x, double y) {
        const std::string before = barText(*clip());
        game_.pointerDown(x, y);
        game_.pointerUp(x, y);
        if (barText(*clip()) != before) barTouched_ = true;
    }
    void ticks(long n) {
        for (long i = 0; i < n; ++i) frame();
    }
    void frame() {
        game_.frame(false);
        barTouched_ = false;
    }

    // Plays a move found before, adding what it pressed and waited to `road`.
    // A bar slot is pressed where its item lies now: the state may have been
    // found with the same items in other slots.
    void play(const Move& m, Road* road) {
        double x = m.x, y = m.y;
        if (m.kind == Move::Kind::Slot) {
            // An item the bar has held for less than a frame shows from the next.
            if (barTouched_) {
                frame();
                if (road) road->push_back({RoadStep::Kind::Wait, 0, 0, 1});
            }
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
        // Mid-turn too: where each hotspot will rest on the page being turned to.
        hotspots(rt, *c, restX - c->x, g->stmc_page, out);
        // One press a held item other than the selected one, in the order of
        // the items: the state does not tell which slot holds which.
        const int selected = g->item_s >= 0 && g->item_s < shell::kSlotCount && g->itemh_arr[static_cast<std::size_t>(g->item_s)]
                                 ? g->itemh_arr[static_cast<std::size_t>(g->item_s)]->id
                                 : -1;
        const std::size_t slotsFrom = out.size();
        const bool fresh = barTouched_;
        for (int i = 0; i < shell::kSlotCount; ++i) {
            const auto& held = g->itemh_arr[static_cast<std::size_t>(i)];
            if (i == g->item_s || !held || held->id == selected) continue;
            bool offered = false;
            for (std::size_t k = slotsFrom; k < out.size(); ++k) offered = offered || out[k].item == held->id;
            if (offered) continue;
            auto* slot = g->find("item_mc" + std::to_string(i));
            if (!slot) continue;
            if (fresh) {
                // Pressed once the next frame has drawn the bar (see play).
                const auto* frame = g->find("itemframe");
                if (!frame || !frame->visible) continue;
                Move m;
                m.kind = Move::Kind::Slot;
                m.slot = i;
                m.item = held->id;
                out.push_back(m);
                continue;
            }
            if (!slot->visible) continue;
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
                frame();
                ++n;
            }
            m.frames = n;
            return;
        }
        if (m.kind != Move::Kind::Wait) return play(m, nullptr);
        std::string start, now;
        bool rest = false;
        key.moment(clip(), start, rest);
        long n = 0;
        while (n < kMaxWaitFrames) {
            frame();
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
    bool barTouched_ = false;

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
        std::uint64_t reads = 0;  // the parts apart its moves looked at
        bool finished() const {
            return moveCount >= 0 && (moveCount == 64 ? done == ~0ull : done == (1ull << moveCount) - 1);
        }
    };
    struct Edge {
        int from = -1, to = -1;
        Move move;
    };

    Graph(Player& player, Player::Entry entry, long limit) : player_(player), entry_(std::move(entry)), limit_(limit) {
        key.barTouched = &player_.barTouched();
    }

    StateKey key;
    std::vector<Node> nodes;
    std::vector<Edge> edges;
    bool complete = false;
    bool limited = false;
    long restores = 0;  // how often the game was brought to a state by its road
    long walks = 0;     // how often by a few known moves instead

    // The entry state, after a first look at what loops idly.
    void start() {
        player_.enter(entry_);
        const std::string rootKey = StateKey{}.of(player_.clip(), false);
        findIdleLoops();
        if (auto* c = containerOf(player_.clip())) collectCaps(*c, key.counterCaps);
        player_.enter(entry_);
        findParts();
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
        try {
            return stepWatched();
        } catch (Again&) {
            restart();
            return true;
        }
    }

private:
    bool stepWatched() {
        int x = at_ >= 0 && !nodes[static_cast<std::size_t>(at_)].finished() ? at_ : -1;
        if (x < 0 && at_ >= 0) x = walkToNear();
        if (x < 0) {
            while (!queue_.empty() && nodes[static_cast<std::size_t>(queue_.front())].finished()) queue_.pop_front();
            if (queue_.empty()) {
                checkParts();
                complete = !limited;
                return false;
            }
            x = queue_.front();
            restore(x);
        }
        std::vector<Move> moves = listMoves();
        const std::uint32_t sign = signOf(moves);
        if (nodes[static_cast<std::size_t>(x)].moveCount < 0) {
            if (moves.size() > 64) throw std::runtime_error("a state offers more than 64 moves");
            nodes[static_cast<std::size_t>(x)].moveCount = static_cast<int>(moves.size());
            nodes[static_cast<std::size_t>(x)].moveSign = sign;
        } else if (sign != nodes[static_cast<std::size_t>(x)].moveSign || moves.size() != static_cast<std::size_t>(nodes[static_cast<std::size_t>(x)].moveCount)) {
            // Reached by another road, the state offers other presses (an idle
            // loop that covers a hotspot for a while): list them as its road shows it.
            restore(x);
            moves = listMoves();
            if (signOf(moves) != nodes[static_cast<std::size_t>(x)].moveSign)
                throw std::runtime_error("a state offers other moves each time it is reached");
        }
        Node& nd = nodes[static_cast<std::size_t>(x)];
        int i = 0;
        while (nd.done >> i & 1) ++i;
        nd.done |= 1ull << i;
        Move m = moves[static_cast<std::size_t>(i)];
        if (m.part >= 0 && !(nd.reads >> m.part & 1)) {
            // No other move of this state looks at the part: its presses wait
            // for a state where one does. They are only tried, once for each
            // state of the part and selected item, to check what they do.
            tryPart(x, m);
            return true;
        }
        if (m.part >= 0) {
            if (i == 0 || moves[static_cast<std::size_t>(i) - 1].part != m.part) offersAll(m.part, moves);
            if (!playPart(m)) return true;
        } else if (!playOther(x, m)) {
            return true;
        }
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
        outHead_.resize(nodes.size(), -1);
        nextOut_.push_back(outHead_[static_cast<std::size_t>(x)]);
        outHead_[static_cast<std::size_t>(x)] = static_cast<int>(edges.size()) - 1;
        Node& t = nodes[static_cast<std::size_t>(to)];
        if (nodes[static_cast<std::size_t>(x)].depth + 1 < t.depth) {
            t.parent = x;
            t.via = static_cast<int>(edges.size()) - 1;
            t.depth = nodes[static_cast<std::size_t>(x)].depth + 1;
        }
        return true;
    }

public:
    // The parts apart the search kept (their presses made only where looked at).
    std::vector<std::string> keptParts() const {
        std::vector<std::string> out;
        for (const auto& p : parts_)
            if (!p.out) out.push_back(p.path);
        return out;
    }

    // The key of `g` with every part apart written as it first rested: a
    // player may press a part early, where the search leaves it for later;
    // until a move looks at it, the play goes on alike whatever it shows.
    std::optional<std::string> withPartsAtRest(shell::R509* g) const {
        std::map<const engine::DisplayObject*, std::string> as;
        auto* root = g && g->runtime() ? g->runtime()->root() : nullptr;
        for (const auto& p : parts_)
            if (!p.out && !p.restText.empty())
                if (auto* o = root ? resolvePath(*root, p.path) : nullptr) as.emplace(o, p.restText);
        if (as.empty()) return std::nullopt;
        return key.standingIn(g, as);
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
        // Breadth-first from the states of length 0, along the edges (in the
        // order they were found) forward or backward: each state reached
        // gets its length and the edge it was first reached by.
        auto spread = [&](std::vector<int>& length, std::vector<int>& via, bool forward) {
            const auto& start = forward ? outStart : inStart;
            const auto& list = forward ? out : into;
            std::deque<std::size_t> q;
            for (std::size_t i = 0; i < n; ++i)
                if (length[i] == 0) q.push_back(i);
            while (!q.empty()) {
                const std::size_t a = q.front();
                q.pop_front();
                for (int k = start[a]; k < start[a + 1]; ++k) {
                    const int e = list[static_cast<std::size_t>(k)];
                    const Edge& edge = edges[static_cast<std::size_t>(e)];
                    const auto b = static_cast<std::size_t>(forward ? edge.to : edge.from);
                    if (length[b] >= 0) continue;
                    length[b] = length[a] + 1;
                    via[b] = e;
                    q.push_back(b);
                }
            }
        };
        fromEntryLength[0] = 0;
        spread(fromEntryLength, fromEntry, true);
        for (std::size_t i = 0; i < n; ++i)
            if (nodes[i].end == End::Clear) toClear[i] = 0;
        spread(toClear, firstMove, false);
        // Any overlay, or a state the search never played every move of, may end the play.
        std::vector<int> toEnd(n, -1), endVia(n, -1);
        for (std::size_t i = 0; i < n; ++i)
            if (nodes[i].end != End::None || !nodes[i].finished() || nodes[i].open) toEnd[i] = 0;
        spread(toEnd, endVia, false);
        for (std::size_t i = 0; i < n; ++i) canEnd[i] = toEnd[i] >= 0;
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

    // Edges out of each state, as lists through the edges.
    std::vector<int> outHead_, nextOut_;
    std::size_t shortenedAt_ = 0;  // how many states there were when roads were last shortened

    // From a state with no moves left, the nearest state a few known moves
    // away that has some, reached by playing those moves (far cheaper than
    // a road from the entry); -1 when none is that near.
    int walkToNear() {
        constexpr std::size_t kLook = 48;
        constexpr int kFar = 3;
        std::vector<std::pair<int, int>> seen{{at_, -1}};  // state, and the index it came from
        std::vector<int> via{-1}, hops{0};
        for (std::size_t i = 0; i < seen.size() && seen.size() < kLook; ++i) {
            const int n = seen[i].first;
            if (hops[i] >= kFar) continue;
            for (int e = static_cast<std::size_t>(n) < outHead_.size() ? outHead_[static_cast<std::size_t>(n)] : -1; e >= 0;
                 e = nextOut_[static_cast<std::size_t>(e)]) {
                const int t = edges[static_cast<std::size_t>(e)].to;
                bool known = false;
                for (const auto& s : seen) known = known || s.first == t;
                if (known) continue;
                seen.push_back({t, static_cast<int>(i)});
                via.push_back(e);
                hops.push_back(hops[i] + 1);
                if (nodes[static_cast<std::size_t>(t)].finished()) continue;
                std::vector<int> path;
                for (std::size_t j = seen.size() - 1; via[j] >= 0; j = static_cast<std::size_t>(seen[j].second))
                    path.push_back(via[j]);
                for (auto it = path.rbegin(); it != path.rend(); ++it) {
                    const Edge& step = edges[static_cast<std::size_t>(*it)];
                    player_.play(step.move, nullptr);
                    if (find(key.of(player_.clip(), false)) != step.to)
                        throw std::runtime_error("a known move from a state does not lead where it led before");
                }
                at_ = t;
                ++walks;
                return t;
            }
        }
        return -1;
    }

    // The roads the search replays are the shortest it knows: the search runs
    // deep before it runs wide, so the road a state was first found by is
    // mostly far longer. Worked out afresh now and then, breadth-first over
    // the edges found so far.
    void shortenRoads() {
        std::vector<int> depth(nodes.size(), -1);
        std::deque<int> q{0};
        depth[0] = 0;
        outHead_.resize(nodes.size(), -1);
        while (!q.empty()) {
            const auto f = static_cast<std::size_t>(q.front());
            q.pop_front();
            for (int e = outHead_[f]; e >= 0; e = nextOut_[static_cast<std::size_t>(e)]) {
                const auto t = static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].to);
                if (depth[t] >= 0) continue;
                depth[t] = depth[f] + 1;
                nodes[t].parent = static_cast<int>(f);
                nodes[t].via = e;
                nodes[t].depth = depth[t];
                q.push_back(static_cast<int>(t));
            }
        }
    }

    // Brings the game to state `id` again, by its road from a fresh entry.
    void restore(int id) {
        ++restores;
        if (nodes.size() >= shortenedAt_ + shortenedAt_ / 8 + 64) {
            shortenRoads();
            shortenedAt_ = nodes.size();
        }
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

    // --- parts apart ---------------------------------------------------------------
    //
    // A part apart is an object of the stage container with hotspots of its own
    // (a plaque, a digit card) whose presses change nothing but itself and look
    // at nothing else (a part no move looks at may also look at the selected
    // item), which no other move changes, and which covers no point another
    // move presses in any state of it. Its presses are made only in states
    // where another move looks at it, all of them there, so that its states do
    // not multiply with those of everything else. Why this hides no dead end
    // and no shorter road is told in docs/explorer.md; every condition it rests
    // on is checked as the search goes, and a part that fails one is searched
    // as any other object, from the start again.
    struct Part {
        std::string path;
        bool out = false;       // searched as any other object
        bool read = false;      // some other move looked at it
        bool readsBar = false;  // a press of it read the selected item
        bool bounded = false;
        engine::Rect envelope;  // in the container's units, over every state of it seen
        std::set<std::pair<std::uint64_t, std::uint64_t>> steps;  // its own states, press by press
        std::set<std::uint64_t> seen;
        std::set<std::string> tried;  // presses tried outside the states that look at it
        std::string restText;         // its text in the first state it rested in
    };
    std::vector<Part> parts_;
    std::set<std::pair<long long, long long>> taps_;  // points other moves pressed, in the container's units

    static std::uint64_t hashOf(const std::string& s) { return KeyHash::of(s).a; }

    engine::DisplayObject* partObject(std::size_t k) const {
        auto* root = player_.game().runtime().root();
        return root ? resolvePath(*root, parts_[k].path) : nullptr;
    }
    // The part `o` lies in, or -1.
    int partOfObject(const engine::DisplayObject* o, const std::vector<engine::DisplayObject*>& objs) const {
        for (; o; o = o->parent())
            for (std::size_t k = 0; k < objs.size(); ++k)
                if (objs[k] == o) return static_cast<int>(k);
        return -1;
    }
    std::vector<engine::DisplayObject*> partObjects() const {
        std::vector<engine::DisplayObject*> out;
        for (std::size_t k = 0; k < parts_.size(); ++k) out.push_back(parts_[k].out ? nullptr : partObject(k));
        return out;
    }

    void findParts() {
        engine::Clip* c = containerOf(player_.clip());
        if (!c) return;
        for (const auto& ch : c->children()) {
            auto* r = dynamic_cast<const stages::RuleObject*>(ch.get());
            if (!r || r->rules().pressRows.empty() || r->rules().character || ch->name.empty()) continue;
            if (parts_.size() == 64) break;
            Part p;
            p.path = ch->path();
            parts_.push_back(std::move(p));
        }
    }

    // The moves from here, the presses of parts apart last, each marked with its part.
    std::vector<Move> listMoves() {
        std::vector<Move> moves = player_.moves(key);
        const auto objs = partObjects();
        const engine::Runtime& rt = player_.game().runtime();
        for (auto& m : moves)
            if (m.kind == Move::Kind::Hotspot) m.part = partOfObject(rt.hitTest(m.x, m.y), objs);
        std::stable_partition(moves.begin(), moves.end(), [](const Move& m) { return m.part < 0; });
        return moves;
    }

    void learn(std::size_t k, const engine::DisplayObject& o, const std::string& before, const std::string& after) {
        Part& p = parts_[k];
        p.steps.insert({hashOf(before), hashOf(after)});
        p.seen.insert(hashOf(before));
        p.seen.insert(hashOf(after));
        const engine::DisplayObject* c = containerOf(player_.clip());
        engine::Rect b = o.worldBounds();
        if (c) {
            const engine::Rect cb{c->worldTransform().tx, c->worldTransform().ty, 0, 0};
            b.x -= cb.x;
            b.y -= cb.y;
        }
        if (b.empty()) return;
        if (!p.bounded) {
            p.envelope = b;
            p.bounded = true;
        } else {
            const double x0 = std::min(p.envelope.x, b.x), y0 = std::min(p.envelope.y, b.y);
            const double x1 = std::max(p.envelope.x + p.envelope.w, b.x + b.w);
            const double y1 = std::max(p.envelope.y + p.envelope.h, b.y + b.h);
            p.envelope = {x0, y0, x1 - x0, y1 - y0};
        }
        for (const auto& [tx, ty] : taps_) covers(k, tx, ty);
    }
    void covers(std::size_t k, long long tx, long long ty) {
        const Part& p = parts_[k];
        const double x = tx / 1000.0, y = ty / 1000.0;
        if (!p.out && p.bounded && x >= p.envelope.x && x < p.envelope.x + p.envelope.w && y >= p.envelope.y &&
            y < p.envelope.y + p.envelope.h)
            fail(k, "it may cover a point another move presses");
    }

    // A part fails a condition: it is searched as any other object, from the start.
    struct Again {};
    // (The condition is named at each call, for whoever reads this code.)
    void fail(std::size_t k, const char* /*condition*/) {
        if (parts_[k].out) return;
        parts_[k].out = true;
        throw Again{};
    }
    void restart() {
        nodes.clear();
        edges.clear();
        index_.clear();
        queue_.clear();
        taps_.clear();
        outHead_.clear();
        nextOut_.clear();
        shortenedAt_ = 0;
        limited = false;
        player_.enter(entry_);
        add(-1, -1);
        at_ = 0;
    }

    static bool inside(const engine::DisplayObject* o, const engine::DisplayObject* part) {
        for (; o; o = o->parent())
            if (o == part) return true;
        return false;
    }

    // Another move, watched: it must change no part apart, and whichever it
    // looks at, this state's presses of that part are made.
    bool playOther(int x, Move& m) {
        auto objs = partObjects();
        std::vector<std::string> before(objs.size());
        std::vector<char> wasAtRest(objs.size(), 0);
        for (std::size_t k = 0; k < objs.size(); ++k) {
            bool rest = true;
            if (objs[k]) before[k] = key.partOf(*objs[k], &rest);
            wasAtRest[k] = rest;
        }
        if (m.kind != Move::Kind::Wait) {
            const engine::DisplayObject* c = containerOf(player_.clip());
            const double cx = c ? c->worldTransform().tx : 0, cy = c ? c->worldTransform().ty : 0;
            const auto pt = std::pair{std::llround((m.x - cx) * 1000), std::llround((m.y - cy) * 1000)};
            if (taps_.insert(pt).second)
                for (std::size_t k = 0; k < parts_.size(); ++k) covers(k, pt.first, pt.second);
        }
        stages::PlayLog log;
        stages::PlayLog::current = &log;
        try {
            player_.playNew(m, key);
        } catch (...) {
            stages::PlayLog::current = nullptr;
            throw;
        }
        stages::PlayLog::current = nullptr;
        objs = partObjects();
        std::uint64_t reads = 0;
        for (std::size_t k = 0; k < objs.size(); ++k) {
            if (!objs[k]) continue;
            // Until it first comes to rest (its frame 1 plays on at the entry)
            // a part moves on its own; from then on nothing but its presses may change it.
            if (key.partOf(*objs[k]) != before[k] && wasAtRest[k]) fail(k, "another move changes it");
            bool looked = log.unknown;
            for (const auto& l : log.looks) looked = looked || (inside(l.what.get(), objs[k]) && !inside(l.by.get(), objs[k]));
            // Its own frame scripts as it first comes to rest are its own doing.
            for (const auto& r : log.ran) looked = looked || (inside(r.get(), objs[k]) && wasAtRest[k]);
            if (!looked) continue;
            reads |= 1ull << k;
            if (!parts_[k].read && parts_[k].readsBar) fail(k, "a press of it reads the selected item, and others look at it");
            parts_[k].read = true;
        }
        nodes[static_cast<std::size_t>(x)].reads |= reads;
        return true;
    }

    // Where another move looks at a part, every hotspot of it must be there to press.
    void offersAll(int k, const std::vector<Move>& moves) {
        engine::DisplayObject* o = partObject(static_cast<std::size_t>(k));
        int armed = 0;
        std::function<void(const engine::DisplayObject&)> count = [&](const engine::DisplayObject& d) {
            if (!d.visible) return;
            if (d.hasHandlers()) ++armed;
            if (d.isContainer())
                for (const auto& ch : static_cast<const engine::Container&>(d).children()) count(*ch);
        };
        if (o) count(*o);
        int offered = 0;
        for (const auto& m : moves) offered += m.part == k;
        if (offered != armed) fail(static_cast<std::size_t>(k), "where it is looked at, not all of it can be pressed");
    }

    // A press of a part, watched: it changes only the part and looks at
    // nothing else (a part no move has looked at may read the selected item).
    void watchPart(std::size_t k, Move& m) {
        const shell::R509* g = player_.clip();
        engine::DisplayObject* o = partObject(k);
        bool rests = true;
        const std::string rest = key.without(g, o), before = key.partOf(*o, &rests);
        if (!rests) fail(k, "it can be pressed while it moves on its own");
        learn(k, *o, before, before);
        stages::PlayLog log;
        stages::PlayLog::current = &log;
        try {
            player_.playNew(m, key);
        } catch (...) {
            stages::PlayLog::current = nullptr;
            throw;
        }
        stages::PlayLog::current = nullptr;
        o = partObject(k);
        if (!o || key.without(player_.clip(), o) != rest) fail(k, "a press of it changes something else");
        rests = true;
        key.partOf(*o, &rests);
        if (!rests) fail(k, "a press of it sets it going");
        bool elsewhere = log.unknown;
        for (const auto& l : log.looks) elsewhere = elsewhere || !inside(l.what.get(), o);
        for (const auto& r : log.ran) elsewhere = elsewhere || !inside(r.get(), o);
        if (elsewhere) fail(k, "a press of it looks at something else");
        if (log.bar) {
            if (parts_[k].read) fail(k, "a press of it reads the selected item, and others look at it");
            parts_[k].readsBar = true;
        }
        learn(k, *o, before, key.partOf(*o));
    }

    bool playPart(Move& m) {
        watchPart(static_cast<std::size_t>(m.part), m);
        return true;
    }

    // A press of a part where no other move looks at it: tried once for each
    // state of the part and selected item, and from the state it leads to on,
    // so that every state the part can take is seen; the search then goes on
    // from a state of its own.
    void tryPart(int x, const Move& first) {
        const auto k = static_cast<std::size_t>(first.part);
        std::deque<std::vector<Move>> todo;
        todo.push_back({});
        bool there = true;  // the game stands in state x
        while (!todo.empty()) {
            const std::vector<Move> seq = todo.front();
            todo.pop_front();
            if (!there) {
                restore(x);
                for (const auto& s : seq) player_.play(s, nullptr);
            }
            there = false;
            const std::vector<Move> now = listMoves();
            const shell::R509* g = player_.clip();
            const int sel = g->item_s >= 0 && g->item_s < shell::kSlotCount && g->itemh_arr[static_cast<std::size_t>(g->item_s)]
                                ? g->itemh_arr[static_cast<std::size_t>(g->item_s)]->id
                                : 0;
            const std::string state = key.partOf(*partObject(k)) + "|" + std::to_string(sel) + "|";
            std::vector<Move> fresh;
            for (const auto& m : now)
                if (m.part == first.part &&
                    parts_[k].tried.insert(state + std::to_string(std::llround(m.area.x)) + "," +
                                           std::to_string(std::llround(m.area.y))).second)
                    fresh.push_back(m);
            for (std::size_t j = 0; j < fresh.size(); ++j) {
                if (j > 0) {
                    restore(x);
                    for (const auto& s : seq) player_.play(s, nullptr);
                }
                Move m = fresh[j];
                watchPart(k, m);
                std::vector<Move> next = seq;
                next.push_back(m);
                todo.push_back(std::move(next));
            }
        }
        at_ = -1;
    }

    // Each part others look at can go from any of its states to any other by
    // its own presses: else a road that set it one way early could not be
    // matched by one that sets it where it is looked at.
    void checkParts() {
        for (std::size_t k = 0; k < parts_.size(); ++k) {
            Part& p = parts_[k];
            if (p.out || !p.read || p.seen.empty()) continue;
            for (int dir = 0; dir < 2; ++dir) {
                std::set<std::uint64_t> reach{*p.seen.begin()};
                std::deque<std::uint64_t> q{*p.seen.begin()};
                while (!q.empty()) {
                    const std::uint64_t at = q.front();
                    q.pop_front();
                    for (const auto& [a, b] : p.steps) {
                        const std::uint64_t from = dir ? b : a, to = dir ? a : b;
                        if (from == at && reach.insert(to).second) q.push_back(to);
                    }
                }
                if (reach.size() != p.seen.size()) fail(k, "its own presses cannot bring it back");
            }
        }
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
        for (std::size_t k = 0; k < parts_.size(); ++k)
            if (auto* o = parts_[k].restText.empty() ? partObject(k) : nullptr) {
                bool rests = false;
                std::string text = key.partOf(*o, &rests);
                if (rests) parts_[k].restText = std::move(text);
            }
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
               {"parts_apart", partsApart},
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
    for (const auto& path : graph.keptParts()) rep.partsApart.push_back(path.substr(path.rfind('/') + 1));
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
    // The player's bar is looked at as drawn (a hint is asked between frames).
    const bool* bar = std::exchange(s.graph->key.barTouched, nullptr);
    auto id = s.graph->find(s.graph->key.of(g, false));
    if (!id)
        if (const auto atRest = s.graph->withPartsAtRest(g)) id = s.graph->find(*atRest);
    s.graph->key.barTouched = bar;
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
