// Stage 3: week-old water makes the plant bear a fruit.
#include "stages/kit/kit.h"
#include "stages/s01_03/register01_03.h"

namespace hc::stages {

namespace {

// The glass of water on its stand.
class St003_01_139 : public StageObject {
public:
    using StageObject::StageObject;

protected:
    void frameScript(int frame) override {
        stop();
        if (frame != 1) return;
        arm("cl_1", &St003_01_139::cl_1_down);
        if (flag("st003_01_flg") == 1) {
            hide("st003_04");
            gotoAndStop(2);
        }
    }

private:
    void cl_1_down() {
        if (flag("st003_01_flg") != 0) return;
        if (!pickUp(5)) return;  // week-old water
        setFlag("st003_01_flg", 1);
        hide("st003_04");
        gotoAndStop(2);
    }
};

// The plant: bare, watered with its fruit, the fruit gone. The water stays selected.
class St003_02_140 : public StageObject {
public:
    using StageObject::StageObject;

protected:
    void frameScript(int frame) override {
        stop();
        if (frame == 1) {
            takeMain();
            arm("cl_1", &St003_02_140::cl_1_down);
        } else if (frame == 2) {
            arm("cl_2", &St003_02_140::cl_2_down);
        }
    }

private:
    void cl_1_down() {
        if (!selectedIs(5)) return;
        setFlag("st003_02_flg", 1);
        gotoAndStop(2);
    }

    void cl_2_down() {
        if (flag("st003_02_flg") != 1) return;
        if (!pickUp(6)) return;  // tasty-looking fruit
        setFlag("st003_02_flg", 2);
        gotoAndStop(3);
    }
};

}  // namespace

void registerStage03(engine::Runtime& rt) {
    registerObject<St003_01_139>(rt, "st003_01_139");
    registerObject<St003_02_140>(rt, "st003_02_140");
    registerCharacter(rt, "st003_03_141", kDelayEarly, {{5, 2, 4, false},   // old water
                                                       {6, 5, 7, true}});  // fruit
}

}  // namespace hc::stages
