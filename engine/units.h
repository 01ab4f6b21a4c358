// The logical display and the game clock, the same for the game and every
// platform: a portrait display of 320 x 480 units, 30 display frames a second.
#pragma once

namespace hc::engine {

inline constexpr double kDisplayWidth = 320.0;
inline constexpr double kDisplayHeight = 480.0;
inline constexpr double kFrameRate = 30.0;

}  // namespace hc::engine
