// Authored timelines: immutable data shared by every instance of a clip class.
// Loaded and checked once at start (see docs/timelines.md for the format).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/easing.h"
#include "engine/item_pictures.h"
#include "platform/input_file.h"
#include "engine/draw.h"

namespace hc::engine {

// Transform of a child at one frame of its span. Unset values keep the
// span's first key (or the identity).
struct Key {
    int frame = 0;
    std::optional<double> x, y, sx, sy, r, a;
    Ease ease = Ease::Linear;  // easing from this key to the next
};

struct Transform {
    double x = 0, y = 0, sx = 1, sy = 1, r = 0, a = 1;
};

enum class ChildKind { Clip, Picture, Hotspot, Text };

struct SpanDef {
    int from = 1, to = 1;          // frames held, inclusive
    std::string name;              // instance name, may be empty
    ChildKind kind = ChildKind::Picture;
    std::string clipClass;         // Clip
    const PictureSpec* picture = nullptr;  // Picture
    double anchorX = 0, anchorY = 0;       // Picture
    HotspotShape hotspot = HotspotShape::Rect;  // Hotspot
    double w = 0, h = 0;           // Hotspot, Text
    std::string text;              // Text: initial text, in the library's text set
    std::string text_ja, text_en;  // Text: the authored Japanese and English texts
    TextStyle style;               // Text
    bool visible = true;
    bool mouse = true;             // pointer input at creation
    std::vector<Key> keys;         // sorted by frame; keys[0].frame == from
    bool animated() const { return keys.size() > 1; }
    Transform at(int frame) const;
};

struct LayerDef {
    std::string name;
    std::vector<SpanDef> spans;  // stacked in this order where they share frames
};

struct ClipClass {
    std::string name;
    int frames = 1;
    std::vector<LayerDef> layers;        // back to front
    std::map<std::string, Value> fields; // initial named values (stage flags)
    std::map<std::string, int> labels;   // frame labels: names for frames
    std::string file;                    // where it was authored
    bool itemFrames = false;             // one item picture per frame (item N on frame N)
};

// What one timeline may hold; a file beyond these stops start-up.
constexpr long long kMaxClassFrames = 10'000;
constexpr std::size_t kMaxLayers = 256;
constexpr std::size_t kMaxSpansPerLayer = 4096;
constexpr std::size_t kMaxKeysPerSpan = 1024;
constexpr int kMaxNesting = 32;  // clips within clips, the class itself counted
constexpr std::uintmax_t kMaxTimelineFileBytes = platform::maxBytes(platform::FileKind::Timeline);

class TimelineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How loadDirectory reads the files: all at once, or each file the first
// time one of its classes is looked up (a game that must show its title
// soon, where every file was checked before it shipped).
enum class Reading { AtOnce, WhenNeeded };

class TimelineLibrary {
public:
    // Loads every *.json file under `timelineDir`; SVG paths are resolved under
    // `pictureDir`. Throws TimelineError naming file, place and fault. Read
    // `WhenNeeded`, a file is only skimmed now for the names of its classes
    // (one that cannot be skimmed is read at once, to tell its fault), and a
    // fault found when it is read is thrown by the lookup that read it.
    void loadDirectory(const std::string& timelineDir, const std::string& pictureDir,
                       Reading reading = Reading::AtOnce);
    // Loads one file's text (for tests and tools); `file` names it in errors.
    void loadText(const std::string& text, const std::string& file, const std::string& pictureDir);
    // Text fields start with their English text (`text_en`) instead of the
    // Japanese one; call before loading.
    void useEnglishTexts(bool english) { english_ = english; }
    // Item pictures for `item_frames` classes; call before loading.
    void setItems(std::vector<ItemPicture> items) { items_.set(std::move(items)); }
    // Checks references between classes; call after all files are loaded.
    void validate() const;

    // A class by name, its file read first if it was not yet.
    const ClipClass* find(const std::string& name) const;
    const ClipClass& get(const std::string& name) const;
    // A class whose file is read already; reads nothing.
    const ClipClass* loaded(const std::string& name) const;
    // Whether some file has the class, read or not.
    bool defines(const std::string& name) const;
    // Whether files wait to be read.
    bool waiting() const { return !waiting_.empty(); }
    // Reads every file still waiting.
    void readAll();
    // The classes read so far.
    const std::map<std::string, std::unique_ptr<ClipClass>>& classes() const { return classes_; }
    // Every picture of every class read so far, for preloading a renderer.
    std::vector<const PictureSpec*> pictures() const;
    // The picture of item N (1-based), shared by all item clips.
    const PictureSpec* itemPicture(int id) const;
    // A shape picture made by code (e.g. the ad placeholder), owned here.
    const PictureSpec* makePicture(PictureSpec pic);

private:
    // A file skimmed and not read yet: its text and the classes it holds.
    struct Unread {
        std::string file, text, pictureDir;
        std::vector<std::string> classes;
        bool done = false;
    };
    void read(std::size_t unread);

    std::map<std::string, std::unique_ptr<ClipClass>> classes_;
    std::vector<Unread> unread_;
    std::map<std::string, std::size_t> waiting_;  // class name -> its file in unread_
    std::vector<std::unique_ptr<PictureSpec>> pictures_;
    ItemPictures items_;
    int nextPictureId_ = 1;
    bool english_ = false;
    const PictureSpec* addPicture(PictureSpec pic);
    const PictureSpec* itemPictureFor(int id, double w, double h);
    friend struct TimelineParser;
};

}  // namespace hc::engine
