// Stage 1: a basket with two bananas, one rotten and one fresh.
#include "stages/kit/kit.h"
#include "stages/s01_03/register01_03.h"

namespace hc::stages {

namespace {

// The banana basket: closed, then its close-up with both bananas.
class St001_01_124 : public StageObject {
public:
    using StageObject::StageObject;

protected:
    void frameScript(int frame) override {
        stop();
        if (frame == 1) {
            arm("cl_1", &St001_01_124::cl_1_down);
        } else if (frame == 2) {
            arm("cl_2_1", &St001_01_124::cl_2_1_down);
            arm("cl_2_2", &St001_01_124::cl_2_2_down);
            if (flag("st001_01_flg") == 1) hide("st001_04");
            if (flag("st001_02_flg") == 1) hide("st001_05");
        } else if (frame == 3) {
            arm("cl_3", &St001_01_124::cl_3_down);
        }
    }

private:
    void cl_1_down() { gotoAndStop(flag("st001_01_flg") >= 1 ? 3 : 2); }

    void cl_2_1_down() {
        if (flag("st001_01_flg") != 0 || !roomFor(1)) return;
        hide("st001_04");
        pickUp(1);  // rotten banana
        setFlag("st001_01_flg", 1);
    }

    void cl_2_2_down() {
        if (flag("st001_02_flg") != 0 || !roomFor(1)) return;
        hide("st001_05");
        pickUp(2);  // fresh banana
        setFlag("st001_02_flg", 1);
    }

    void cl_3_down() { gotoAndStop(1); }
};

}  // namespace

void registerStage01(engine::Runtime& rt) {
    registerObject<St001_01_124>(rt, "st001_01_124");
    registerCharacter(rt, "st001_03_125", kDelayEarly, {{1, 2, 4, false},   // rotten banana
                                                       {2, 6, 8, true}});  // fresh banana
}

}  // namespace hc::stages
