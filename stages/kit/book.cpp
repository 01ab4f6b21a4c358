#include "engine/runtime.h"
#include "stages/kit/rule_object.h"

namespace hc::stages {

void registerBook(engine::Runtime& rt, std::shared_ptr<const StageBook> book, std::function<void(int)> firstMade) {
    for (const auto& [number, stage] : book->stages())
        for (const auto& o : stage->objects()) {
            const ObjectRules* rules = o.get();
            // The factory holds the book, so the rules outlive every object made from them.
            rt.registerClass(o->className(), [book, rules, firstMade, n = number](const engine::ClipClass* cls) {
                if (firstMade) firstMade(n);
                return std::make_shared<RuleObject>(cls, rules);
            });
        }
}

}  // namespace hc::stages
