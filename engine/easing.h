// How a keyframed value moves from one key to the next.
#pragma once

namespace hc::engine {

enum class Ease { Linear, In, Out, InOut };

// The share of the way covered at `t` (0..1) of the way between two keys.
double easeAmount(Ease e, double t);

}  // namespace hc::engine
