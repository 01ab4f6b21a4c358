#pragma once

#include "engine/runtime.h"

namespace hc::stages {

// Stages 1 to 3 (and the kit's clips they and later stages use).
void registerStages01_03(engine::Runtime& rt);

void registerStage01(engine::Runtime& rt);
void registerStage02(engine::Runtime& rt);
void registerStage03(engine::Runtime& rt);

}  // namespace hc::stages
