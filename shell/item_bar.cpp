#include "shell/item_bar.h"

#include <string>

#include "shell/info_panel.h"

namespace hc::shell {

void ItemBar::setup(const std::vector<ItemDef>& items) {
    item_clear();
    buildCatalogue(items);
    item_s = -1;
    for (int i = 0; i < kSlotCount; ++i)
        owner_.child("item_mc" + std::to_string(i))
            .onPress("item_mc_down", [this, i](engine::DisplayObject&) { slot_down(i); });
    auto& marker = owner_.child("icon_select");
    marker.mouseEnabled = false;
    if (auto* c = dynamic_cast<engine::Container*>(&marker)) c->mouseChildren = false;
    marker.x = 1999;
    marker.y = 1999;
}

void ItemBar::buildCatalogue(const std::vector<ItemDef>& items) {
    for (int id = 1; id <= kItemCount; ++id) {
        auto rec = std::make_shared<ItemRecord>();
        rec->id = id;
        rec->num = 1;
        for (const auto& def : items)
            if (def.id == id) {
                rec->name_jp = def.name_jp;
                rec->info_jp = def.info_jp;
                rec->name_en = def.name_en;
                rec->info_en = def.info_en;
                break;
            }
        catalogue[static_cast<std::size_t>(id - 1)] = std::move(rec);
    }
}

ItemRef ItemBar::record(int id) const {
    if (id < 1 || id > kItemCount) return nullptr;
    return catalogue[static_cast<std::size_t>(id - 1)];
}

std::optional<int> ItemBar::item_search() const {
    for (int i = 0; i < kSlotCount; ++i)
        if (!itemh_arr[static_cast<std::size_t>(i)]) return i;
    return std::nullopt;
}

ItemRef ItemBar::selected() const {
    if (item_s < 0 || item_s >= kSlotCount) return nullptr;
    return itemh_arr[static_cast<std::size_t>(item_s)];
}

void ItemBar::slot_down(int slot) {
    sound_.seclick_se();
    if (item_s == slot)
        if (const ItemRef rec = selected()) panel_.question(rec);
    item_s = slot;
}

bool ItemBar::barShown() const {
    const auto* frame = owner_.find("itemframe");
    return frame && frame->visible;
}

void ItemBar::it_visible_ef() {
    // Once play has ended the bar's picture is hidden; an item picked up
    // after that (a press that needs no item) must not float over the
    // overlay without its bar.
    const bool shown = barShown();
    for (int i = 0; i < kSlotCount; ++i) {
        auto* slot = owner_.findAs<engine::Clip>("item_mc" + std::to_string(i));
        if (!slot) continue;
        const ItemRef& rec = itemh_arr[static_cast<std::size_t>(i)];
        if (!rec || !shown) {
            slot->visible = false;
        } else {
            slot->visible = true;
            slot->gotoAndStop(rec->id);
        }
    }
}

void ItemBar::it_select_ef() {
    auto& marker = owner_.child("icon_select");
    marker.visible = barShown();
    if (item_s <= -1) {
        marker.x = 1700;
        marker.y = 1700;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (item_s != i || !itemh_arr[static_cast<std::size_t>(i)]) continue;
        const auto& slot = owner_.child("item_mc" + std::to_string(i));
        marker.x = slot.x;
        marker.y = slot.y;
    }
}

void ItemBar::describe(engine::FieldSink& out) const {
    std::string slots = "[";
    for (std::size_t i = 0; i < itemh_arr.size(); ++i)
        slots += (i ? "," : "") + std::to_string(itemh_arr[i] ? itemh_arr[i]->id : 0);
    out.fieldJson("itemh_arr", slots + "]");
    out.field("item_s", item_s);
}

}  // namespace hc::shell
