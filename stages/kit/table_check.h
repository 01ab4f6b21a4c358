// The start-up check of one stage's tables, as the words see it: each word's
// entry asks it about the names the word uses.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "stages/kit/rules.h"

namespace hc::stages {

class TableCheck {
public:
    TableCheck(const engine::TimelineLibrary& lib, const std::map<std::string, int>& items) : lib_(lib), items_(items) {}

    // Stops start-up: "file:line: object row: fault".
    [[noreturn]] void fail(const std::string& fault) const;
    std::string where(const engine::ClipClass& c) const;

    // --- for the words
    const engine::TimelineLibrary& library() const { return lib_; }
    const engine::ClipClass& own() const { return *cls_; }
    int frameIn(const engine::ClipClass& c, const FrameRef& f) const;
    // The frame in every class the target may be.
    int frameOf(const Target& t, const FrameRef& f) const;
    // The classes a target may be (a child held by several spans may be several).
    std::vector<const engine::ClipClass*> classesOf(const Target& t) const;
    void objectNamed(const Target& t) const;
    void ref(const Ref& r) const;
    // A field declared with a text as its first value.
    void textField(const Ref& r) const;
    // A list lives in a flag or field declared as text ("").
    void listRef(const Ref& r) const;
    int item(const std::string& key) const;
    void cond(Cond& c);
    // Words inside a word: on the same frames, or on a press (`onPress`).
    void words(Words& ws, bool onPress = false);
    // The hotspot is held by the frames the words run on, and is armed.
    void arm(const std::string& hotspot, bool passing);
    void makesTimer() { timer_ = true; }
    void startsTimer() { startsTimer_ = true; }
    // The link is declared by the stage container's tables.
    void linkDeclared(const std::string& link) const;

    // --- for the rows
    void stage(const engine::ClipClass& container, const ObjectRules* containerRules);
    void object(ObjectRules& o);
    void at(Place where, std::string row, const ObjectRules* obj);

private:
    const engine::TimelineLibrary& lib_;
    const std::map<std::string, int>& items_;
    // The row being checked.
    const ObjectRules* obj_ = nullptr;
    const engine::ClipClass* cls_ = nullptr;
    const engine::ClipClass* container_ = nullptr;
    const ObjectRules* containerRules_ = nullptr;  // the container's own tables, if any
    std::string row_;
    Place at_;
    std::vector<int> frames_;  // the frames the words run on; empty on a press
    bool rowRests_ = true;     // the frame row leaves the object resting
    // Of the object being checked.
    std::set<std::string> armed_;
    bool timer_ = false, startsTimer_ = false, readsTimer_ = false;

    void frameRow(FrameRow& r, const std::vector<int>& frames);
    std::vector<const engine::SpanDef*> innerSpans(const engine::ClipClass& owner, const Target& t) const;
};

}  // namespace hc::stages
