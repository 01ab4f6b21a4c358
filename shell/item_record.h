#pragma once

#include <memory>
#include <string>

namespace hc::shell {

// One record of the item catalogue; stage code compares records by id only.
struct ItemRecord {
    int id = 0;      // 1..96, also the frame that pictures the item
    int num = 1;
    std::string name_jp;
    std::string info_jp;
    std::string name_en;
    std::string info_en;  // shown instead of info_jp in the English text set
};

using ItemRef = std::shared_ptr<const ItemRecord>;  // null: an empty slot

}  // namespace hc::shell
