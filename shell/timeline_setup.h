// What the shell tells the timeline library before it reads the timelines:
// the item table's pictures (for item spans and the bar's item frames) and
// the text set the text fields start in.
#pragma once

#include <string>
#include <vector>

#include "engine/timeline.h"
#include "shell/item_table.h"

namespace hc::shell {

// The table's pictures, their files placed beside the table at `tablePath`.
std::vector<engine::ItemPicture> itemPictures(const std::vector<ItemDef>& items, const std::string& tablePath);

// `english`: text fields start with their English texts.
void setUpLibrary(engine::TimelineLibrary& lib, const std::vector<ItemDef>& items, const std::string& tablePath,
                  bool english);

}  // namespace hc::shell
