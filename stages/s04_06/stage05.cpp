// Stage 5: the axe cuts the log open; the lasso and the squirrel fetch the
// strawberry down from the rock. The axe on the rope spoils it.
#include "stages/kit/kit.h"
#include "stages/s04_06/parts.h"
#include "stages/s04_06/register04_06.h"

namespace hc::stages {

namespace {

constexpr int kAxe = 10;
constexpr int kSquirrel = 11;
constexpr int kLasso = 12;
constexpr int kStrawberry = 13;

// The log: three cuts with the axe, which stays selected, then what was
// inside it.
class St005_01_175 : public StageObject {
public:
    using StageObject::StageObject;

protected:
    void frameScript(int frame) override {
        stop();
        switch (frame) {
        case 1: takeMain(); arm("cl_1", &St005_01_175::cut); break;
        case 2: arm("cl_2", &St005_01_175::cut); break;
        case 3: arm("cl_3", &St005_01_175::cut); break;
        case 4: arm("cl_4", &St005_01_175::cl_4_down); break;
        default: break;
        }
    }

private:
    // cl_1, cl_2 and cl_3: each cut moves one frame on.
    void cut() {
        if (selectedIs(kAxe)) gotoAndStop(currentFrame() + 1);
    }

    void cl_4_down() {
        if (!pickUpTogether({kSquirrel, kLasso})) return;
        gotoAndStop(5);
    }
};

// The tall rock with the strawberry on top.
class St005_04_178 : public StageObject {
public:
    using StageObject::StageObject;

protected:
    void frameScript(int frame) override {
        switch (frame) {
        case 1: stop(); takeMain(); arm("cl_1", &St005_04_178::cl_1_down); break;
        case 2: stop(); arm("cl_2", &St005_04_178::cl_2_down); break;
        case 3: play(); break;  // the squirrel climbs the rope
        case 35: stop(); arm("cl_3", &St005_04_178::cl_3_down); break;
        case 36: case 37: stop(); break;
        default: break;
        }
    }

private:
    void cl_1_down() {
        if (!selectedIs(kLasso)) return;
        useUp();
        gotoAndStop(2);
    }

    void cl_2_down() {
        if (selectedIs(kSquirrel)) {
            useUp();
            gotoAndPlay(3);
        } else if (selectedIs(kAxe)) {
            useUp();  // the rope is cut: no way up any more
            gotoAndStop(37);
        }
    }

    void cl_3_down() {
        if (!pickUp(kStrawberry)) return;
        nextFrame();
    }
};

}  // namespace

void registerStage05(engine::Runtime& rt) {
    registerObject<ItemStore<kAxe>>(rt, "st005_02_174");
    registerObject<St005_01_175>(rt, "st005_01_175");
    registerObject<St005_04_178>(rt, "st005_04_178");
    registerCharacter(rt, "st005_03_chara_182", kDelayLate,
                      {{kAxe, 2, 4, false}, {kStrawberry, 5, 7, true}, {kSquirrel, 8, 10, false}, {kLasso, 11, 13, false}});
}

}  // namespace hc::stages
