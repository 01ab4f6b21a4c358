#include "stages/s04_06/register04_06.h"

namespace hc::stages {

void registerStages04_06(engine::Runtime& rt) {
    registerStage04(rt);
    registerStage05(rt);
    registerStage06(rt);
}

}  // namespace hc::stages
