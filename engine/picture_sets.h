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
// classes their frames hold, not entering those in `stop`. Unless `read`,
// classes whose files are not read yet are not entered either.
std::set<std::string> reachableClasses(const TimelineLibrary& lib, const std::set<std::string>& from,
                                       const std::set<std::string>& stop = {}, bool read = true);

// The pictures of these classes, each once, in class then frame order.
// Item-frame classes (one picture per item, such as a bar slot) are left
// out: most of their pictures never show, and those that do are the items
// pictured in the stage too.
std::vector<const PictureSpec*> picturesOf(const TimelineLibrary& lib, const std::set<std::string>& classes);

// The game's pictures by where they show: the shell's (what the game clip
// reaches without entering a stage, and whatever no stage holds, such as the
// overlays made by code), in the order of the game clip's frames they first
// show on, and each stage's that the shell does not hold.
// Stage n is the game clip's frame `stageFrames[n]` (index 1..; [0] is left
// empty); `setupFrame` holds what every stage frame shares.
struct PictureGroups {
    std::vector<const PictureSpec*> shell;
    std::vector<std::vector<const PictureSpec*>> stages;
};
// Stages whose timelines are not read yet hold nothing here: stagePictures
// gives theirs when they are wanted.
PictureGroups pictureGroups(const TimelineLibrary& lib, const ClipClass& gameClass, const std::vector<int>& stageFrames,
                            int setupFrame);
// Stage n's pictures that `shell` does not hold, its timelines read as
// needed, with those of the other classes its files hold.
std::vector<const PictureSpec*> stagePictures(const TimelineLibrary& lib, const ClipClass& gameClass,
                                              const std::vector<int>& stageFrames, int setupFrame, std::size_t n,
                                              const std::vector<const PictureSpec*>& shell);

}  // namespace hc::engine
