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
};

using ItemRef = std::shared_ptr<const ItemRecord>;  // null: an empty slot

}  // namespace hc::shell
