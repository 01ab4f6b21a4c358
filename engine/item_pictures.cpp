#include "engine/item_pictures.h"

#include <algorithm>

namespace hc::engine {

const PictureSpec* ItemPictures::sized(int id, double w, double h, const Add& add) {
    const auto key = std::make_tuple(id, w, h);
    if (auto it = sized_.find(key); it != sized_.end()) return it->second;
    auto item = std::find_if(items_.begin(), items_.end(), [&](const ItemPicture& i) { return i.id == id; });
    if (item == items_.end()) return nullptr;
    PictureSpec pic;
    if (!item->svg.empty()) {
        pic.kind = PictureKind::Svg;
        pic.svg = item->svg;
    } else {
        pic.kind = PictureKind::Emoji;
        pic.emoji = item->emoji;
        pic.tint = Color{255, 255, 255, 0};
        if (!item->tint.empty()) parseColor(item->tint, pic.tint);
        pic.overlaySvg = item->overlay;
    }
    pic.w = w;
    pic.h = h;
    const PictureSpec* made = add(std::move(pic));
    sized_[key] = made;
    first_.try_emplace(id, made);
    return made;
}

const PictureSpec* ItemPictures::first(int id) const {
    auto it = first_.find(id);
    return it == first_.end() ? nullptr : it->second;
}

}  // namespace hc::engine
