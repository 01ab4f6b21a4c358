#include "stages/register.h"

#include <set>

#include "stages/kit/cha_clips.h"

namespace hc::stages {

void registerStages(engine::Runtime& rt, const std::vector<shell::ItemDef>& items, Check check) {
    registerStages(rt, items, check, defineStages);
}

void registerStages(engine::Runtime& rt, const std::vector<shell::ItemDef>& items, Check check,
                    const std::function<void(StageBook&)>& define) {
    registerKit(rt);
    auto book = std::make_shared<StageBook>();
    define(*book);
    if (check == Check::AtStart) {
        checkStages(*book, rt.library(), items);
        registerBook(rt, book);
        return;
    }
    const engine::TimelineLibrary& lib = rt.library();
    setItemIds(*book, items);
    auto checked = std::make_shared<std::set<int>>();
    registerBook(rt, book, [book, checked, &lib](int stage) {
        if (checked->count(stage)) return;
        checkStage(*book, stage, lib);
        checked->insert(stage);
    });
}

}  // namespace hc::stages
