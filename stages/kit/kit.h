// The stage object kit: the words every stage is told in.
//
//   class StageObject : public engine::Clip        a stage object (its frames are its views)
//     takeMain()            main_st := the game clip (frame 1 of objects that test items)
//     main()                the game clip: main_st once taken, else found above
//     container()           the stage container (holds the flags and the objects)
//     flag(n) / setFlag(n,v) an int stage flag on the container
//     arm("cl_1", &T::cl_1_down)  press on child cl_1 runs cl_1_down; twice = once
//     hide(n)               child n of this object made invisible
//     roomFor(k)            k empty slots in the bar
//     pickUp(N) / pickUp({N, M})  full-bar rule: with too few empty slots it does
//                           nothing and returns false, so a handler starts with
//                           `if (!pickUp(N)) return;` (or checks roomFor first)
//                           and a press that cannot store its items leaves no trace
//     selectedIs(N)         the selected item is N (false when nothing is selected)
//     useUp() / deselect() / turnInto(N)
//
//   class Character : public StageObject           the clip that is fed at the end
//     fields main_st, item_num (0 until fed), timer
//     waiting(D)            frame 1: stop; take main_st; arm cl_1 -> cl_1_down();
//                           new one-shot timer of D s whose expiry steps to the next frame
//     feed(N, F)            if the selected item is N: item_num := N; use up;
//                           game_overclear; go to frame F. Returns whether it fed.
//     timedFrame()          stop; start the timer (expiry: next frame)
//     clearFrame() / failFrame()   last frame of a run: gameclear_add / gameover_add
//                           (neither stops: a last frame is reached by the timer's
//                           step, which stops; write stop() where the table says so)
//
//   registerCharacter(rt, "st001_03_125", kDelayEarly, {{1, 2, 4, false}, {2, 6, 8, true}})
//                         a character told by its feed table: item, first and
//                         last reaction frame, clear or not (TableCharacter)
//
//   kDelayEarly (2 s, stages 1-3) / kDelayLate (3 s, stages 4-30): reaction delays.
//
//   registerObject<T>(rt, "st001_01_124")  registers a stage object's behaviour.
//
// The character animation clips cha_127, cha_152, cha_160, cha_183, cha_190
// (stages/kit/cha_clips.h) are registered by registerKit(); their timelines
// live in assets/timelines/stages/kit.json. Each holds item_mc (class
// cha_item_mc, item N on frame N) except cha_190.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/clip.h"
#include "engine/runtime.h"
#include "shell/r509.h"

namespace hc::stages {

constexpr double kDelayEarly = 2.0;
constexpr double kDelayLate = 3.0;

class StageObject : public engine::Clip {
public:
    using Clip::Clip;

    // Null until takeMain(); dumps show it as main_st.
    shell::R509* main_st = nullptr;

    void describe(engine::FieldSink& out) const override;

protected:
    void takeMain();
    shell::R509& main() const;
    engine::Container& container() const;

    int flag(const std::string& name) const;
    void setFlag(const std::string& name, int value);

    template <class T> void arm(const std::string& hotspot, void (T::*handler)()) {
        T* self = static_cast<T*>(this);
        child(hotspot).onPress(hotspot + "_down", [self, handler](engine::DisplayObject&) { (self->*handler)(); });
    }
    void hide(const std::string& name) { child(name).visible = false; }

    bool roomFor(int count) const;
    bool pickUp(int id) { return pickUp({id}); }
    bool pickUp(std::initializer_list<int> ids);
    bool selectedIs(int id) const;
    void useUp();
    void deselect();
    void turnInto(int id);

    // --- added for stages 4-6
    // Several items from one press with a single item sound; all or nothing
    // like pickUp.
    bool pickUpTogether(std::initializer_list<int> ids);
};

class Character : public StageObject {
public:
    using StageObject::StageObject;

    int item_num = 0;
    std::shared_ptr<engine::Timer> timer;

    void describe(engine::FieldSink& out) const override;

protected:
    // A press on cl_1 of the waiting frame: the feeds this character accepts.
    virtual void cl_1_down() = 0;

    void waiting(double delay);
    bool feed(int id, int frame);
    void timedFrame();
    void clearFrame();
    void failFrame();
};

// One row of a character's feed table: feeding `item` plays frames first to
// last; each frame before the last is a timed frame, the last adds the clear
// (clears) or the failure overlay.
struct Reaction {
    int item;
    int first, last;
    bool clears;
};

// The item of a table row that no feed matches: a run that the character's
// own code starts (no item has id 0).
constexpr int kNoFeed = 0;

// A character told entirely by its feed table.
class TableCharacter : public Character {
public:
    TableCharacter(const engine::ClipClass* cls, double delay, std::vector<Reaction> table)
        : Character(cls), delay_(delay), table_(std::move(table)) {}

protected:
    void frameScript(int frame) override;
    void cl_1_down() override;

private:
    double delay_;
    std::vector<Reaction> table_;
};

// Registers a table character for clip class `name`.
void registerCharacter(engine::Runtime& rt, const std::string& name, double delay, std::vector<Reaction> table);

// A one-shot timer as dumps show it: {"seconds":D,"running":B}, or null before it is made.
void describeTimer(engine::FieldSink& out, const std::shared_ptr<engine::Timer>& timer);

// Registers behaviour class T for clip class `name`.
template <class T> void registerObject(engine::Runtime& rt, const std::string& name) {
    rt.registerClass(name, [](const engine::ClipClass* cls) { return std::make_shared<T>(cls); });
}

// The kit's own clip classes (the character animation clips). Call it once,
// before the stages; it is not part of any stage group's registration.
void registerKit(engine::Runtime& rt);

}  // namespace hc::stages
