#include "stages/kit/rule_object.h"

#include <algorithm>

#include "stages/kit/play_log.h"
#include "stages/kit/word.h"

namespace hc::stages {

namespace {
// The game clip above `from`: the container's parent (one level more when nested).
shell::R509* gameClipAbove(const engine::DisplayObject& from) {
    for (engine::Container* c = from.parent(); c; c = c->parent())
        if (auto* game = dynamic_cast<shell::R509*>(c)) return game;
    return nullptr;
}
}  // namespace

std::string describeRow(const RuleObject& obj, const std::string& what) {
    return obj.path() + " (" + obj.className() + ", frame " + std::to_string(obj.currentFrame()) + ", " + what + ")";
}

shell::R509& RuleObject::main() const {
    if (main_st) return *main_st;
    if (auto* game = gameClipAbove(*this)) return *game;
    throw engine::ContentError(path() + " (" + className() + ") lies under no game clip");
}

engine::Container& RuleObject::container() const {
    if (dynamic_cast<shell::R509*>(parent())) return const_cast<RuleObject&>(*this);  // the container itself
    for (engine::Container* c = parent(); c; c = c->parent())
        if (dynamic_cast<shell::R509*>(c->parent())) return *c;
    throw engine::ContentError(path() + " (" + className() + ") lies in no stage container");
}

bool RuleObject::selectedIs(int id) const {
    if (PlayLog::current) PlayLog::current->bar = true;
    const shell::R509& game = main();
    if (game.item_s < 0 || game.item_s >= shell::kSlotCount) return false;
    const auto& rec = game.itemh_arr[static_cast<std::size_t>(game.item_s)];
    return rec && rec->id == id;
}

int RuleObject::emptySlots() const {
    const auto& slots = main().itemh_arr;
    return static_cast<int>(std::count(slots.begin(), slots.end(), nullptr));
}

void RuleObject::storeItem(int id) {
    shell::R509& game = main();
    const auto slot = game.item_search();
    // The full-bar check ran before the row: a store always finds its slot.
    if (!slot) throw engine::ContentError(describeRow(*this, "an item stored into a full bar"));
    game.itemh_arr[static_cast<std::size_t>(*slot)] = game.record(id);
}

void RuleObject::useUp() {
    shell::R509& game = main();
    if (game.item_s >= 0 && game.item_s < shell::kSlotCount) game.itemh_arr[static_cast<std::size_t>(game.item_s)] = nullptr;
    game.item_s = -1;
}

void RuleObject::deselect() { main().item_s = -1; }

// --- tables at play ----------------------------------------------------------------

void RuleObject::frameScript(int frame) {
    if (const FrameRow* row = rules_->rowOf(frame)) {
        if (PlayLog::current) PlayLog::current->ran.push_back(shared_from_this());
        run(row->words);
    }
}

void RuleObject::press(const std::string& hotspot) {
    if (PlayLog::current) PlayLog::current->ran.push_back(shared_from_this());
    const int frame = currentFrame();
    for (const PressRow& row : rules_->pressRows) {
        if (row.hotspot != hotspot || std::find(row.frames.begin(), row.frames.end(), frame) == row.frames.end())
            continue;
        if (!holds(row.cond)) continue;
        if (fits(row.effects)) run(row.effects);
        return;
    }
}

bool RuleObject::fits(const Words& effects) const {
    if (PlayLog* log = PlayLog::current) {
        // Rows that bring no item fit whatever the bar holds.
        BarCount none;
        if (!fitsAll(effects, none)) log->bar = true;
    }
    const shell::R509& game = main();
    BarCount bar{emptySlots(), game.item_s >= 0 && game.item_s < shell::kSlotCount &&
                                   game.itemh_arr[static_cast<std::size_t>(game.item_s)] != nullptr};
    return fitsAll(effects, bar);
}

void RuleObject::run(const Words& words) {
    // A word may take the object off the display; it lives to the end of its words.
    const auto keep = weak_from_this().lock();
    for (const Word& w : words) w.entry().run(*this);
}

engine::DisplayObject& RuleObject::objectOf(const Target& t) const {
    engine::DisplayObject* outer = const_cast<RuleObject*>(this);
    switch (t.kind) {
    case Target::Kind::Self: break;
    case Target::Kind::Child: outer = &child(t.name); break;
    case Target::Kind::Sibling: outer = &container().child(t.name); break;
    case Target::Kind::SiblingNamedIn: outer = &container().child(readText(field(t.name))); break;
    case Target::Kind::Holder:
        outer = parent();
        if (!outer) throw engine::ContentError(describeRow(*this, "no clip holds it"));
        break;
    }
    if (t.inner.empty()) {
        if (PlayLog::current) PlayLog::current->looks.push_back({shared_from_this(), outer->shared_from_this()});
        return *outer;
    }
    auto* holder = dynamic_cast<engine::Container*>(outer);
    if (!holder) throw engine::ContentError(describeRow(*this, t.text() + ": the object above holds no children"));
    engine::DisplayObject& inner = holder->child(t.inner);
    if (PlayLog::current) PlayLog::current->looks.push_back({shared_from_this(), inner.shared_from_this()});
    return inner;
}

engine::Clip& RuleObject::clipOf(const Target& t) const {
    auto* clip = dynamic_cast<engine::Clip*>(&objectOf(t));
    if (!clip) throw engine::ContentError(describeRow(*this, t.text() + " is no clip"));
    return *clip;
}

void RuleObject::takeMain() {
    main_st = gameClipAbove(*this);
    if (!main_st) throw engine::ContentError(path() + " (" + className() + ") lies under no game clip");
}

bool RuleObject::holds(const Cond& c) const {
    const Cond::Node& n = c.node();
    switch (n.kind) {
    case Cond::Kind::Always: return true;
    case Cond::Kind::Selected: return selectedIs(n.itemId);
    case Cond::Kind::Shown: return objectOf(n.target).visible;
    case Cond::Kind::Compare: {
        if (n.isText) return (readText(n.ref) == n.text) == (n.op == Cond::Op::Eq);
        const int v = read(n.ref);
        switch (n.op) {
        case Cond::Op::Eq: return v == n.value;
        case Cond::Op::Ne: return v != n.value;
        case Cond::Op::Lt: return v < n.value;
        case Cond::Op::Le: return v <= n.value;
        case Cond::Op::Gt: return v > n.value;
        case Cond::Op::Ge: return v >= n.value;
        }
        return false;
    }
    case Cond::Kind::And: return holds(n.parts[0]) && holds(n.parts[1]);
    case Cond::Kind::Or: return holds(n.parts[0]) || holds(n.parts[1]);
    case Cond::Kind::Not: return !holds(n.parts[0]);
    case Cond::Kind::ListIs: return textOf(n.ref) == n.text;
    case Cond::Kind::TimerRunning: return timer && timer->running();
    }
    return false;
}

int RuleObject::read(const Ref& r) const {
    switch (r.kind) {
    case Ref::Kind::Flag:
        if (PlayLog::current) PlayLog::current->looks.push_back({shared_from_this(), container().shared_from_this()});
        return container().intVar(r.name);
    case Ref::Kind::Field: return objectOf(r.target).intVar(r.name);
    }
    return 0;
}

std::string RuleObject::readText(const Ref& r) const {
    const engine::DisplayObject& owner = objectOf(r.target);
    auto it = owner.vars.find(r.name);
    if (it == owner.vars.end() || !std::holds_alternative<std::string>(it->second))
        throw engine::ContentError(describeRow(*this, "'" + r.name + "' holds no text"));
    return std::get<std::string>(it->second);
}

engine::DisplayObject& RuleObject::ownerOf(const Ref& r) const {
    if (r.kind != Ref::Kind::Flag) return objectOf(r.target);
    if (PlayLog::current) PlayLog::current->looks.push_back({shared_from_this(), container().shared_from_this()});
    return container();
}

std::string RuleObject::textOf(const Ref& r) const {
    const engine::DisplayObject& owner = ownerOf(r);
    const auto it = owner.vars.find(r.name);
    const auto* text = it == owner.vars.end() ? nullptr : std::get_if<std::string>(&it->second);
    return text ? *text : std::string();
}

void RuleObject::write(const Ref& r, int value) {
    engine::DisplayObject& owner = ownerOf(r);
    // A flag declared true/false stays one, so dumps keep showing it as such.
    auto it = owner.vars.find(r.name);
    if (it != owner.vars.end() && std::holds_alternative<bool>(it->second)) owner.setVar(r.name, value != 0);
    else owner.setVar(r.name, value);
}

void RuleObject::describe(engine::FieldSink& out) const {
    for (const std::string& l : rules_->links) {
        auto it = linked.find(l);
        out.fieldObject(l, it == linked.end() ? nullptr : it->second.lock().get());
    }
    if (!rules_->stageObject) return;
    out.fieldObject("main_st", main_st);
    if (rules_->character) out.field("item_num", item_num);
    if (rules_->makesTimer) describeTimer(out, timer);
}

void describeTimer(engine::FieldSink& out, const std::shared_ptr<engine::Timer>& timer) {
    if (timer)
        out.fieldJson("timer", std::string("{\"seconds\":") + std::to_string(timer->seconds()) +
                                   ",\"running\":" + (timer->running() ? "true" : "false") + "}");
    else
        out.fieldNull("timer");
}

}  // namespace hc::stages
