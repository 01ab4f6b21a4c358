#include "stages/register.h"

#include "stages/kit/kit.h"
#include "stages/s01_03/register01_03.h"
#include "stages/s04_06/register04_06.h"

namespace hc::stages {

void registerStages(engine::Runtime& rt) {
    registerKit(rt);
    registerStages01_03(rt);
    registerStages04_06(rt);
}

}  // namespace hc::stages
