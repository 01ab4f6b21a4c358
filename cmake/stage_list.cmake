# A stage is its file stages/sNN_MM/stageNN.cpp, which defines defineStageNN,
# and its timeline: the list of stages the game calls is made here, so adding
# a stage touches nothing else. Sets HC_STAGE_LIST to the generated source.
file(GLOB HC_STAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/stages/s*/stage[0-9][0-9].cpp)
list(SORT HC_STAGE_FILES)
set(HC_STAGE_DECLS "")
set(HC_STAGE_CALLS "")
foreach(file ${HC_STAGE_FILES})
  get_filename_component(name ${file} NAME_WE)
  string(SUBSTRING ${name} 5 2 number)
  string(APPEND HC_STAGE_DECLS "void defineStage${number}(StageBook& book);\n")
  string(APPEND HC_STAGE_CALLS "    defineStage${number}(book);\n")
endforeach()
set(HC_STAGE_LIST ${CMAKE_BINARY_DIR}/generated/stage_list.cpp)
file(CONFIGURE OUTPUT ${HC_STAGE_LIST} CONTENT [=[
// Made by the build from the stage files found in stages/s*/; do not edit.
#include "stages/register.h"

namespace hc::stages {

@HC_STAGE_DECLS@
void defineStages(StageBook& book) {
@HC_STAGE_CALLS@}

}  // namespace hc::stages
]=] @ONLY)
