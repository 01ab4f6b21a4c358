// Which pictures a part of the game can show, worked out from the timelines,
// so that a renderer can make them before they are needed.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/timeline.h"

namespace hc::engine {

// The clip classes that `cls` holds on `frame`.
std::set<std::string> classesOnFrame(const ClipClass& cls, int frame);

// Every clip class reachable from `from` (themselves included) through the
// classes their frames hold, not entering those in `stop`.
std::set<std::string> reachableClasses(const TimelineLibrary& lib, const std::set<std::string>& from,
                                       const std::set<std::string>& stop = {});

// The pictures of these classes, each once, in class then frame order.
// Item-frame classes (one picture per item, such as a bar slot) are left
// out: most of their pictures never show, and those that do are the items
// pictured in the stage too.
std::vector<const PictureSpec*> picturesOf(const TimelineLibrary& lib, const std::set<std::string>& classes);

}  // namespace hc::engine
