#pragma once

#include "engine/runtime.h"

namespace hc::stages {

// Stages 4 to 6.
void registerStages04_06(engine::Runtime& rt);

void registerStage04(engine::Runtime& rt);
void registerStage05(engine::Runtime& rt);
void registerStage06(engine::Runtime& rt);

}  // namespace hc::stages
