#pragma once

#include "engine/runtime.h"

namespace hc::stages {

// Registers the behaviour classes of every stage and of the stage kit.
void registerStages(engine::Runtime& rt);

}  // namespace hc::stages
