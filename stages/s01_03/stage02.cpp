// Stage 2: a hammer from the toolbox opens the crate with the apple.
#include "stages/kit/kit.h"
#include "stages/s01_03/register01_03.h"

namespace hc::stages {

namespace {

// The toolbox: closed, open with the hammer, open and empty. Its flag keeps
// the stage-1 name on this stage's own container.
class St002_01_134 : public StageObject {
public:
    using StageObject::StageObject;

protected:
    void frameScript(int frame) override {
        stop();
        if (frame == 1) arm("cl_1", &St002_01_134::cl_1_down);
        else if (frame == 2) arm("cl_2", &St002_01_134::cl_2_down);
        else if (frame == 3) arm("cl_3", &St002_01_134::cl_3_down);
    }

private:
    void cl_1_down() { gotoAndStop(flag("st001_01_flg") >= 1 ? 3 : 2); }

    void cl_2_down() {
        if (!pickUp(3)) return;  // hammer
        setFlag("st001_01_flg", 1);
        gotoAndStop(3);
    }

    void cl_3_down() {}
};

// The nailed crate: the hammer opens it, and the hammer stays selected.
class St002_02_136 : public StageObject {
public:
    using StageObject::StageObject;

protected:
    void frameScript(int frame) override {
        stop();
        if (frame == 1) {
            takeMain();
            arm("cl_1", &St002_02_136::cl_1_down);
        } else if (frame == 2) {
            arm("cl_2", &St002_02_136::cl_2_down);
        }
    }

private:
    void cl_1_down() {
        if (selectedIs(3)) gotoAndStop(2);
    }

    void cl_2_down() {
        if (flag("st002_02_flg") != 0 || !roomFor(1)) return;
        hide("st002_04");
        pickUp(4);  // apple
        setFlag("st002_02_flg", 1);
    }
};

}  // namespace

void registerStage02(engine::Runtime& rt) {
    registerObject<St002_01_134>(rt, "st002_01_134");
    registerObject<St002_02_136>(rt, "st002_02_136");
    registerCharacter(rt, "st002_03_137", kDelayEarly, {{3, 2, 4, false},   // hammer
                                                       {4, 5, 7, true}});  // apple
}

}  // namespace hc::stages
