// The item bar: five slots holding records of the item catalogue, the
// selection, the slot presses and the two tick steps that draw the slots
// and the selection marker. The slots and the marker are children of the
// game clip that owns the bar.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/clip.h"
#include "services/sound_control.h"
#include "shell/item_record.h"
#include "shell/item_table.h"

namespace hc::shell {

inline constexpr int kSlotCount = 5;

class InfoPanel;

class ItemBar {
public:
    ItemBar(engine::Clip& owner, services::SoundControl& sound, InfoPanel& panel)
        : owner_(owner), sound_(sound), panel_(panel) {}
    ItemBar(const ItemBar&) = delete;
    ItemBar& operator=(const ItemBar&) = delete;

    std::array<ItemRef, kSlotCount> itemh_arr{};  // null: an empty slot
    int item_s = -1;                              // the selected slot, -1 for none
    std::array<ItemRef, kItemCount> catalogue{};  // item001 .. item096

    // The setup frame: an empty bar, a fresh catalogue, nothing selected,
    // the slots armed and the marker parked off screen without pointer input.
    void setup(const std::vector<ItemDef>& items);
    // Record N of the catalogue (1-based); null outside 1..96.
    ItemRef record(int id) const;
    // The first empty slot, or nothing when all five are full.
    std::optional<int> item_search() const;
    void item_clear() { itemh_arr = {}; }
    // The record in the selected slot, or null.
    ItemRef selected() const;

    // A press on slot i: a second press on the selected slot opens the panel.
    void slot_down(int slot);
    void it_visible_ef();
    void it_select_ef();

    void describe(engine::FieldSink& out) const;

private:
    engine::Clip& owner_;
    services::SoundControl& sound_;
    InfoPanel& panel_;
    // Whether the bar's picture shows: its slots and marker are drawn only then.
    bool barShown() const;
    void buildCatalogue(const std::vector<ItemDef>& items);
};

}  // namespace hc::shell
