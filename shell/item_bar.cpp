// The item bar, its selection marker and the item info panel.
#include <cmath>

#include "engine/runtime.h"
#include "shell/r509.h"
#include "shell/shell_clips.h"

namespace hc::shell {

std::optional<int> R509::item_search() const {
    for (int i = 0; i < kSlotCount; ++i)
        if (!itemh_arr[static_cast<std::size_t>(i)]) return i;
    return std::nullopt;
}

void R509::item_clear() { itemh_arr = {}; }

void R509::slot_down(int slot) {
    seclick_se();
    if (item_s == slot) question();
    item_s = slot;
}

void R509::question() {
    if (item_s < 0 || item_s >= kSlotCount) return;
    const ItemRef& rec = itemh_arr[static_cast<std::size_t>(item_s)];
    if (!rec) return;
    auto& info = childAs<ItemInfo45>("iteminfo");
    info.visible = true;
    info.alpha = 1;
    info.gotoAndStop(1);
    info.gotoAndStop(rec->id);
    // Item 1 on a panel already on frame 1 enters no frame at all.
    info.refresh();
    anime_flg = true;
}

void R509::iteminfo_open(bool run) {
    if (!run) return;
    auto* info = find("iteminfo");
    if (!info) return;
    const double s = iteminfo_scale_base / scale_num;
    info->scaleX = s;
    info->scaleY = s;
    --scale_num;
    // Centred across, 60 units above the middle, at its scaled size.
    const engine::Rect box = info->worldBounds();
    const double w = box.w, h = box.h;
    info->x = (engine::kDisplayWidth - w) / 2;
    info->y = (engine::kDisplayHeight - h) / 2 - 60;
    if (scale_num == 0) {
        anime_flg = false;
        scale_num = 6;
    }
}

void R509::iteminfo_down() {
    seclick_se();
    child("iteminfo").visible = false;
}

void R509::it_visible_ef() {
    for (int i = 0; i < kSlotCount; ++i) {
        auto* slot = findAs<engine::Clip>("item_mc" + std::to_string(i));
        if (!slot) continue;
        const ItemRef& rec = itemh_arr[static_cast<std::size_t>(i)];
        if (!rec) {
            slot->visible = false;
        } else {
            slot->visible = true;
            slot->gotoAndStop(rec->id);
        }
    }
}

void R509::it_select_ef() {
    auto& marker = child("icon_select");
    if (item_s <= -1) {
        marker.x = 1700;
        marker.y = 1700;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (item_s != i || !itemh_arr[static_cast<std::size_t>(i)]) continue;
        const auto& slot = child("item_mc" + std::to_string(i));
        marker.x = slot.x;
        marker.y = slot.y;
    }
}

}  // namespace hc::shell
