#include "stages/kit/cha_clips.h"

#include "stages/kit/kit.h"

namespace hc::stages {

void ChaItemMc::frameScript(int) { stop(); }

void ChaClip::showFedItem() {
    int fed = 0;
    for (engine::Container* c = parent(); c; c = c->parent())
        if (auto* character = dynamic_cast<Character*>(c)) {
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
