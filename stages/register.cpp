#include "stages/register.h"

#include "stages/kit/cha_clips.h"

namespace hc::stages {

void registerStages(engine::Runtime& rt, const std::vector<shell::ItemDef>& items) {
    registerKit(rt);
    auto book = std::make_shared<StageBook>();
    defineStages(*book);
    checkStages(*book, rt.library(), items);
    registerBook(rt, book);
}

}  // namespace hc::stages
