// The item info panel iteminfo: opened by a second press on the selected
// slot, it zooms in over the stage in six ticks and shows the item's
// description; a press anywhere on it closes it.
#pragma once

#include "engine/clip.h"
#include "services/sound_control.h"
#include "shell/item_record.h"

namespace hc::shell {

class InfoPanel {
public:
    InfoPanel(engine::Clip& owner, services::SoundControl& sound) : owner_(owner), sound_(sound) {}
    InfoPanel(const InfoPanel&) = delete;
    InfoPanel& operator=(const InfoPanel&) = delete;

    double iteminfo_scale_base = 1;
    int scale_num = 6;  // zoom steps left, 6 when idle
    bool anime_flg = false;

    // The setup frame: full scale, armed, hidden at the origin.
    void setup();
    // Shows the panel on the frame of `rec` and starts (or goes on with) the zoom.
    void question(const ItemRef& rec);
    // One tick of the zoom-in when `run`.
    void iteminfo_open(bool run);
    void iteminfo_down();
    // Hides the panel without a sound (a stage entered straight from an overlay).
    void close();

    void describe(engine::FieldSink& out) const;

private:
    engine::Clip& owner_;
    services::SoundControl& sound_;
};

}  // namespace hc::shell
