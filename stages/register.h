#pragma once

#include <functional>
#include <vector>

#include "engine/runtime.h"
#include "shell/item_table.h"
#include "stages/kit/rules.h"

namespace hc::stages {

// Every stage's tables, from the stage files (stages/sNN_MM/stageNN.cpp,
// each defining defineStageNN): the list is made by the build.
void defineStages(StageBook& book);

// When the names of the stage tables are checked (and resolved): all at
// start, or each stage's when its first object is made.
enum class Check { AtStart, WhenMade };

// Registers the behaviour classes of every stage and of the stage kit, after
// checking every name of the stage tables (throws engine::TimelineError).
void registerStages(engine::Runtime& rt, const std::vector<shell::ItemDef>& items, Check check = Check::AtStart);
// The same with tables made by `define` in place of the stage files' (a test's
// changed copy of a stage).
void registerStages(engine::Runtime& rt, const std::vector<shell::ItemDef>& items, Check check,
                    const std::function<void(StageBook&)>& define);

}  // namespace hc::stages
