#pragma once

#include "engine/runtime.h"
#include "shell/game_context.h"

namespace hc::shell {

// Registers the behaviour classes of the shell, the overlays and the banner toggle.
void registerShell(engine::Runtime& rt, GameContext& ctx);

}  // namespace hc::shell
