#include "shell/info_panel.h"

#include "engine/units.h"
#include "shell/shell_clips.h"

namespace hc::shell {

void InfoPanel::setup() {
    iteminfo_scale_base = 1;
    scale_num = 6;
    auto& info = owner_.child("iteminfo");
    info.onPress("iteminfo_down", [this](engine::DisplayObject&) { iteminfo_down(); });
    info.visible = false;
    info.x = 0;
    info.y = 0;
}

void InfoPanel::question(const ItemRef& rec) {
    if (!rec) return;
    auto& info = owner_.childAs<ItemInfo45>("iteminfo");
    info.visible = true;
    info.alpha = 1;
    info.gotoAndStop(1);
    info.gotoAndStop(rec->id);
    // Item 1 on a panel already on frame 1 enters no frame at all.
    info.refresh();
    anime_flg = true;
}

void InfoPanel::iteminfo_open(bool run) {
    if (!run) return;
    auto* info = owner_.find("iteminfo");
    if (!info) return;
    const double s = iteminfo_scale_base / scale_num;
    info->scaleX = s;
    info->scaleY = s;
    --scale_num;
    // Centred across, 60 units above the middle, at its scaled size.
    const engine::Rect box = info->worldBounds();
    info->x = (engine::kDisplayWidth - box.w) / 2;
    info->y = (engine::kDisplayHeight - box.h) / 2 - 60;
    if (scale_num == 0) {
        anime_flg = false;
        scale_num = 6;
    }
}

void InfoPanel::iteminfo_down() {
    sound_.seclick_se();
    close();
}

void InfoPanel::close() { owner_.child("iteminfo").visible = false; }

void InfoPanel::describe(engine::FieldSink& out) const {
    out.field("iteminfo_scale_base", iteminfo_scale_base);
    out.field("scale_num", scale_num);
    out.field("anime_flg", anime_flg);
}

}  // namespace hc::shell
