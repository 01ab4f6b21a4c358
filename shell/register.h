#pragma once

#include <vector>

#include "context/game_context.h"
#include "engine/runtime.h"
#include "shell/hints.h"
#include "shell/item_table.h"

namespace hc::shell {

// Registers the behaviour classes of the shell and the overlays; the game
// clip builds its catalogue from `items`, and offers hints from `hints` when
// it is given one.
void registerShell(engine::Runtime& rt, context::GameContext& ctx, const std::vector<ItemDef>& items,
                   HintSource hints = {});

}  // namespace hc::shell
