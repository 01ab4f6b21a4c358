/*
 * Turns item table rows into the picture records the timeline library takes, resolving picture
 * files against the table's location, and hands them over after the choice of text language.
 */
#include "shell/timeline_setup.h"

namespace hc::shell {

std::vector<engine::ItemPicture> itemPictures(const std::vector<ItemDef>& items, const std::string& tablePath) {
    std::vector<engine::ItemPicture> pictures;
    for (const auto& def : items) {
        engine::ItemPicture p;
        p.id = def.id;
        p.emoji = def.emoji;
        p.tint = def.tint.value_or("");
        // The test keeps an item without a file from getting a path that names just the directory.
        if (!def.overlay.empty()) p.overlay = (overlayDir(tablePath) / def.overlay).string();
        if (!def.svg.empty()) p.svg = (itemPictureDir(tablePath) / def.svg).string();
        pictures.push_back(std::move(p));
    }
    return pictures;
}

void setUpLibrary(engine::TimelineLibrary& lib, const std::vector<ItemDef>& items, const std::string& tablePath,
                  bool english) {
    lib.useEnglishTexts(english);
    lib.setItems(itemPictures(items, tablePath));
}

}  // namespace hc::shell
