#include "stages/kit/kit.h"

#include <algorithm>

#include "stages/kit/cha_clips.h"

namespace hc::stages {

namespace {
// The game clip above `from`: the container's parent (one level more when nested).
shell::R509* gameClipAbove(const engine::DisplayObject& from) {
    for (engine::Container* c = from.parent(); c; c = c->parent())
        if (auto* game = dynamic_cast<shell::R509*>(c)) return game;
    return nullptr;
}
}  // namespace

// --- StageObject -------------------------------------------------------------

void StageObject::takeMain() {
    main_st = gameClipAbove(*this);
    if (!main_st) throw engine::ContentError(path() + " (" + className() + ") lies under no game clip");
}

shell::R509& StageObject::main() const {
    if (main_st) return *main_st;
    if (auto* game = gameClipAbove(*this)) return *game;
    throw engine::ContentError(path() + " (" + className() + ") lies under no game clip");
}

engine::Container& StageObject::container() const {
    for (engine::Container* c = parent(); c; c = c->parent())
        if (dynamic_cast<shell::R509*>(c->parent())) return *c;
    throw engine::ContentError(path() + " (" + className() + ") lies in no stage container");
}

int StageObject::flag(const std::string& name) const { return container().intVar(name); }

void StageObject::setFlag(const std::string& name, int value) { container().setVar(name, value); }

bool StageObject::roomFor(int count) const {
    const auto& slots = main().itemh_arr;
    return std::count(slots.begin(), slots.end(), nullptr) >= count;
}

bool StageObject::pickUp(std::initializer_list<int> ids) {
    // All or nothing, so a full bar leaves the press without any trace.
    if (!roomFor(static_cast<int>(ids.size()))) return false;
    shell::R509& game = main();
    for (int id : ids) {
        game.itemget_se();
        game.itemh_arr[static_cast<std::size_t>(*game.item_search())] = game.record(id);
    }
    return true;
}

bool StageObject::selectedIs(int id) const {
    const shell::R509& game = main();
    if (game.item_s < 0 || game.item_s >= shell::kSlotCount) return false;
    const auto& rec = game.itemh_arr[static_cast<std::size_t>(game.item_s)];
    return rec && rec->id == id;
}

void StageObject::useUp() {
    shell::R509& game = main();
    if (game.item_s >= 0 && game.item_s < shell::kSlotCount) game.itemh_arr[static_cast<std::size_t>(game.item_s)] = nullptr;
    game.item_s = -1;
}

void StageObject::deselect() { main().item_s = -1; }

void StageObject::turnInto(int id) {
    useUp();
    pickUp(id);  // the slot just emptied is free, so this always finds room
}

void StageObject::describe(engine::FieldSink& out) const { out.fieldObject("main_st", main_st); }

// --- Character -----------------------------------------------------------------

void Character::waiting(double delay) {
    stop();
    takeMain();
    child("cl_1").onPress("cl_1_down", [this](engine::DisplayObject&) { cl_1_down(); });
    timer = makeTimer(delay, [this] { nextFrame(); });
}

bool Character::feed(int id, int frame) {
    if (!selectedIs(id)) return false;
    item_num = id;
    useUp();
    main().game_overclear();
    gotoAndStop(frame);
    return true;
}

void Character::timedFrame() {
    stop();
    if (!timer) throw engine::ContentError(path() + ": a timed frame before the waiting frame made its timer");
    timer->start();
}

void Character::clearFrame() { main().gameclear_add(); }

void Character::failFrame() { main().gameover_add(); }

void describeTimer(engine::FieldSink& out, const std::shared_ptr<engine::Timer>& timer) {
    if (timer)
        out.fieldJson("timer", std::string("{\"seconds\":") + std::to_string(timer->seconds()) +
                                   ",\"running\":" + (timer->running() ? "true" : "false") + "}");
    else
        out.fieldNull("timer");
}

void Character::describe(engine::FieldSink& out) const {
    StageObject::describe(out);
    out.field("item_num", item_num);
    describeTimer(out, timer);
}

void TableCharacter::frameScript(int frame) {
    if (frame == 1) return waiting(delay_);
    for (const Reaction& r : table_) {
        if (frame < r.first || frame > r.last) continue;
        if (frame < r.last) return timedFrame();
        stop();
        return r.clears ? clearFrame() : failFrame();
    }
}

void TableCharacter::cl_1_down() {
    for (const Reaction& r : table_)
        if (feed(r.item, r.first)) return;
}

void registerCharacter(engine::Runtime& rt, const std::string& name, double delay, std::vector<Reaction> table) {
    rt.registerClass(name, [delay, table](const engine::ClipClass* cls) {
        return std::make_shared<TableCharacter>(cls, delay, table);
    });
}

// --- registration --------------------------------------------------------------

namespace {
template <class T> engine::ClipFactory plain() {
    return [](const engine::ClipClass* cls) { return std::make_shared<T>(cls); };
}
}  // namespace

void registerKit(engine::Runtime& rt) {
    rt.registerClass("cha_127", plain<Cha127>());
    rt.registerClass("cha_152", plain<Cha152>());
    rt.registerClass("cha_160", plain<Cha160>());
    rt.registerClass("cha_183", plain<Cha183>());
    rt.registerClass("cha_190", plain<Cha190>());
    rt.registerClass("cha_item_mc", plain<ChaItemMc>());
}

// --- added for stages 4-6

bool StageObject::pickUpTogether(std::initializer_list<int> ids) {
    if (!roomFor(static_cast<int>(ids.size()))) return false;
    shell::R509& game = main();
    game.itemget_se();
    for (int id : ids) game.itemh_arr[static_cast<std::size_t>(*game.item_search())] = game.record(id);
    return true;
}

}  // namespace hc::stages
