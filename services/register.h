#pragma once

#include "context/game_context.h"
#include "engine/runtime.h"

namespace hc::services {

// Registers the behaviour classes of the services: the banner toggle.
void registerServices(engine::Runtime& rt, context::GameContext& ctx);

}  // namespace hc::services
