// The start-up check of the stage tables: every name a table uses must be
// in the timelines or the item table, so a misspelling stops the game at
// start instead of reading 0 in play.
#include <algorithm>
#include <set>

#include "engine/timeline.h"
#include "shell/item_table.h"
#include "stages/kit/containers.h"
#include "stages/kit/rules.h"
#include "stages/kit/table_check.h"
#include "stages/kit/word.h"

namespace hc::stages {

namespace {

using engine::ClipClass;
using engine::SpanDef;

std::vector<const SpanDef*> spansNamed(const ClipClass& cls, const std::string& name) {
    std::vector<const SpanDef*> out;
    for (const auto& layer : cls.layers)
        for (const auto& span : layer.spans)
            if (span.name == name) out.push_back(&span);
    return out;
}

bool holds(const ClipClass& cls, const std::string& name, int frame) {
    for (const SpanDef* s : spansNamed(cls, name))
        if (frame >= s->from && frame <= s->to) return true;
    return false;
}

}  // namespace

void TableCheck::fail(const std::string& fault) const {
    throw engine::TimelineError(at_.text() + ": " + (obj_ ? obj_->className() + " " : "") + row_ + ": " + fault);
}

std::string TableCheck::where(const ClipClass& c) const { return c.name + " (" + c.file + ")"; }

void TableCheck::at(Place where, std::string row, const ObjectRules* obj) {
    at_ = std::move(where);
    row_ = std::move(row);
    obj_ = obj;
}

int TableCheck::frameIn(const ClipClass& c, const FrameRef& f) const {
    if (!f.label.empty()) {
        auto it = c.labels.find(f.label);
        if (it == c.labels.end()) fail("no frame label '" + f.label + "' in " + where(c));
        return it->second;
    }
    if (f.number < 1 || f.number > c.frames)
        fail("frame " + std::to_string(f.number) + " is outside the " + std::to_string(c.frames) + " frames of " +
             where(c));
    return f.number;
}

namespace {
Target outer(Target t) {
    t.inner.clear();
    return t;
}
}  // namespace

std::vector<const ClipClass*> TableCheck::classesOf(const Target& t) const {
    if (!t.inner.empty()) {
        std::vector<const ClipClass*> out;
        for (const ClipClass* owner : classesOf(outer(t)))
            for (const SpanDef* s : innerSpans(*owner, t)) {
                if (s->kind != engine::ChildKind::Clip) fail(t.text() + " in " + where(*owner) + " is no clip");
                out.push_back(&lib_.get(s->clipClass));
            }
        return out;
    }
    if (t.kind == Target::Kind::Self) return {cls_};
    if (t.kind == Target::Kind::Holder) {
        std::vector<const ClipClass*> out;
        for (const auto& [name, c] : lib_.classes())
            for (const auto& layer : c->layers)
                for (const auto& span : layer.spans)
                    if (span.kind == engine::ChildKind::Clip && span.clipClass == cls_->name &&
                        std::find(out.begin(), out.end(), c.get()) == out.end())
                        out.push_back(c.get());
        if (out.empty()) fail("its holder is named, but no class holds " + where(*cls_));
        return out;
    }
    if (t.kind == Target::Kind::SiblingNamedIn) fail(t.text() + " can only give a position");
    const ClipClass& owner = t.kind == Target::Kind::Child ? *cls_ : *container_;
    const auto spans = spansNamed(owner, t.name);
    if (spans.empty()) fail("no child '" + t.name + "' in " + where(owner));
    std::vector<const ClipClass*> out;
    for (const SpanDef* s : spans) {
        if (s->kind != engine::ChildKind::Clip) fail(t.text() + " of " + where(owner) + " is no clip");
        out.push_back(&lib_.get(s->clipClass));
    }
    return out;
}

std::vector<const SpanDef*> TableCheck::innerSpans(const ClipClass& owner, const Target& t) const {
    auto spans = spansNamed(owner, t.inner);
    if (spans.empty()) fail("no child '" + t.inner + "' in " + where(owner));
    return spans;
}

void TableCheck::objectNamed(const Target& t) const {
    if (!t.inner.empty()) {
        for (const ClipClass* owner : classesOf(outer(t))) innerSpans(*owner, t);
        return;
    }
    if (t.kind == Target::Kind::Self) return;
    if (t.kind == Target::Kind::Holder) {
        classesOf(t);
        return;
    }
    if (t.kind == Target::Kind::SiblingNamedIn) {
        textField(field(t.name));
        return;
    }
    const ClipClass& owner = t.kind == Target::Kind::Child ? *cls_ : *container_;
    if (spansNamed(owner, t.name).empty()) fail("no child '" + t.name + "' in " + where(owner));
}

int TableCheck::frameOf(const Target& t, const FrameRef& f) const {
    int n = 0;
    for (const ClipClass* c : classesOf(t)) n = frameIn(*c, f);
    return n;
}

void TableCheck::ref(const Ref& r) const {
    if (r.kind == Ref::Kind::Flag) {
        if (!container_->fields.count(r.name))
            fail("flag '" + r.name + "' is not declared by the stage container " + where(*container_));
    } else {
        for (const ClipClass* c : classesOf(r.target))
            if (!c->fields.count(r.name)) fail("field '" + r.name + "' is not declared by " + where(*c));
    }
}

void TableCheck::textField(const Ref& r) const {
    if (r.kind != Ref::Kind::Field) fail("'" + r.name + "' is no field, so it holds no text");
    ref(r);
    for (const ClipClass* c : classesOf(r.target))
        if (!std::holds_alternative<std::string>(c->fields.at(r.name)))
            fail("field '" + r.name + "' of " + where(*c) + " holds no text");
}

void TableCheck::listRef(const Ref& r) const {
    ref(r);
    std::vector<const ClipClass*> owners{container_};
    if (r.kind == Ref::Kind::Field) owners = classesOf(r.target);
    for (const ClipClass* c : owners)
        if (!std::holds_alternative<std::string>(c->fields.at(r.name)))
            fail("'" + r.name + "' holds a list, so " + where(*c) + " must declare it as text (\"\")");
}

int TableCheck::item(const std::string& key) const {
    auto it = items_.find(key);
    if (it == items_.end()) fail("no item with the key '" + key + "' in the item table");
    return it->second;
}

void TableCheck::cond(Cond& c) {
    Cond::Node& n = c.node();
    switch (n.kind) {
    case Cond::Kind::Selected: n.itemId = item(n.item); break;
    case Cond::Kind::Compare:
        if (n.isText) textField(n.ref);
        else ref(n.ref);
        break;
    case Cond::Kind::Shown: objectNamed(n.target); break;
    case Cond::Kind::ListIs: listRef(n.ref); break;
    case Cond::Kind::TimerRunning: readsTimer_ = true; break;
    default: break;
    }
    for (Cond& p : n.parts) cond(p);
}

void TableCheck::words(Words& ws, bool onPress) {
    // A press runs where only the class's names are known.
    const std::vector<int> frames = frames_;
    if (onPress) frames_.clear();
    for (Word& w : ws) w.entry().check(*this);
    frames_ = frames;
}

void TableCheck::arm(const std::string& hotspot, bool passing) {
    for (int f : frames_)
        if (!holds(*cls_, hotspot, f))
            fail("arms '" + hotspot + "', which frame " + std::to_string(f) + " of " + where(*cls_) + " does not hold");
    const auto spans = spansNamed(*cls_, hotspot);
    if (spans.empty()) fail("arms '" + hotspot + "', which " + where(*cls_) + " has not");
    armed_.insert(hotspot);
    // On a frame that plays on, the hotspot is gone at once unless the next
    // frame holds it in the same span: no press would ever be seen.
    if (rowRests_ || passing) return;
    for (int f : frames_) {
        const int next = f < cls_->frames ? f + 1 : 1;
        if (next == f || std::any_of(spans.begin(), spans.end(), [&](const SpanDef* s) {
                return s->from <= f && f <= s->to && s->from <= next && next <= s->to;
            }))
            continue;
        fail("arms '" + hotspot + "' and plays on to frame " + std::to_string(next) + ", where it is gone: stop on frame " +
             std::to_string(f) + ", or arm_passing if the press is meant to be quick");
    }
}

void TableCheck::linkDeclared(const std::string& link) const {
    if (!containerRules_ || std::find(containerRules_->links.begin(), containerRules_->links.end(), link) ==
                                containerRules_->links.end())
        fail("link '" + link + "' is not declared by the tables of the stage container " + where(*container_));
}

void TableCheck::stage(const ClipClass& container, const ObjectRules* containerRules) {
    container_ = &container;
    containerRules_ = containerRules;
}

void TableCheck::frameRow(FrameRow& r, const std::vector<int>& frames) {
    frames_ = frames;
    rowRests_ = std::any_of(r.words.begin(), r.words.end(), [](const Word& w) { return w.entry().rests(); });
    words(r.words);
    frames_.clear();
    rowRests_ = true;
}

void TableCheck::object(ObjectRules& o) {
    at(o.place(), "", &o);
    cls_ = lib_.find(o.className());
    if (!cls_) fail("the class has no timeline in assets/timelines");

    armed_.clear();
    timer_ = startsTimer_ = readsTimer_ = false;
    std::set<int> scripted;
    for (FrameRow& r : o.frameRows) {
        at(r.at, "frame " + r.first.text(), &o);
        r.from = frameIn(*cls_, r.first);
        r.to = frameIn(*cls_, r.last);
        if (r.to < r.from) fail("a run of frames that ends before it starts");
        std::vector<int> frames;
        for (int f = r.from; f <= r.to; ++f) {
            if (!scripted.insert(f).second) fail("frame " + std::to_string(f) + " has two rows");
            frames.push_back(f);
        }
        frameRow(r, frames);
    }
    if (o.defaultRows.size() > 1) {
        at(o.defaultRows[1].at, "every other frame", &o);
        fail("every_other_frame is given twice");
    }
    for (FrameRow& r : o.defaultRows) {
        at(r.at, "every other frame", &o);
        std::vector<int> frames;
        for (int f = 1; f <= cls_->frames; ++f)
            if (!scripted.count(f)) frames.push_back(f);
        frameRow(r, frames);
    }
    for (PressRow& r : o.pressRows) {
        at(r.at, "press " + r.hotspot, &o);
        if (r.actsIn.empty()) fail("a press row acts in no frame");
        r.frames.clear();
        for (const FrameRef& f : r.actsIn) {
            const int n = frameIn(*cls_, f);
            if (!holds(*cls_, r.hotspot, n))
                fail("frame " + std::to_string(n) + " of " + where(*cls_) + " does not hold '" + r.hotspot + "'");
            r.frames.push_back(n);
        }
        cond(r.cond);
        words(r.effects, true);
    }
    // A row behind one of its hotspot that always holds in all its frames never runs.
    for (std::size_t i = 0; i < o.pressRows.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const PressRow& first = o.pressRows[j];
            const PressRow& later = o.pressRows[i];
            if (first.hotspot != later.hotspot || first.cond.node().kind != Cond::Kind::Always) continue;
            if (std::all_of(later.frames.begin(), later.frames.end(), [&](int f) {
                    return std::find(first.frames.begin(), first.frames.end(), f) != first.frames.end();
                })) {
                at(later.at, "press " + later.hotspot, &o);
                fail("can never run: the row at " + first.at.text() +
                     " acts in all its frames and always holds (write otherwise rows last)");
            }
        }
    // Both halves of a hotspot: armed by a script, and told what it does.
    for (const PressRow& r : o.pressRows)
        if (!armed_.count(r.hotspot)) {
            at(r.at, "press " + r.hotspot, &o);
            fail("'" + r.hotspot + "' is never armed, so this row can never run");
        }
    at(o.place(), "", &o);
    for (const std::string& h : armed_)
        if (std::none_of(o.pressRows.begin(), o.pressRows.end(), [&](const PressRow& r) { return r.hotspot == h; }))
            fail("'" + h + "' is armed but has no press row");
    if (startsTimer_ && !timer_) fail("starts a timer that no frame makes");
    if (readsTimer_ && !timer_) fail("asks after a timer that no frame makes");
    o.makesTimer = timer_;
    obj_ = nullptr;
}

namespace {

// Every clip class placed under `cls`, at any depth.
void placedUnder(const engine::TimelineLibrary& lib, const ClipClass& cls, std::set<std::string>& out) {
    for (const auto& layer : cls.layers)
        for (const auto& span : layer.spans)
            if (span.kind == engine::ChildKind::Clip && out.insert(span.clipClass).second)
                if (const ClipClass* c = lib.find(span.clipClass)) placedUnder(lib, *c, out);
}

void addedClips(const engine::TimelineLibrary& lib, const Words& ws, std::set<std::string>& out) {
    std::set<std::string> added;
    addsClipsAll(ws, added);
    for (const std::string& name : added)
        if (out.insert(name).second)
            if (const ClipClass* c = lib.find(name)) placedUnder(lib, *c, out);
}

}  // namespace

namespace {

// One stage's objects against its container; `seen` holds the classes with
// tables in the stages checked before, when the whole book is checked.
void checkOne(TableCheck& check, int number, Stage& stage, const engine::TimelineLibrary& library,
              std::map<std::string, const ObjectRules*>* seen) {
    check.at(stage.place(), "stage " + std::to_string(number), nullptr);
    const ClipClass* container = containerOf(library, number);
    if (!container)
        check.fail("frame " + std::to_string(kFirstStageFrame - 1 + number) + " of " + kGameClass +
                   " holds no stage container " + kContainerName);
    std::set<std::string> placed{container->name};
    placedUnder(library, *container, placed);
    // Clips the stage's words add at play count as placed, with what they hold.
    const ObjectRules* containerRules = nullptr;
    for (auto& o : stage.objects()) {
        if (o->className() == container->name) containerRules = o.get();
        for (const auto& rows : {&o->frameRows, &o->defaultRows})
            for (const FrameRow& r : *rows) addedClips(library, r.words, placed);
        for (const PressRow& r : o->pressRows) addedClips(library, r.effects, placed);
    }

    check.stage(*container, containerRules);
    for (auto& o : stage.objects()) {
        check.at(o->place(), "", o.get());
        if (seen)
            if (auto [it, fresh] = seen->emplace(o->className(), o.get()); !fresh)
                check.fail("the class already has tables at " + it->second->place().text());
        if (library.find(o->className()) && !placed.count(o->className()))
            check.fail("is placed nowhere in stage " + std::to_string(number) + "'s container " + container->name);
        check.object(*o);
    }
}

}  // namespace

void setItemIds(StageBook& book, const std::vector<shell::ItemDef>& items) {
    book.itemIds.clear();
    for (const auto& d : items) book.itemIds[d.key] = d.id;
}

void checkStages(StageBook& book, const engine::TimelineLibrary& library, const std::vector<shell::ItemDef>& items) {
    setItemIds(book, items);
    TableCheck check(library, book.itemIds);
    std::map<std::string, const ObjectRules*> seen;
    for (auto& [number, stage] : book.stages()) checkOne(check, number, *stage, library, &seen);
}

void checkStage(StageBook& book, int number, const engine::TimelineLibrary& library) {
    auto it = book.stages().find(number);
    if (it == book.stages().end()) return;
    TableCheck check(library, book.itemIds);
    checkOne(check, number, *it->second, library, nullptr);
}

}  // namespace hc::stages
