// Stage 6: one ice cream, and only the critter should have it. The dog and
// the oven are traps.
#include <string>

#include "stages/kit/kit.h"
#include "stages/s04_06/parts.h"
#include "stages/s04_06/register04_06.h"

namespace hc::stages {

namespace {

constexpr int kIceCream = 14;

// The dog in its basket: it takes the ice cream, and play is lost a little
// later with the overlay above everything, arrows and bar still shown.
class St006_01_185 : public StageObject {
public:
    using StageObject::StageObject;
    std::shared_ptr<engine::Timer> timer;

    void describe(engine::FieldSink& out) const override {
        StageObject::describe(out);
        describeTimer(out, timer);
    }

protected:
    void frameScript(int frame) override {
        stop();
        if (frame == 1) {
            takeMain();
            timer = makeTimer(kDelayLate, [this] { nextFrame(); });
            arm("cl_1", &St006_01_185::cl_1_down);
        } else if (frame == 2) {
            timer->start();
        } else if (frame == 3) {
            main().gameover_add_top();
        }
    }

private:
    void cl_1_down() {
        if (!selectedIs(kIceCream)) return;
        useUp();
        gotoAndStop(2);
    }
};

// The oven: the ice cream melts in it and play ends at once, back on the
// critter's page.
class St006_04_187 : public StageObject {
public:
    using StageObject::StageObject;

protected:
    void frameScript(int frame) override {
        stop();
        if (frame == 1) {
            takeMain();
            arm("cl_1", &St006_04_187::cl_1_down);
        } else if (frame == 2) {
            arm("cl_2", &St006_04_187::cl_2_down);
        } else if (frame == 3) {
            main().st_mc_mov_clear();
            main().game_overclear();
            container().childAs<engine::Clip>("chara").gotoAndStop(2);
        }
    }

private:
    void cl_1_down() { gotoAndStop(2); }

    void cl_2_down() {
        if (!selectedIs(kIceCream)) return;
        useUp();
        nextFrame();
    }
};

// Any press fails unless it brings the ice cream.
class St006_chara_189 : public TableCharacter {
public:
    explicit St006_chara_189(const engine::ClipClass* cls)
        : TableCharacter(cls, kDelayLate, {{kNoFeed, 2, 3, false},  // cross, and no ice cream
                                           {kIceCream, 5, 7, true}}) {}

protected:
    void cl_1_down() override {
        gotoAndStop(2);
        TableCharacter::cl_1_down();
    }
};

}  // namespace

void registerStage06(engine::Runtime& rt) {
    registerObject<ItemStore<kIceCream>>(rt, "st006_02_188");
    registerObject<St006_01_185>(rt, "st006_01_185");
    registerObject<St006_04_187>(rt, "st006_04_187");
    registerObject<St006_chara_189>(rt, "st006_chara_189");
}

}  // namespace hc::stages
