// The pictures of the items: for spans that show an item and for classes
// with one frame per item. Each item at each size is one picture.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/draw.h"

namespace hc::engine {

struct ItemPicture {
    int id = 0;
    std::string emoji;
    std::string tint;      // "#rrggbbaa" or empty
    std::string overlay;   // absolute path or empty
    std::string svg;       // absolute path of the item's own picture, or empty (then the emoji)
};

class ItemPictures {
public:
    // Makes the picture and hands it back; `add` owns it and gives it its id.
    using Add = std::function<const PictureSpec*(PictureSpec)>;

    void set(std::vector<ItemPicture> items) { items_ = std::move(items); }
    // Item `id` at w x h, made through `add` the first time; null for an
    // item the table lacks.
    const PictureSpec* sized(int id, double w, double h, const Add& add);
    // The first picture made of item `id`, shared by all item clips.
    const PictureSpec* first(int id) const;

private:
    std::vector<ItemPicture> items_;
    std::map<int, const PictureSpec*> first_;
    std::map<std::tuple<int, double, double>, const PictureSpec*> sized_;
};

}  // namespace hc::engine
