#include "shell/register.h"

#include "shell/overlays.h"
#include "shell/r509.h"
#include "shell/shell_clips.h"

namespace hc::shell {

namespace {
template <class T> engine::ClipFactory plain() {
    return [](const engine::ClipClass* cls) { return std::make_shared<T>(cls); };
}
}  // namespace

void registerShell(engine::Runtime& rt, context::GameContext& ctx, const std::vector<ItemDef>& items,
                   HintSource hints) {
    rt.registerClass("root", plain<RootClip>());
    rt.registerClass("r509_1", [&ctx, &items, hints](const engine::ClipClass* cls) {
        auto game = std::make_shared<R509>(cls, ctx, items);
        game->hints.setSource(hints);
        return game;
    });
    rt.registerClass("select_num_42", plain<SelectNum42>());
    rt.registerClass("sound_img_39", plain<SoundImg39>());
    rt.registerClass("item_info_45", plain<ItemInfo45>());
    rt.registerClass("GameClear", plain<GameClear>());
    rt.registerClass("GameOver", plain<GameOver>());
}

}  // namespace hc::shell
