// Stage 4: one step stool, two spots. On the tree's spot it reaches the
// little bird; the bird pecks the grapes down from the arbour.
#include "stages/kit/kit.h"
#include "stages/s04_06/parts.h"
#include "stages/s04_06/register04_06.h"

namespace hc::stages {

namespace {

constexpr int kStool = 7;
constexpr int kBird = 8;
constexpr int kGrapes = 9;

// A spot the stool can stand on: the stool goes down with the stool selected
// and comes back into the bar with any press while it stands there.
class StoolSpot : public StageObject {
protected:
     StoolSpot(const engine::ClipClass* cls, const char* spotFlag) : StageObject(cls), flag_(spotFlag) {}

    void standDown() {
        if (flag(flag_) == 0) {
            if (!selectedIs(kStool)) return;
            setFlag(flag_, 1);
            useUp();
            clip("stand").gotoAndStop(2);
        } else {
            // The selection stays as it is.
            if (!pickUp(kStool)) return;
            setFlag(flag_, 0);
            clip("stand").gotoAndStop(1);
        }
    }

private:
    const char* flag_;
};

// The tree with the little bird on its low branch.
class St004_01_146 : public StoolSpot {
public:
    explicit St004_01_146(const engine::ClipClass* cls) : StoolSpot(cls, "st004_02_flg") {}

protected:
    void frameScript(int frame) override {
        stop();
        if (frame != 1) return;
        takeMain();
        arm("cl_2", &St004_01_146::cl_2_down);
        arm("cl_1", &St004_01_146::cl_1_down);
    }

private:
    void cl_1_down() { standDown(); }

    // Only from the stool, and only once.
    void cl_2_down() {
        if (flag("st004_02_flg") != 1 || flag("st004_03_flg") != 0) return;
        if (!pickUp(kBird)) return;
        setFlag("st004_03_flg", 1);
        hide("bird");
    }
};

// The arbour with the grapes out of reach.
class St004_04_148 : public StoolSpot {
public:
    explicit St004_04_148(const engine::ClipClass* cls) : StoolSpot(cls, "st004_01_flg") {}

protected:
    void frameScript(int frame) override {
        switch (frame) {
        case 1:
            stop();
            takeMain();
            arm("cl_1", &St004_04_148::cl_1_down);
            arm("cl_2", &St004_04_148::cl_2_down);
            break;
        case 2: play(); break;           // reaching from the stool, in vain
        case 16: gotoAndStop(1); break;  // back where the reach began
        case 17: play(); break;          // the bird pecks the bunch down
        case 39: stop(); arm("cl_3", &St004_04_148::cl_3_down); break;
        case 40: stop(); break;
        default: break;
        }
    }

private:
    void cl_1_down() { standDown(); }

    void cl_2_down() {
        if (selectedIs(kBird)) {
            useUp();
            gotoAndPlay(17);
        } else if (flag("st004_01_flg") == 1) {
            gotoAndPlay(2);
        }
    }

    void cl_3_down() {
        if (!pickUp(kGrapes)) return;
        nextFrame();
    }
};

}  // namespace

void registerStage04(engine::Runtime& rt) {
    registerObject<ItemStore<kStool>>(rt, "st004_02_150");
    registerObject<St004_01_146>(rt, "st004_01_146");
    registerObject<St004_04_148>(rt, "st004_04_148");
    registerCharacter(rt, "st004_03_151", kDelayLate,
                      {{kBird, 2, 4, false}, {kGrapes, 5, 7, true}, {kStool, 8, 10, false}});
    registerObject<Still>(rt, "st004_stand");
}

}  // namespace hc::stages
