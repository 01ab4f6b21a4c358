// Pieces shared by stages 4 to 6.
#pragma once

#include "stages/kit/kit.h"

namespace hc::stages {

// A cupboard, chest or freezer: a press opens it, a second press takes the
// item inside, and it stays open and empty.
template <int Item> class ItemStore : public StageObject {
public:
    using StageObject::StageObject;

protected:
    void frameScript(int frame) override {
        stop();
        if (frame == 1) {
            takeMain();
            arm("cl_1", &ItemStore::cl_1_down);
        } else if (frame == 2) {
            arm("cl_2", &ItemStore::cl_2_down);
        }
    }

private:
    void cl_1_down() { gotoAndStop(2); }

    void cl_2_down() {
        if (!pickUp(Item)) return;
        gotoAndStop(3);
    }
};

// A picture clip that rests on whatever frame it is sent to.
class Still : public engine::Clip {
public:
    using Clip::Clip;

protected:
    void frameScript(int) override { stop(); }
};

}  // namespace hc::stages
