#include "stages/register.h"

namespace hc::stages {

void registerStages(engine::Runtime& /*rt*/) {}

}  // namespace hc::stages
