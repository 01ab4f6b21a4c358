#include "services/sound_control.h"

namespace hc::services {

namespace {
constexpr double kMusicVolume = 0.08;
}

void SoundControl::boot() {
    audio_.setCompletionHandler([this](platform::ChannelId ch) {
        // Each pass starts the next one; other channels end unheard.
        if (ch == sound_ch) playSound();
    });
    playSound();
    settingsVolume_ = audio_.globalVolume();
    audio_.setAmbientMode();
    booted_ = true;
}

void SoundControl::playSound() { sound_ch = audio_.play("Bgm01", kMusicVolume); }

void SoundControl::seclick_se() { audio_.play("SeClick", 1.0); }

void SoundControl::itemget_se() { audio_.play("ItemGet", 1.0); }

void SoundControl::applyVolume(double v) {
    settingsVolume_ = v;
    audio_.setGlobalVolume(settingsVolume_);
}

void SoundControl::sound_set_down() {
    // The click is heard before muting and after unmuting.
    if (sound_on_off == 0) {
        seclick_se();
        sound_on_off = 1;
        applyVolume(0);
    } else {
        sound_on_off = 0;
        applyVolume(1);
        seclick_se();
    }
}

void SoundControl::stage_Active() {
    if (booted_) applyVolume(1);
}

void SoundControl::onDeactive() {
    if (booted_) applyVolume(0);
}

void SoundControl::describe(engine::FieldSink& out) const {
    out.field("sound_on_off", sound_on_off);
    out.field("sound_ch", sound_ch);
}

}  // namespace hc::services
