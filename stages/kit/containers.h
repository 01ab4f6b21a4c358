// Where the game clip holds each stage: its frame 5 + n shows stage n's
// container under one instance name.
#pragma once

#include <string>
#include <vector>

#include "engine/timeline.h"

namespace hc::stages {

inline constexpr const char* kGameClass = "r509_1";
inline constexpr const char* kContainerName = "st001mc";
inline constexpr int kFirstStageFrame = 6;

// The container class the game clip's frame holds for stage n, or null.
const engine::ClipClass* containerOf(const engine::TimelineLibrary& lib, int stage);

// A stage whose own timeline is not written yet still has its frame on the
// game clip: its container class is made here as an empty two-page scene, so
// the stage is added later by its own file alone. Call after loading the
// timelines and before validating them.
void addUnbuiltStages(engine::TimelineLibrary& lib, const std::string& pictureDir);

}  // namespace hc::stages
