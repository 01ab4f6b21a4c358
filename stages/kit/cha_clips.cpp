#include "stages/kit/cha_clips.h"

#include "engine/runtime.h"
#include "stages/kit/rule_object.h"

namespace hc::stages {

void ChaItemMc::frameScript(int) { stop(); }

void ChaClip::showFedItem() {
    int fed = 0;
    for (engine::Container* c = parent(); c; c = c->parent())
        if (auto* character = dynamic_cast<RuleObject*>(c); character && character->rules().character) {
            fed = character->item_num;
            break;
        }
    clip("item_mc").gotoAndStop(fed);
}

void Cha127::frameScript(int frame) {
    if (frame != 1) return;
    showFedItem();
    play();
}

void Cha160::frameScript(int frame) {
    if (frame == 1) play();
    else if (frame == 5) showFedItem();
    else if (frame == 17) stop();
}

void PlaydLoop::firstFrame() {
    showFedItem();
    play();
    playd = true;
}

void PlaydLoop::frameScript(int frame) {
    if (frame == 1) {
        firstFrame();
    } else if (frame == loopFirst_) {
        playd = true;
        play();
    } else if (frame > loopFirst_ && frame < loopLast_) {
        if (!playd) prevFrame();
        else play();
    } else if (frame == loopLast_) {
        playd = false;
        prevFrame();
    }
}

void PlaydLoop::describe(engine::FieldSink& out) const { out.field("playd", playd); }

void Cha190::firstFrame() {
    stop();
    playd = true;
}

}  // namespace hc::stages

namespace hc::stages {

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

}  // namespace hc::stages
