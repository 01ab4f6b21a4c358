#include "stages/s01_03/register01_03.h"

#include "stages/kit/kit.h"

namespace hc::stages {

void registerStages01_03(engine::Runtime& rt) {
    registerStage01(rt);
    registerStage02(rt);
    registerStage03(rt);
}

}  // namespace hc::stages
