// Display objects: the tree the game is made of. Pictures, hotspots and text
// fields are leaves; containers and clips hold children in stacking order
// (index 0 at the bottom).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/draw.h"

namespace hc::engine {

class Container;
class Runtime;
struct SpanDef;

// A named value of a display object: stage flags and authored fields.
using Value = std::variant<bool, int, double, std::string>;

// Raised for content faults (a strict lookup of a missing name, an endless
// frame chain). Tests see it; a release build swallows it where the game runs.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    Rect united(const Rect& o) const;
};

class DisplayObject;
using Handler = std::function<void(DisplayObject& current)>;

// Writes an object's named fields for `dump` and `get`.
class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void field(const std::string& name, const Value& v) = 0;
    virtual void fieldNull(const std::string& name) = 0;
    // An object reference, printed as its path.
    virtual void fieldObject(const std::string& name, const DisplayObject* obj) = 0;
    // Anything else, as a JSON text.
    virtual void fieldJson(const std::string& name, const std::string& json) = 0;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    std::string name;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    bool mouseEnabled = true;

    Container* parent() const { return parent_; }
    Runtime* runtime() const { return runtime_; }
    // True while the object hangs under the runtime's root.
    bool onStage() const;
    // The class name as printed by `dump` (clip class, or the leaf kind).
    virtual std::string className() const = 0;
    virtual bool isContainer() const { return false; }
    // Whether a hit on this leaf makes it the receiver (hotspots) or its parent.
    virtual bool interactive() const { return false; }
    // Local hit shape; leaves only.
    virtual bool hitLocal(double, double) const { return false; }
    // Local box of a leaf (empty for containers).
    virtual Rect localBox() const { return {}; }

    Affine localTransform() const { return Affine::make(x, y, scaleX, scaleY, rotation); }
    Affine worldTransform() const;
    // Bounds in display units of this object and its visible descendants.
    Rect worldBounds() const;
    // Path from the root as the game prints it ("r509/st001mc/@st001_01_124[0]/cl_1").
    std::string path() const;

    // Press (pointer down) and click (pointer up over the same object) handlers,
    // keyed so that arming twice arms once. They hear presses of descendants too.
    void onPress(const std::string& key, Handler h);
    void offPress(const std::string& key);
    void onClick(const std::string& key, Handler h);
    void offClick(const std::string& key);
    bool hasPressHandler(const std::string& key) const;
    bool hasClickHandler(const std::string& key) const;
    // Whether any press or click handler is armed on this object itself.
    bool hasHandlers() const { return !press_.empty() || !click_.empty(); }

    // Named values (stage flags); a missing name reads as 0.
    std::map<std::string, Value> vars;
    int intVar(const std::string& key) const;
    void setVar(const std::string& key, Value v) { vars[key] = std::move(v); }

    // Named fields of the behaviour for `dump`/`get`; vars are written by the caller.
    virtual void describe(FieldSink&) const {}

    // The timeline span that made this child, if any.
    const SpanDef* span() const { return span_; }

protected:
    DisplayObject() = default;

private:
    friend class Container;
    friend class Runtime;
    friend class Clip;
    using HandlerList = std::vector<std::pair<std::string, Handler>>;
    HandlerList press_, click_;
    Container* parent_ = nullptr;
    Runtime* runtime_ = nullptr;
    const SpanDef* span_ = nullptr;
    int layer_ = -1;  // timeline layer of a span child; -1 for children added by code
    // Called after the object was attached to a parent.
    virtual void attached() {}
    static void addHandler(HandlerList& list, const std::string& key, Handler h);
    static void removeHandler(HandlerList& list, const std::string& key);
    static bool hasHandler(const HandlerList& list, const std::string& key);
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

class Container : public DisplayObject {
public:
    bool mouseChildren = true;
    std::string className() const override { return "Container"; }
    bool isContainer() const override { return true; }

    const std::vector<ObjectPtr>& children() const { return children_; }
    int numChildren() const { return static_cast<int>(children_.size()); }
    void addChild(ObjectPtr child);
    // Index is clamped into 0..numChildren.
    void addChildAt(ObjectPtr child, int index);
    void removeChild(DisplayObject& child);
    int childIndex(const DisplayObject& child) const;
    void setChildIndex(DisplayObject& child, int index);

    // The first child of that instance name, or null ("if present").
    DisplayObject* find(const std::string& childName) const;
    // A child that must exist: a missing one is a content fault.
    DisplayObject& child(const std::string& childName) const;
    template <class T> T* findAs(const std::string& childName) const {
        return dynamic_cast<T*>(find(childName));
    }
    template <class T> T& childAs(const std::string& childName) const {
        auto* t = dynamic_cast<T*>(&child(childName));
        if (!t) throw ContentError("child '" + childName + "' of " + path() + " has the wrong class");
        return *t;
    }

protected:
    std::vector<ObjectPtr> children_;
    void detach(std::size_t index);
};

class Picture : public DisplayObject {
public:
    explicit Picture(const PictureSpec* pic) : spec_(pic) {}
    std::string className() const override { return "Picture"; }
    bool hitLocal(double lx, double ly) const override;
    Rect localBox() const override;
    const PictureSpec* picture() const { return spec_; }
    void setSpec(const PictureSpec* s) { spec_ = s; }
    // Pivot: the picture's box is drawn from (-anchorX, -anchorY).
    double anchorX = 0, anchorY = 0;

private:
    const PictureSpec* spec_;
};

enum class HotspotShape { Rect, Ellipse };

// An invisible area that takes presses.
class Hotspot : public DisplayObject {
public:
    Hotspot(HotspotShape shape, double w, double h) : shape_(shape), w_(w), h_(h) {}
    std::string className() const override { return "Hotspot"; }
    bool interactive() const override { return true; }
    bool hitLocal(double lx, double ly) const override;
    Rect localBox() const override { return {0, 0, w_, h_}; }

private:
    HotspotShape shape_;
    double w_, h_;
};

class TextField : public DisplayObject {
public:
    TextField(double w, double h, TextStyle style) : w_(w), h_(h), style_(style) {}
    std::string className() const override { return "TextField"; }
    bool hitLocal(double lx, double ly) const override;
    Rect localBox() const override { return {0, 0, w_, h_}; }
    std::string text;
    const TextStyle& style() const { return style_; }

private:
    double w_, h_;
    TextStyle style_;
};

}  // namespace hc::engine
