#include "shell/shell_clips.h"

#include "shell/r509.h"

namespace hc::shell {

void RootClip::frameScript(int frame) {
    if (frame != 2) return;
    stop();
    if (auto* game = find("r509")) {
        game->x = 0;
        game->y = 0;
    }
}

void SelectNum42::frameScript(int frame) {
    if (frame != 2) return;
    stop();
    childAs<engine::TextField>("txt_num").text = name.size() > 2 ? name.substr(2) : std::string();
}

void SoundImg39::frameScript(int frame) {
    if (frame != 1) return;
    stop();
    mouseEnabled = false;
    mouseChildren = false;
}

void ItemInfo45::frameScript(int frame) {
    stop();
    if (frame == 1) source = dynamic_cast<R509*>(parent());
    refresh();
}

void ItemInfo45::refresh() {
    if (!source || source->item_s < 0 || source->item_s >= kSlotCount) return;
    const ItemRef& rec = source->itemh_arr[static_cast<std::size_t>(source->item_s)];
    if (rec) childAs<engine::TextField>("it_info_txt").text = source->context().settings.english() ? rec->info_en : rec->info_jp;
}

}  // namespace hc::shell
