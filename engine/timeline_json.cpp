// The timelines' JSON reader: each file's text checked and turned into clip
// classes, every fault named by file, place and what is wrong.
#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/timeline.h"

namespace hc::engine {

using nlohmann::json;
namespace fs = std::filesystem;

// Turns one parsed file into clip classes inside `lib`. document() calls klass() for each class,
// klass() calls span() for each span, and span() calls key() for each transform. Each step passes
// down a `place` such as "classes.door.layers[0].spans[2]", which fail() puts into the message.
// The first fault throws and ends the file, while classes finished before it stay in the library.
struct TimelineParser {
    TimelineLibrary& lib;
    std::string file;
    std::string pictureDir;

    // Being noreturn lets callers such as ease() end on a fail() with no return value after it.
    [[noreturn]] void fail(const std::string& place, const std::string& fault) const {
        throw TimelineError(file + ": " + place + ": " + fault);
    }

    // Only an absent key gives the default. A key that is present with another type, null
    // included, is a fault.
    double num(const json& j, const char* key, const std::string& place, double dflt) const {
        if (!j.contains(key)) return dflt;
        if (!j[key].is_number()) fail(place, std::string("'") + key + "' must be a number");
        return j[key].get<double>();
    }

    // An absent key and an empty string look the same to the caller, so a caller that needs a
    // value has to test for empty itself, as the emoji branch does.
    std::string str(const json& j, const char* key, const std::string& place) const {
        if (!j.contains(key)) return {};
        if (!j[key].is_string()) fail(place, std::string("'") + key + "' must be a string");
        return j[key].get<std::string>();
    }

    Color color(const json& j, const char* key, const std::string& place, Color dflt) const {
        if (!j.contains(key)) return dflt;
        Color c;
        if (!j[key].is_string() || !parseColor(j[key].get<std::string>(), c))
            fail(place, std::string("'") + key + "' must be a colour like \"#5a3b2e\" or \"#5a3b2e80\"");
        return c;
    }

    Ease ease(const json& j, const std::string& place) const {
        const std::string e = str(j, "ease", place);
        if (e.empty() || e == "linear") return Ease::Linear;
        if (e == "in") return Ease::In;
        if (e == "out") return Ease::Out;
        if (e == "inout") return Ease::InOut;
        fail(place, "unknown ease '" + e + "' (linear, in, out, inout)");
    }

    // Values the JSON does not mention stay unset rather than becoming 0, because SpanDef::at()
    // carries the earlier value on through an unset one.
    Key key(const json& j, const std::string& place, int frame) const {
        Key k;
        k.frame = frame;
        auto opt = [&](const char* name, std::optional<double>& out) {
            if (j.contains(name)) out = num(j, name, place, 0);
        };
        opt("x", k.x);
        opt("y", k.y);
        opt("sx", k.sx);
        opt("sy", k.sy);
        opt("r", k.r);
        opt("a", k.a);
        // Read after sx and sy, so it replaces both: "sx": 2 with "scale": 3 gives sx = sy = 3.
        if (j.contains("scale")) k.sx = k.sy = num(j, "scale", place, 1);
        k.ease = ease(j, place);
        return k;
    }

    // The file is looked for while the timeline is read, so a missing picture is reported with its
    // place instead of turning up when it is drawn. An empty name leads to the folder itself,
    // which is not a regular file and so fails too.
    std::string picturePath(const std::string& rel, const std::string& place) const {
        const fs::path p = fs::path(pictureDir) / rel;
        if (!fs::is_regular_file(p)) fail(place, "picture file '" + rel + "' not found under " + pictureDir);
        return p.string();
    }

    // Needs cls.frames to be set already, since the span's range is checked against it. The frames
    // come first because the keys are checked against s.from and s.to, and the kind comes before
    // the anchor because centring needs the picture.
    void span(const json& j, SpanDef& s, const ClipClass& cls, const std::string& place) {
        // A misspelt property is refused instead of being silently ignored, so a new property has
        // to be added to this list as well as read below. 'note' is accepted and not read.
        static const std::set<std::string> known = {
            "frames", "name", "clip", "svg", "emoji", "shape", "item", "hotspot", "text",
            "text_en", "w", "h", "x", "y", "sx", "sy", "r", "a", "scale", "anchor", "center", "fill",
            "stroke", "stroke_width", "radius", "tint", "overlay", "size", "color", "align",
            "bold", "fit", "visible", "mouse", "keys", "ease", "note"};
        if (!j.is_object()) fail(place, "a span must be an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) fail(place, "unknown property '" + it.key() + "'");
        // Frames held.
        if (!j.contains("frames")) fail(place, "missing 'frames'");
        const json& fr = j["frames"];
        // Clamped before the cast so that a huge number cannot wrap into a valid frame: 4294967297
        // would become 1 as a 32-bit int, but here it becomes 10001. Both ends of the clamp, -1
        // and 10001, lie outside every class, so the range check below still refuses them.
        auto frameNo = [&](const json& f) {
            const long long v = f.get<long long>();
            return static_cast<int>(std::clamp<long long>(v, -1, kMaxClassFrames + 1));
        };
        if (fr.is_number_integer()) {
            s.from = s.to = frameNo(fr);
        } else if (fr.is_array() && fr.size() == 2 && fr[0].is_number_integer() && fr[1].is_number_integer()) {
            s.from = frameNo(fr[0]);
            s.to = frameNo(fr[1]);
        } else {
            fail(place, "'frames' must be a frame number or [first, last]");
        }
        if (s.from < 1 || s.to < s.from || s.to > cls.frames)
            fail(place, "span frames " + std::to_string(s.from) + ".." + std::to_string(s.to) +
                            " outside the class's " + std::to_string(cls.frames) + " frames");
        s.name = str(j, "name", place);
        // Kind: exactly one of these.
        const char* kinds[] = {"clip", "svg", "emoji", "shape", "item", "hotspot", "text"};
        std::string kind;
        // The loop goes on after the first match so that a second kind is noticed: a span with
        // both 'svg' and 'text' is refused rather than taken as an svg.
        for (const char* k : kinds)
            if (j.contains(k)) {
                if (!kind.empty()) fail(place, "a span holds one thing: both '" + kind + "' and '" + k + "'");
                kind = k;
            }
        if (kind.empty()) fail(place, "a span needs one of clip, svg, emoji, shape, item, hotspot, text");
        if (j.contains("text_en") && kind != "text") fail(place, "'text_en' belongs to a text span");
        const double w = num(j, "w", place, 0), h = num(j, "h", place, 0);
        // Called only by the kinds that cannot do without a size. A clip span does not use w and
        // h, and an item span has defaults of its own.
        auto needSize = [&] {
            if (w <= 0 || h <= 0) fail(place, "'" + kind + "' needs a positive 'w' and 'h'");
        };
        PictureSpec pic;
        pic.w = w;
        pic.h = h;
        if (kind == "clip") {
            s.kind = ChildKind::Clip;
            // Whether the class exists is not checked here, since it may be in a file that is read
            // later. validate() checks it.
            s.clipClass = str(j, "clip", place);
        } else if (kind == "svg") {
            needSize();
            s.kind = ChildKind::Picture;
            pic.kind = PictureKind::Svg;
            pic.svg = picturePath(str(j, "svg", place), place);
            s.picture = lib.addPicture(pic);
        } else if (kind == "emoji") {
            needSize();
            s.kind = ChildKind::Picture;
            pic.kind = PictureKind::Emoji;
            pic.emoji = str(j, "emoji", place);
            if (pic.emoji.empty()) fail(place, "'emoji' is empty");
            pic.tint = color(j, "tint", place, Color{255, 255, 255, 0});
            if (j.contains("overlay")) pic.overlaySvg = picturePath(str(j, "overlay", place), place);
            s.picture = lib.addPicture(pic);
        } else if (kind == "shape") {
            needSize();
            s.kind = ChildKind::Picture;
            pic.kind = PictureKind::Shape;
            const std::string sh = str(j, "shape", place);
            if (sh == "rect") pic.shape = ShapeKind::Rect;
            else if (sh == "roundrect") pic.shape = ShapeKind::RoundRect;
            else if (sh == "ellipse") pic.shape = ShapeKind::Ellipse;
            else fail(place, "unknown shape '" + sh + "' (rect, roundrect, ellipse)");
            pic.fill = color(j, "fill", place, Color{0, 0, 0, 0});
            pic.stroke = color(j, "stroke", place, Color{0, 0, 0, 0});
            // The default width depends on the stroke colour, so the stroke has to be read first.
            // A stroke that is not fully transparent gets 2.5, and without 'stroke' the alpha is 0
            // and so is the width. An explicit 'stroke_width' wins in either case.
            pic.strokeWidth = num(j, "stroke_width", place, pic.stroke.a ? 2.5 : 0);
            pic.radius = num(j, "radius", place, 8);
            s.picture = lib.addPicture(pic);
        } else if (kind == "item") {
            if (!j["item"].is_number_integer()) fail(place, "'item' must be an item number");
            s.kind = ChildKind::Picture;
            // Each side falls back to 44 on its own, also when it is zero or negative: "w": 60
            // alone asks for 60 by 44. A null result means the item table has no such item.
            s.picture = lib.itemPictureFor(j["item"].get<int>(), w > 0 ? w : 44, h > 0 ? h : 44);
            if (!s.picture) fail(place, "no item " + std::to_string(j["item"].get<int>()) + " in the item table");
        } else if (kind == "hotspot") {
            needSize();
            s.kind = ChildKind::Hotspot;
            const std::string sh = str(j, "hotspot", place);
            if (sh == "rect") s.hotspot = HotspotShape::Rect;
            else if (sh == "ellipse") s.hotspot = HotspotShape::Ellipse;
            else fail(place, "unknown hotspot shape '" + sh + "' (rect, ellipse)");
            s.w = w;
            s.h = h;
        } else {
            needSize();
            s.kind = ChildKind::Text;
            s.text_ja = str(j, "text", place);
            s.text_en = str(j, "text_en", place);
            // The language is chosen once, while the file is parsed. A span without English text
            // starts with the Japanese one even when English is on. Both texts stay in the span.
            s.text = lib.english_ && !s.text_en.empty() ? s.text_en : s.text_ja;
            s.w = w;
            s.h = h;
            s.style.size = num(j, "size", place, 16);
            s.style.color = color(j, "color", place, s.style.color);
            const std::string al = str(j, "align", place);
            if (al.empty() || al == "left") s.style.align = TextAlign::Left;
            else if (al == "center") s.style.align = TextAlign::Center;
            else if (al == "right") s.style.align = TextAlign::Right;
            else fail(place, "unknown align '" + al + "' (left, center, right)");
            // A value that is not a bool makes get<bool>() throw a json exception, which
            // loadText() turns into a TimelineError naming the file but not the span. The same
            // goes for 'fit', 'visible' and 'mouse'.
            if (j.contains("bold")) s.style.bold = j["bold"].get<bool>();
            if (j.contains("fit")) s.style.fit = j["fit"].get<bool>();
        }
        // An explicit 'anchor' wins over 'center'. Centring uses the size of the picture itself,
        // so it also works for an item whose size was defaulted: a 44 by 44 picture is anchored at
        // 22, 22. Clips, hotspots and texts have no picture, and 'center' leaves their anchor at
        // 0, 0.
        if (j.contains("anchor")) {
            const json& an = j["anchor"];
            if (!an.is_array() || an.size() != 2 || !an[0].is_number() || !an[1].is_number())
                fail(place, "'anchor' must be [x, y]");
            s.anchorX = an[0].get<double>();
            s.anchorY = an[1].get<double>();
        } else if (j.value("center", false) && s.picture) {
            s.anchorX = s.picture->w / 2;
            s.anchorY = s.picture->h / 2;
        }
        if (j.contains("visible")) s.visible = j["visible"].get<bool>();
        if (j.contains("mouse")) s.mouse = j["mouse"].get<bool>();
        // Keys: the span's own transform is its first key.
        s.keys.push_back(key(j, place, s.from));
        if (j.contains("keys")) {
            if (!j["keys"].is_array()) fail(place, "'keys' must be a list");
            if (j["keys"].size() > kMaxKeysPerSpan)
                fail(place, "more than " + std::to_string(kMaxKeysPerSpan) + " keys");
            int last = s.from;
            for (std::size_t i = 0; i < j["keys"].size(); ++i) {
                const json& kj = j["keys"][i];
                const std::string kp = place + ".keys[" + std::to_string(i) + "]";
                if (!kj.is_object() || !kj.contains("frame") || !kj["frame"].is_number_integer())
                    fail(kp, "a key needs an integer 'frame'");
                // Clamped before the cast for the same reason as the span's frames. Anything
                // beyond the span becomes s.to + 1 and is still refused below.
                const int f = static_cast<int>(std::clamp<long long>(kj["frame"].get<long long>(), -1, s.to + 1));
                // Only the first entry of the list may sit on the span's first frame. It is merged
                // into keys[0] instead of being pushed, because two keys on one frame would break
                // the increasing order. A span with x=10 and a first key with y=5 on that frame
                // ends up with both values in one key.
                if (i == 0 && f == s.from) {
                    // A key on the span's first frame refines the span's own transform.
                    const Key k = key(kj, kp, f);
                    Key& first = s.keys[0];
                    for (auto [to, from] : {std::pair{&first.x, &k.x}, {&first.y, &k.y}, {&first.sx, &k.sx},
                                            {&first.sy, &k.sy}, {&first.r, &k.r}, {&first.a, &k.a}})
                        if (*from) *to = *from;
                    // key() gives Linear when 'ease' is absent, so copying it unconditionally
                    // would wipe out an ease set on the span itself.
                    if (kj.contains("ease")) first.ease = k.ease;
                    continue;
                }
                // Frames must strictly increase because SpanDef::at() divides by the distance
                // between neighbouring keys. After a key on frame 5 in a span that ends on 20,
                // frames 6 to 20 are accepted and a second 5 is not.
                if (f <= last || f > s.to)
                    fail(kp, "key frame " + std::to_string(f) + " must follow frame " + std::to_string(last) +
                                 " and lie within the span (to " + std::to_string(s.to) + ")");
                s.keys.push_back(key(kj, kp, f));
                last = f;
            }
        }
    }

    // The frame count is settled first because labels, spans and item frames all depend on it. It
    // is compared as a long long against the limit before it is stored as an int, so an oversized
    // count cannot wrap into range.
    void klass(const std::string& name, const json& j, ClipClass& cls) {
        const std::string place = "classes." + name;
        if (!j.is_object()) fail(place, "a class must be an object");
        cls.name = name;
        cls.file = file;
        if (!j.contains("frames") || !j["frames"].is_number_integer() || j["frames"].get<long long>() < 1)
            fail(place, "'frames' must be a frame count of at least 1");
        if (j["frames"].get<long long>() > kMaxClassFrames)
            fail(place, "'frames' is more than " + std::to_string(kMaxClassFrames));
        cls.frames = j["frames"].get<int>();
        if (j.contains("fields")) {
            if (!j["fields"].is_object()) fail(place + ".fields", "must be an object");
            for (auto it = j["fields"].begin(); it != j["fields"].end(); ++it) {
                const json& v = it.value();
                // The integer test has to come before the general number test, which is true for
                // integers as well. That way 3 is stored as an int and 3.0 as a double.
                if (v.is_boolean()) cls.fields[it.key()] = v.get<bool>();
                else if (v.is_number_integer()) cls.fields[it.key()] = v.get<int>();
                else if (v.is_number()) cls.fields[it.key()] = v.get<double>();
                else if (v.is_string()) cls.fields[it.key()] = v.get<std::string>();
                else fail(place + ".fields." + it.key(), "a field is a bool, number or string");
            }
        }
        if (j.contains("labels")) {
            if (!j["labels"].is_object()) fail(place + ".labels", "must be an object of frame numbers");
            for (auto it = j["labels"].begin(); it != j["labels"].end(); ++it) {
                const json& v = it.value();
                if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > cls.frames)
                    fail(place + ".labels." + it.key(), "a label names one of the class's frames");
                cls.labels[it.key()] = v.get<int>();
            }
        }
        if (j.contains("layers")) {
            if (!j["layers"].is_array()) fail(place + ".layers", "must be a list");
            if (j["layers"].size() > kMaxLayers)
                fail(place + ".layers", "more than " + std::to_string(kMaxLayers) + " layers");
            for (std::size_t li = 0; li < j["layers"].size(); ++li) {
                const json& lj = j["layers"][li];
                const std::string lp = place + ".layers[" + std::to_string(li) + "]";
                if (!lj.is_object() || !lj.contains("spans") || !lj["spans"].is_array())
                    fail(lp, "a layer needs a 'spans' list");
                if (lj["spans"].size() > kMaxSpansPerLayer)
                    fail(lp, "more than " + std::to_string(kMaxSpansPerLayer) + " spans");
                LayerDef layer;
                layer.name = str(lj, "name", lp);
                for (std::size_t si = 0; si < lj["spans"].size(); ++si) {
                    SpanDef s;
                    span(lj["spans"][si], s, cls, lp + ".spans[" + std::to_string(si) + "]");
                    layer.spans.push_back(std::move(s));
                }
                cls.layers.push_back(std::move(layer));
            }
        }
        if (j.contains("item_frames")) {
            // One picture per frame, item N on frame N, above the authored layers.
            const json& it = j["item_frames"];
            const std::string ip = place + ".item_frames";
            if (!it.is_object()) fail(ip, "must be an object with x, y, w, h");
            cls.itemFrames = true;
            LayerDef layer;
            layer.name = "items";
            // Frame f asks for item f, so the item table must have every item from 1 to
            // cls.frames: a class of 30 frames needs items 1 to 30. Each span lasts one frame and
            // has a single key, which keeps keys[0].frame equal to from as for authored spans.
            for (int f = 1; f <= cls.frames; ++f) {
                SpanDef s;
                s.from = s.to = f;
                s.kind = ChildKind::Picture;
                s.picture = lib.itemPictureFor(f, num(it, "w", ip, 44), num(it, "h", ip, 44));
                if (!s.picture) fail(ip, "no item " + std::to_string(f) + " in the item table");
                Key k;
                k.frame = f;
                k.x = num(it, "x", ip, 0);
                k.y = num(it, "y", ip, 0);
                s.keys.push_back(k);
                layer.spans.push_back(std::move(s));
            }
            cls.layers.push_back(std::move(layer));
        }
        // One name, one child, on every frame.
        for (int f = 1; f <= cls.frames; ++f) {
            std::set<std::string> names;
            for (const auto& l : cls.layers)
                for (const auto& s : l.spans)
                    if (!s.name.empty() && f >= s.from && f <= s.to && !names.insert(s.name).second)
                        fail(place, "duplicate name '" + s.name + "' on frame " + std::to_string(f));
        }
    }

    void document(const json& doc) {
        if (!doc.is_object() || !doc.contains("classes") || !doc["classes"].is_object())
            fail("top", "expected an object with a 'classes' object");
        // nlohmann's default object is a sorted map, so classes are read in name order rather than
        // in the order written, and picture ids are handed out in that order.
        for (auto it = doc["classes"].begin(); it != doc["classes"].end(); ++it) {
            if (lib.classes_.count(it.key()))
                fail("classes." + it.key(), "class already defined in " + lib.classes_[it.key()]->file);
            // Built to one side and stored only when klass() returns, so a class with a fault
            // never becomes visible to lookups.
            auto cls = std::make_unique<ClipClass>();
            klass(it.key(), it.value(), *cls);
            lib.classes_[it.key()] = std::move(cls);
        }
    }
};

// Faults in the text leave here as TimelineError, whether found by the JSON parser or by
// TimelineParser. References between classes are not checked, since the class referred to may be
// in a file not loaded yet. The caller runs validate() for that.
void TimelineLibrary::loadText(const std::string& text, const std::string& file, const std::string& pictureDir) {
    if (text.size() > kMaxTimelineFileBytes)
        throw TimelineError(file + ": larger than " + std::to_string(kMaxTimelineFileBytes) + " bytes");
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // Turn the byte offset into a line and column.
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') ++line, col = 1;
            else ++col;
        }
        throw TimelineError(file + ": line " + std::to_string(line) + ", column " + std::to_string(col) +
                            ": bad JSON: " + e.what());
    } catch (const json::exception& e) {
        // A number too large for a double, say.
        throw TimelineError(file + ": bad JSON: " + e.what());
    }
    TimelineParser p{*this, file, pictureDir};
    try {
        p.document(doc);
    } catch (const json::exception& e) {
        throw TimelineError(file + ": " + e.what());
    }
}

namespace {

// The names of the classes a timeline file holds, found without reading the
// file through: the keys of its top-level "classes" object. False for a text
// that is not plainly that (a fault, a name with an escape, no "classes").
bool skimClassNames(const std::string& text, std::vector<std::string>& names) {
    std::vector<char> open;  // '{' or '[' of each level
    bool keyNext = false;    // in an object, the next string is a key
    std::string topKey;      // the latest key of the top-level object
    std::size_t classesLevel = 0;
    bool sawClasses = false;
    const std::size_t n = text.size();
    // Tracks only strings, brackets, commas and colons. In {"classes":{"door":{"frames":1}}} the
    // first brace opens level 1 and "classes" becomes topKey, the second opens level 2 and sets
    // classesLevel, and "door" is collected there. "frames" is a key on level 3 and is passed
    // over.
    for (std::size_t i = 0; i < n; ++i) {
        switch (text[i]) {
        case '"': {
            std::size_t j = i + 1;
            bool escaped = false;
            while (j < n && text[j] != '"') {
                // Steps over the escaped character too, so an escaped quote does not end the
                // string and brackets inside strings are not counted.
                if (text[j] == '\\') {
                    escaped = true;
                    ++j;
                }
                ++j;
            }
            if (j >= n) return false;
            // keyNext tells a key from a string value: it is set after '{' and after a comma in an
            // object, and cleared once the key has been seen. Strings in lists are not taken for
            // keys.
            if (keyNext && !open.empty() && open.back() == '{') {
                if (open.size() == 1) {
                    // The name is copied as raw bytes, so an escaped one would differ from what
                    // the JSON parser makes of it. Giving up here has the file read at once
                    // instead.
                    if (escaped) return false;
                    topKey.assign(text, i + 1, j - i - 1);
                } else if (open.size() == classesLevel) {
                    if (escaped) return false;
                    names.emplace_back(text, i + 1, j - i - 1);
                }
                keyNext = false;
            }
            i = j;
            break;
        }
        case '{':
            open.push_back('{');
            keyNext = true;
            // Size 2 straight after the push means the object is a direct value of the top-level
            // one, so a "classes" key deeper down does not count.
            if (open.size() == 2 && topKey == "classes") {
                if (sawClasses) return false;
                sawClasses = true;
                classesLevel = 2;
            }
            break;
        case '[':
            open.push_back('[');
            keyNext = false;
            break;
        case '}':
        case ']':
            if (open.empty() || open.back() != (text[i] == '}' ? '{' : '[')) return false;
            open.pop_back();
            // Once the "classes" object is closed, keys of later objects on the same level are no
            // longer taken for class names.
            if (open.size() < classesLevel) classesLevel = 0;
            keyNext = false;
            break;
        case ',': keyNext = !open.empty() && open.back() == '{'; break;
        case ':': keyNext = false; break;
        default: break;
        }
    }
    // True does not mean the JSON is valid: a missing colon gets past this scan and is reported
    // when the file is read.
    return open.empty() && sawClasses;
}

}  // namespace

void TimelineLibrary::loadDirectory(const std::string& timelineDir, const std::string& pictureDir, Reading reading) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(timelineDir, ec))
        // Anything but a folder is read, so a FIFO or a device named like a
        // timeline is refused by name rather than skipped.
        if (std::error_code e; !entry.is_directory(e) && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) throw TimelineError(timelineDir + ": cannot read the timeline folder: " + ec.message());
    // The order in which a directory is iterated is unspecified. Sorting makes picture ids, and
    // the choice of which of two clashing files is refused, the same on every run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        platform::InputFile in = platform::readInputFile(f.string(), platform::FileKind::Timeline);
        if (!in) throw TimelineError(in.error);
        std::vector<std::string> names;
        // An oversized file is not skimmed, so it goes on to loadText(), which refuses it now
        // rather than at its first lookup.
        if (reading == Reading::WhenNeeded && in.bytes.size() <= kMaxTimelineFileBytes &&
            skimClassNames(in.bytes, names)) {
            // A class two files claim: read everything now, in order, so the
            // second file is refused as it would be at once.
            const bool clash = std::any_of(names.begin(), names.end(), [&](const std::string& c) {
                return defines(c) || std::count(names.begin(), names.end(), c) > 1;
            });
            if (!clash) {
                // The size before the push is the index the new entry is about to get, so this
                // loop has to run before push_back. It also has to run before `names` is moved
                // away.
                for (const std::string& c : names) waiting_[c] = unread_.size();
                unread_.push_back({f.string(), std::move(in.bytes), pictureDir, std::move(names)});
                continue;
            }
            // A file that could not be skimmed comes here too, and the files waiting before it are
            // read first. When reading at once nothing is waiting, and this does nothing.
            readAll();
        }
        loadText(in.bytes, f.string(), pictureDir);
    }
}

// The file is marked done and its names leave waiting_ before parsing, so a file with a fault
// throws once and is not tried again. Its classes then count as undefined unless they were stored
// before the fault. validate() runs last, when the new classes can be checked against those read
// and those still waiting.
void TimelineLibrary::read(std::size_t unread) {
    Unread& u = unread_[unread];
    if (u.done) return;
    u.done = true;
    for (const std::string& c : u.classes) waiting_.erase(c);
    // Moved into a local so the text is freed when this call ends, while the emptied entry stays
    // in unread_.
    const std::string text = std::move(u.text);
    u.text = std::string();
    loadText(text, u.file, u.pictureDir);
    validate();
}

void TimelineLibrary::readAll() {
    // Entries are not removed as they are read, which keeps the indexes in waiting_ right. Those
    // already done return at once.
    for (std::size_t i = 0; i < unread_.size(); ++i) read(i);
}

}  // namespace hc::engine
