// The game's sound: the music loop, the two effects, the title's sound switch
// and the silence while the app is in the background.
#pragma once

#include "engine/display.h"
#include "platform/platform.h"

namespace hc::services {

class SoundControl {
public:
    explicit SoundControl(platform::Audio& audio) : audio_(audio) {}

    // Boot: music on, a copy of the volume setting, ambient mode.
    void boot();
    void playSound();     // the next pass of the music
    void seclick_se();
    void itemget_se();
    void sound_set_down();
    void stage_Active();  // the app came to the front
    void onDeactive();    // the app went to the background
    void titleEntered() { sound_on_off = 0; }

    int sound_on_off = 0;  // 0 on, 1 muted
    platform::ChannelId sound_ch = -1;
    double volume() const { return audio_.globalVolume(); }
    void describe(engine::FieldSink& out) const;

private:
    platform::Audio& audio_;
    bool booted_ = false;
    double settingsVolume_ = 1;  // the copy of the global sound setting
    void applyVolume(double v);
};

}  // namespace hc::services
