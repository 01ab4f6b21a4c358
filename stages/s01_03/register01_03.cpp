#include "stages/s01_03/register01_03.h"

#include "stages/kit/kit.h"

namespace hc::stages {

void registerStages01_03(engine::Runtime& rt) {
    // stages 1-3 join once their timelines are written
    (void)rt;
}

}  // namespace hc::stages
