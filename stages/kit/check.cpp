// The start-up check of the stage tables: every name a table uses must be
// in the timelines or the item table, so a misspelling stops the game at
// start instead of reading 0 in play.
#include <algorithm>
#include <set>

#include "engine/timeline.h"
#include "shell/item_table.h"
#include "stages/kit/containers.h"
#include "stages/kit/rules.h"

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

struct Checker {
    const engine::TimelineLibrary& lib;
    const std::map<std::string, int>& items;

    // Context of the row being checked.
    const ObjectRules* obj = nullptr;
    const ClipClass* cls = nullptr;
    const ClipClass* container = nullptr;
    const ObjectRules* containerRules = nullptr;  // the container's own tables, if any
    std::string row;
    Place at;
    mutable bool readsTimer = false;  // a row of the object asks after its timer

    [[noreturn]] void fail(const std::string& fault) const {
        throw engine::TimelineError(at.text() + ": " + (obj ? obj->className() + " " : "") + row + ": " + fault);
    }

    std::string where(const ClipClass& c) const { return c.name + " (" + c.file + ")"; }

    int frameIn(const ClipClass& c, const FrameRef& f) const {
        if (!f.label.empty()) {
            auto it = c.labels.find(f.label);
            if (it == c.labels.end()) fail("no frame label '" + f.label + "' in " + where(c));
            return it->second;
        }
        if (f.number < 1 || f.number > c.frames)
            fail("frame " + std::to_string(f.number) + " is outside the " + std::to_string(c.frames) +
                 " frames of " + where(c));
        return f.number;
    }

    // The classes a target may be (a child held by several spans may be several).
    std::vector<const ClipClass*> classesOf(const Target& t) const {
        if (!t.inner.empty()) {
            std::vector<const ClipClass*> out;
            for (const ClipClass* owner : classesOf(outer(t)))
                for (const SpanDef* s : innerSpans(*owner, t)) {
                    if (s->kind != engine::ChildKind::Clip) fail(t.text() + " in " + where(*owner) + " is no clip");
                    out.push_back(&lib.get(s->clipClass));
                }
            return out;
        }
        if (t.kind == Target::Kind::Self) return {cls};
        if (t.kind == Target::Kind::Holder) {
            std::vector<const ClipClass*> out;
            for (const auto& [name, c] : lib.classes())
                for (const auto& layer : c->layers)
                    for (const auto& span : layer.spans)
                        if (span.kind == engine::ChildKind::Clip && span.clipClass == cls->name &&
                            std::find(out.begin(), out.end(), c.get()) == out.end())
                            out.push_back(c.get());
            if (out.empty()) fail("its holder is named, but no class holds " + where(*cls));
            return out;
        }
        if (t.kind == Target::Kind::SiblingNamedIn) fail(t.text() + " can only give a position");
        const ClipClass& owner = t.kind == Target::Kind::Child ? *cls : *container;
        const auto spans = spansNamed(owner, t.name);
        if (spans.empty()) fail("no child '" + t.name + "' in " + where(owner));
        std::vector<const ClipClass*> out;
        for (const SpanDef* s : spans) {
            if (s->kind != engine::ChildKind::Clip) fail(t.text() + " of " + where(owner) + " is no clip");
            out.push_back(&lib.get(s->clipClass));
        }
        return out;
    }

    static Target outer(Target t) {
        t.inner.clear();
        return t;
    }

    std::vector<const SpanDef*> innerSpans(const ClipClass& owner, const Target& t) const {
        auto spans = spansNamed(owner, t.inner);
        if (spans.empty()) fail("no child '" + t.inner + "' in " + where(owner));
        return spans;
    }

    void objectNamed(const Target& t) const {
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
        const ClipClass& owner = t.kind == Target::Kind::Child ? *cls : *container;
        if (spansNamed(owner, t.name).empty()) fail("no child '" + t.name + "' in " + where(owner));
    }

    int frameOf(const Target& t, const FrameRef& f) const {
        int n = 0;
        for (const ClipClass* c : classesOf(t)) n = frameIn(*c, f);
        return n;
    }

    void ref(const Ref& r) const {
        if (r.kind == Ref::Kind::Flag) {
            if (!container->fields.count(r.name))
                fail("flag '" + r.name + "' is not declared by the stage container " + where(*container));
        } else if (r.kind == Ref::Kind::Field) {
            for (const ClipClass* c : classesOf(r.target))
                if (!c->fields.count(r.name)) fail("field '" + r.name + "' is not declared by " + where(*c));
        } else {
            classesOf(r.target);
        }
    }

    // A field declared with a text as its first value.
    void textField(const Ref& r) const {
        if (r.kind != Ref::Kind::Field) fail("'" + r.name + "' is no field, so it holds no text");
        ref(r);
        for (const ClipClass* c : classesOf(r.target))
            if (!std::holds_alternative<std::string>(c->fields.at(r.name)))
                fail("field '" + r.name + "' of " + where(*c) + " holds no text");
    }

    // A list lives in a flag or field declared as text ("").
    void listRef(const Ref& r) const {
        if (r.kind == Ref::Kind::Frame) fail("a frame holds no list");
        ref(r);
        std::vector<const ClipClass*> owners{container};
        if (r.kind == Ref::Kind::Field) owners = classesOf(r.target);
        for (const ClipClass* c : owners)
            if (!std::holds_alternative<std::string>(c->fields.at(r.name)))
                fail("'" + r.name + "' holds a list, so " + where(*c) + " must declare it as text (\"\")");
    }

    int item(const std::string& key) const {
        auto it = items.find(key);
        if (it == items.end()) fail("no item with the key '" + key + "' in the item table");
        return it->second;
    }

    void cond(Cond& c) const {
        Cond::Node& n = c.node();
        switch (n.kind) {
        case Cond::Kind::Selected: n.itemId = item(n.item); break;
        case Cond::Kind::Compare:
            if (n.isText) textField(n.ref);
            else ref(n.ref);
            break;
        case Cond::Kind::Shown: objectNamed(n.target); break;
        case Cond::Kind::ListIs: listRef(n.ref); break;
        case Cond::Kind::TimerRunning: readsTimer = true; break;
        case Cond::Kind::Hook:
            if (n.hookName.empty() || !n.hook) fail("a check needs a name and a hook");
            break;
        default: break;
        }
        for (Cond& p : n.parts) cond(p);
    }

    // `frames`: the frames the words run on (a frame row's run), or empty
    // when they run on a press, where only the class's names are known.
    void words(Words& ws, const std::vector<int>& frames, std::set<std::string>& armed, bool& timer) const {
        using Op = Word::Op;
        for (Word& w : ws) {
            switch (w.op) {
            case Op::Arm:
                for (int f : frames)
                    if (!holds(*cls, w.name, f))
                        fail("arms '" + w.name + "', which frame " + std::to_string(f) + " of " + where(*cls) +
                             " does not hold");
                if (spansNamed(*cls, w.name).empty()) fail("arms '" + w.name + "', which " + where(*cls) + " has not");
                armed.insert(w.name);
                break;
            case Op::MakeTimer:
                if (w.seconds <= 0) fail("a timer needs a delay above 0 s");
                timer = true;
                break;
            case Op::Hide:
            case Op::Show: objectNamed(w.target); break;
            case Op::Set:
            case Op::Add: ref(w.ref); break;
            case Op::Draw:
                if (w.value < 1) fail("a draw needs at least one value to draw from");
                ref(w.ref);
                break;
            case Op::EmptyList:
            case Op::Append: listRef(w.ref); break;
            case Op::Go:
            case Op::PlayFrom: w.frameNumber = frameOf(w.target, w.frame); break;
            case Op::Stop:
            case Op::PlayOn:
            case Op::Step:
            case Op::StepBack: classesOf(w.target); break;
            case Op::When:
                cond(w.cond);
                words(w.then, frames, armed, timer);
                break;
            case Op::PickUp:
            case Op::Store:
            case Op::TurnInto:
                if (w.items.empty()) fail("a word that takes items names none");
                w.itemIds.clear();
                for (const std::string& k : w.items) w.itemIds.push_back(item(k));
                break;
            case Op::Feed:
            case Op::FeedOn:
                w.itemIds = {item(w.items.front())};
                w.frameNumber = frameIn(*cls, w.frame);
                words(w.then, {}, armed, timer);
                break;
            case Op::Call:
                if (w.name.empty() || !w.hook) fail("a call needs a name and a hook");
                break;
            case Op::GoField: ref(w.ref); break;
            case Op::SetText: textField(w.ref); break;
            case Op::TakeName:
                textField(w.ref);
                objectNamed(w.target);
                break;
            case Op::AddClip:
                if (!lib.find(w.name)) fail("adds a clip of '" + w.name + "', which has no timeline");
                objectNamed(w.target);
                if (!w.link.empty() &&
                    (!containerRules || std::find(containerRules->links.begin(), containerRules->links.end(), w.link) ==
                                            containerRules->links.end()))
                    fail("link '" + w.link + "' is not declared by the tables of the stage container " +
                         where(*container));
                break;
            default: break;
            }
        }
    }

    // A frame that arms a hotspot and plays on loses the hotspot at once when
    // the next frame does not hold it in the same span: the press is never seen.
    void armsAndPlaysOn(const FrameRow& r, const std::vector<int>& frames) const {
        if (std::any_of(r.words.begin(), r.words.end(), rests)) return;
        for (const Word& w : r.words) {
            if (w.op != Word::Op::Arm || w.passing) continue;
            for (int f : frames) {
                const int next = f < cls->frames ? f + 1 : 1;
                const auto spans = spansNamed(*cls, w.name);
                if (next == f || std::any_of(spans.begin(), spans.end(), [&](const SpanDef* s) {
                        return s->from <= f && f <= s->to && s->from <= next && next <= s->to;
                    }))
                    continue;
                fail("arms '" + w.name + "' and plays on to frame " + std::to_string(next) + ", where it is gone: " +
                     "stop on frame " + std::to_string(f) + ", or arm_passing if the press is meant to be quick");
            }
        }
    }

    // Whether a word leaves the object resting on a frame.
    static bool rests(const Word& w) {
        using Op = Word::Op;
        const bool self = w.target.kind == Target::Kind::Self && w.target.inner.empty();
        return ((w.op == Op::Stop || w.op == Op::Go) && self) || w.op == Op::GoField || w.op == Op::Feed ||
               w.op == Op::FeedOn;
    }

    void object(ObjectRules& o, const ClipClass& stageContainer) {
        obj = &o;
        at = o.place();
        row = "";
        cls = lib.find(o.className());
        if (!cls) fail("the class has no timeline in assets/timelines");
        container = &stageContainer;

        std::set<std::string> armed;
        bool timer = false;
        readsTimer = false;
        std::set<int> scripted;
        for (FrameRow& r : o.frameRows) {
            at = r.at;
            row = "frame " + r.first.text();
            r.from = frameIn(*cls, r.first);
            r.to = frameIn(*cls, r.last);
            if (r.to < r.from) fail("a run of frames that ends before it starts");
            std::vector<int> frames;
            for (int f = r.from; f <= r.to; ++f) {
                if (!scripted.insert(f).second) fail("frame " + std::to_string(f) + " has two rows");
                frames.push_back(f);
            }
            words(r.words, frames, armed, timer);
            armsAndPlaysOn(r, frames);
        }
        if (o.defaultRows.size() > 1) {
            at = o.defaultRows[1].at;
            fail("every_other_frame is given twice");
        }
        for (FrameRow& r : o.defaultRows) {
            at = r.at;
            row = "every other frame";
            std::vector<int> frames;
            for (int f = 1; f <= cls->frames; ++f)
                if (!scripted.count(f)) frames.push_back(f);
            words(r.words, frames, armed, timer);
            armsAndPlaysOn(r, frames);
        }
        for (PressRow& r : o.pressRows) {
            at = r.at;
            row = "press " + r.hotspot;
            if (r.actsIn.empty()) fail("a press row acts in no frame");
            r.frames.clear();
            for (const FrameRef& f : r.actsIn) {
                const int n = frameIn(*cls, f);
                if (!holds(*cls, r.hotspot, n))
                    fail("frame " + std::to_string(n) + " of " + where(*cls) + " does not hold '" + r.hotspot + "'");
                r.frames.push_back(n);
            }
            cond(r.cond);
            words(r.effects, {}, armed, timer);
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
                    at = later.at;
                    row = "press " + later.hotspot;
                    fail("can never run: the row at " + first.at.text() +
                         " acts in all its frames and always holds (write otherwise rows last)");
                }
            }
        // Both halves of a hotspot: armed by a script, and told what it does.
        for (const PressRow& r : o.pressRows)
            if (!armed.count(r.hotspot)) {
                at = r.at;
                row = "press " + r.hotspot;
                fail("'" + r.hotspot + "' is never armed, so this row can never run");
            }
        for (const std::string& h : armed)
            if (std::none_of(o.pressRows.begin(), o.pressRows.end(), [&](const PressRow& r) { return r.hotspot == h; })) {
                at = o.place();
                row = "";
                fail("'" + h + "' is armed but has no press row");
            }
        at = o.place();
        row = "";
        for (const FrameRow& r : o.frameRows)
            for (const Word& w : r.words)
                if (w.op == Word::Op::StartTimer && !timer) fail("starts a timer that no frame makes");
        if (readsTimer && !timer) fail("asks after a timer that no frame makes");
        o.makesTimer = timer;
        o.itemIds = &items;
        obj = nullptr;
    }
};

// Every clip class placed under `cls`, at any depth.
void placedUnder(const engine::TimelineLibrary& lib, const ClipClass& cls, std::set<std::string>& out) {
    for (const auto& layer : cls.layers)
        for (const auto& span : layer.spans)
            if (span.kind == engine::ChildKind::Clip && out.insert(span.clipClass).second)
                if (const ClipClass* c = lib.find(span.clipClass)) placedUnder(lib, *c, out);
}

void addedClips(const engine::TimelineLibrary& lib, const Words& ws, std::set<std::string>& out) {
    for (const Word& w : ws) {
        if (w.op == Word::Op::AddClip && out.insert(w.name).second)
            if (const ClipClass* c = lib.find(w.name)) placedUnder(lib, *c, out);
        addedClips(lib, w.then, out);
    }
}

}  // namespace

void checkStages(StageBook& book, const engine::TimelineLibrary& library, const std::vector<shell::ItemDef>& items) {
    std::map<std::string, int>& ids = book.itemIds;
    ids.clear();
    for (const auto& d : items) ids[d.key] = d.id;

    Checker check{library, ids, nullptr, nullptr, nullptr, nullptr, {}, {}, false};
    std::map<std::string, const ObjectRules*> seen;
    for (auto& [number, stage] : book.stages()) {
        check.at = stage->place();
        check.row = "stage " + std::to_string(number);
        const ClipClass* container = containerOf(library, number);
        if (!container)
            check.fail("frame " + std::to_string(kFirstStageFrame - 1 + number) + " of " + kGameClass +
                       " holds no stage container " + kContainerName);
        std::set<std::string> placed{container->name};
        placedUnder(library, *container, placed);
        // Clips the stage's words add at play count as placed, with what they hold.
        check.containerRules = nullptr;
        for (auto& o : stage->objects()) {
            if (o->className() == container->name) check.containerRules = o.get();
            for (const auto& rows : {&o->frameRows, &o->defaultRows})
                for (const FrameRow& r : *rows) addedClips(library, r.words, placed);
            for (const PressRow& r : o->pressRows) addedClips(library, r.effects, placed);
        }

        for (auto& o : stage->objects()) {
            check.at = o->place();
            check.row = "";
            check.obj = o.get();
            if (auto [it, fresh] = seen.emplace(o->className(), o.get()); !fresh)
                check.fail("the class already has tables at " + it->second->place().text());
            if (library.find(o->className()) && !placed.count(o->className()))
                check.fail("is placed nowhere in stage " + std::to_string(number) + "'s container " + container->name);
            check.object(*o, *container);
        }
    }
}

}  // namespace hc::stages
