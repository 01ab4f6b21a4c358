// The builders of the table words and rows.
#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "stages/kit/rules.h"

namespace hc::stages {

// --- names ---------------------------------------------------------------------

std::string Target::text() const {
    std::string outer;
    switch (kind) {
    case Kind::Self: outer = "itself"; break;
    case Kind::Child: outer = "child '" + name + "'"; break;
    case Kind::Sibling: outer = "sibling '" + name + "'"; break;
    case Kind::SiblingNamedIn: outer = "the sibling named in '" + name + "'"; break;
    case Kind::Holder: outer = "its holder"; break;
    }
    return inner.empty() ? outer : "child '" + inner + "' of " + outer;
}

Target child_of(Target of, std::string name) {
    if (!of.inner.empty()) throw std::invalid_argument("child_of reaches one level below a target");
    of.inner = std::move(name);
    return of;
}

Target sibling(std::string name) {
    Target t;
    t.kind = Target::Kind::Sibling;
    t.name = std::move(name);
    return t;
}

Target sibling_named_in(std::string textField) {
    Target t;
    t.kind = Target::Kind::SiblingNamedIn;
    t.name = std::move(textField);
    return t;
}

const Target holder = [] {
    Target t;
    t.kind = Target::Kind::Holder;
    return t;
}();

Ref flag(std::string name) { return {Ref::Kind::Flag, {}, std::move(name)}; }
Ref field(std::string name) { return {Ref::Kind::Field, {}, std::move(name)}; }
Ref field(Target of, std::string name) { return {Ref::Kind::Field, std::move(of), std::move(name)}; }
Ref frame_of(Target clip) { return {Ref::Kind::Frame, std::move(clip), ""}; }

Place Place::of(const Here& at) {
    // Faults name the file from the source tree's top, as people open it.
    std::string_view file = at.file;
    if (auto p = file.rfind("/stages/"); p != std::string_view::npos) file.remove_prefix(p + 1);
    return {std::string(file), at.line};
}

// --- conditions ------------------------------------------------------------------

namespace {
Cond make(Cond::Kind kind) {
    auto n = std::make_shared<Cond::Node>();
    n->kind = kind;
    return Cond(n);
}

Cond compare(const Ref& r, Cond::Op op, int v) {
    Cond c = make(Cond::Kind::Compare);
    c.node().ref = r;
    c.node().op = op;
    c.node().value = v;
    return c;
}

Cond join(Cond::Kind kind, std::vector<Cond> parts) {
    Cond c = make(kind);
    c.node().parts = std::move(parts);
    return c;
}
}  // namespace

Cond::Cond() : node_(std::make_shared<Node>()) {}

const Cond always;
const Cond otherwise;
const Cond nothing_selected = make(Cond::Kind::NothingSelected);
const Cond timer_running = make(Cond::Kind::TimerRunning);

Cond selected(std::string itemKey) {
    Cond c = make(Cond::Kind::Selected);
    c.node().item = std::move(itemKey);
    return c;
}

Cond list_is(Ref ref, std::vector<int> entries) {
    Cond c = make(Cond::Kind::ListIs);
    c.node().ref = std::move(ref);
    for (int e : entries) c.node().text += (c.node().text.empty() ? "" : ",") + std::to_string(e);
    return c;
}

Cond check(std::string name, Test hook) {
    Cond c = make(Cond::Kind::Hook);
    c.node().hookName = std::move(name);
    c.node().hook = std::move(hook);
    return c;
}

Cond operator==(const Ref& r, int v) { return compare(r, Cond::Op::Eq, v); }
Cond operator!=(const Ref& r, int v) { return compare(r, Cond::Op::Ne, v); }
Cond operator<(const Ref& r, int v) { return compare(r, Cond::Op::Lt, v); }
Cond operator<=(const Ref& r, int v) { return compare(r, Cond::Op::Le, v); }
Cond operator>(const Ref& r, int v) { return compare(r, Cond::Op::Gt, v); }
Cond operator>=(const Ref& r, int v) { return compare(r, Cond::Op::Ge, v); }
Cond operator==(const Ref& r, const char* text) {
    Cond c = compare(r, Cond::Op::Eq, 0);
    c.node().isText = true;
    c.node().text = text;
    return c;
}
Cond operator!=(const Ref& r, const char* text) {
    Cond c = r == text;
    c.node().op = Cond::Op::Ne;
    return c;
}
Cond shown(Target object) {
    Cond c = make(Cond::Kind::Shown);
    c.node().target = std::move(object);
    return c;
}
Cond operator&&(const Cond& a, const Cond& b) { return join(Cond::Kind::And, {a, b}); }
Cond operator||(const Cond& a, const Cond& b) { return join(Cond::Kind::Or, {a, b}); }
Cond operator!(const Cond& a) { return join(Cond::Kind::Not, {a}); }

// --- words -----------------------------------------------------------------------

namespace {
Word word(Word::Op op) {
    Word w;
    w.op = op;
    return w;
}

Word moveWord(Word::Op op, Target t, FrameRef f) {
    Word w = word(op);
    w.target = std::move(t);
    w.frame = std::move(f);
    return w;
}

// A word on a flag or field: set, add, draw, the list words.
Word refWord(Word::Op op, Ref ref, int value = 0) {
    Word w = word(op);
    w.ref = std::move(ref);
    w.value = value;
    return w;
}

Word targetWord(Word::Op op, Target t) {
    Word w = word(op);
    w.target = std::move(t);
    return w;
}

Word itemWord(Word::Op op, std::vector<std::string> keys) {
    Word w = word(op);
    w.items = std::move(keys);
    return w;
}
}  // namespace

const Word stop = word(Word::Op::Stop);
const Word play_on = word(Word::Op::PlayOn);
const Word take_main = word(Word::Op::TakeMain);
const Word start_timer = word(Word::Op::StartTimer);
const Word stop_timer = word(Word::Op::StopTimer);
const Word step = word(Word::Op::Step);
const Word step_back = word(Word::Op::StepBack);
const Word item_sound = word(Word::Op::ItemSound);
const Word chime = word(Word::Op::Chime);
const Word use_up = word(Word::Op::UseUp);
const Word deselect = word(Word::Op::Deselect);
const Word end_play = word(Word::Op::EndPlay);
const Word game_clear = word(Word::Op::GameClear);
const Word game_over = word(Word::Op::GameOver);
const Word game_over_top = word(Word::Op::GameOverTop);
const Word page_left = word(Word::Op::PageLeft);
const Word page_right = word(Word::Op::PageRight);
const Word page_snap = word(Word::Op::PageSnap);
const Word remove_self = word(Word::Op::RemoveSelf);

Word arm(std::string hotspot) {
    Word w = word(Word::Op::Arm);
    w.name = std::move(hotspot);
    return w;
}

Word arm_passing(std::string hotspot) {
    Word w = arm(std::move(hotspot));
    w.passing = true;
    return w;
}

Word make_timer(double seconds) {
    Word w = word(Word::Op::MakeTimer);
    w.seconds = seconds;
    return w;
}

Word hide(Target object) { return targetWord(Word::Op::Hide, std::move(object)); }

Word show(Target object) { return targetWord(Word::Op::Show, std::move(object)); }

Word set(Ref ref, int value) { return refWord(Word::Op::Set, std::move(ref), value); }

Word set(Ref textRef, const char* text) {
    Word w = word(Word::Op::SetText);
    w.ref = std::move(textRef);
    w.text = text;
    return w;
}

Word add(Ref ref, int delta) { return refWord(Word::Op::Add, std::move(ref), delta); }

Word draw(Ref ref, int count) { return refWord(Word::Op::Draw, std::move(ref), count); }

Word empty_list(Ref ref) { return refWord(Word::Op::EmptyList, std::move(ref)); }

Word append(Ref ref, int entry) { return refWord(Word::Op::Append, std::move(ref), entry); }

Word go(FrameRef frame) { return moveWord(Word::Op::Go, {}, std::move(frame)); }
Word go(Target clip, FrameRef frame) { return moveWord(Word::Op::Go, std::move(clip), std::move(frame)); }
Word play_from(FrameRef frame) { return moveWord(Word::Op::PlayFrom, {}, std::move(frame)); }
Word play_from(Target clip, FrameRef frame) { return moveWord(Word::Op::PlayFrom, std::move(clip), std::move(frame)); }
Word step_of(Target clip) { return moveWord(Word::Op::Step, std::move(clip), 0); }
Word step_back_of(Target clip) { return moveWord(Word::Op::StepBack, std::move(clip), 0); }

Word when(Cond cond, Words then) {
    Word w = word(Word::Op::When);
    w.cond = std::move(cond);
    w.then = std::move(then);
    return w;
}

Word pick_up(std::string itemKey) { return itemWord(Word::Op::PickUp, {std::move(itemKey)}); }
Word pick_up(std::initializer_list<std::string> itemKeys) { return itemWord(Word::Op::PickUp, itemKeys); }
Word store(std::string itemKey) { return itemWord(Word::Op::Store, {std::move(itemKey)}); }
Word turn_into(std::string itemKey) { return itemWord(Word::Op::TurnInto, {std::move(itemKey)}); }

Word feed(std::string itemKey, FrameRef firstFrame) {
    Word w = itemWord(Word::Op::Feed, {std::move(itemKey)});
    w.frame = std::move(firstFrame);
    return w;
}

Word feed(std::string itemKey, FrameRef firstFrame, Words alsoWords) {
    Word w = feed(std::move(itemKey), std::move(firstFrame));
    w.then = std::move(alsoWords);
    return w;
}

Word feed_on(std::string itemKey, FrameRef firstFrame) {
    Word w = feed(std::move(itemKey), std::move(firstFrame));
    w.op = Word::Op::FeedOn;
    return w;
}

Word call(std::string name, Hook hook) {
    Word w = word(Word::Op::Call);
    w.name = std::move(name);
    w.hook = std::move(hook);
    return w;
}

Word go(Ref frameField) {
    Word w = word(Word::Op::GoField);
    w.ref = std::move(frameField);
    return w;
}

Word take_name(Ref textField, Target of) {
    Word w = word(Word::Op::TakeName);
    w.ref = std::move(textField);
    w.target = std::move(of);
    return w;
}

Word add_clip(std::string className, Target at, std::string link) {
    Word w = word(Word::Op::AddClip);
    w.name = std::move(className);
    w.target = std::move(at);
    w.link = std::move(link);
    return w;
}

// --- tables ----------------------------------------------------------------------

ObjectRules& ObjectRules::frame(FrameRef f, Words words, Here at) {
    return frames(f, f, std::move(words), at);
}

ObjectRules& ObjectRules::frames(FrameRef first, FrameRef last, Words words, Here at) {
    frameRows.push_back({std::move(first), std::move(last), std::move(words), Place::of(at)});
    return *this;
}

ObjectRules& ObjectRules::every_other_frame(Words words, Here at) {
    defaultRows.push_back({0, 0, std::move(words), Place::of(at)});
    return *this;
}

ObjectRules& ObjectRules::press(std::string hotspot, std::vector<FrameRef> actsIn, Cond cond, Words effects,
                                Here at) {
    pressRows.push_back({std::move(hotspot), std::move(actsIn), std::move(cond), std::move(effects), Place::of(at), {}});
    return *this;
}

ObjectRules& ObjectRules::press(std::string hotspot, std::vector<FrameRef> actsIn, Words effects,
                                Here at) {
    return press(std::move(hotspot), std::move(actsIn), always, std::move(effects), at);
}

ObjectRules& ObjectRules::link(std::string name) {
    links.push_back(std::move(name));
    return *this;
}

const FrameRow* ObjectRules::rowOf(int frame) const {
    for (const FrameRow& r : frameRows)
        if (frame >= r.from && frame <= r.to) return &r;
    return defaultRows.empty() ? nullptr : &defaultRows.front();
}

ObjectRules& Stage::object(std::string className, Here at) {
    objects_.push_back(std::make_unique<ObjectRules>(std::move(className), number_, Place::of(at)));
    return *objects_.back();
}

ObjectRules& Stage::character(std::string className, double delay, std::vector<Reaction> feeds,
                              Here at) {
    return character(std::move(className), delay, std::move(feeds), {}, at);
}

ObjectRules& Stage::character(std::string className, double delay, std::vector<Reaction> feeds, Words onFeed,
                              Here at) {
    ObjectRules& o = object(std::move(className), at);
    o.character = true;
    o.frame(1, {stop, take_main, arm("cl_1"), make_timer(delay)}, at);
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        const Reaction& r = feeds[i];
        const bool shared = std::any_of(feeds.begin(), feeds.begin() + static_cast<std::ptrdiff_t>(i), [&](const Reaction& e) {
            return e.first == r.first && e.last == r.last && e.outcome == r.outcome;
        });
        if (shared) continue;
        if (r.last > r.first) o.frames(r.first, r.last - 1, {stop, start_timer}, at);
        if (r.outcome != own_end) o.frame(r.last, {stop, r.outcome == clears ? game_clear : game_over}, at);
    }
    for (const Reaction& r : feeds)
        if (!r.item.empty()) o.press("cl_1", {1}, selected(r.item), {feed(r.item, r.first, onFeed)}, at);
    return o;
}

ObjectRules& Stage::still(std::string className, Here at) {
    ObjectRules& o = object(std::move(className), at);
    o.stageObject = false;
    o.every_other_frame({stop}, at);
    return o;
}

ObjectRules& item_spot(Stage& st, std::string className, std::string itemKey, Here at) {
    return st.object(std::move(className), at)
        .frame(1, {take_main, play_on}, at)
        .frame(2, {stop, arm("cl_2")}, at)
        .frame(3, {stop}, at)
        .press("cl_2", {2}, {pick_up(std::move(itemKey)), step}, at);
}

ObjectRules& item_box(Stage& st, std::string className, std::string itemKey, Here at) {
    return st.object(std::move(className), at)
        .frame(1, {take_main, play_on}, at)
        .frame(2, {stop, arm("cl_1")}, at)
        .frame(3, {stop, arm("cl_2")}, at)
        .frame(4, {stop}, at)
        .press("cl_1", {2}, {step}, at)
        .press("cl_2", {3}, {pick_up(std::move(itemKey)), step}, at);
}

ObjectRules& item_lying(Stage& st, std::string className, std::string itemKey, Here at) {
    return st.object(std::move(className), at)
        .frame(1, {stop, arm("cl_1")}, at)
        .frame(2, {stop}, at)
        .press("cl_1", {1}, {pick_up(std::move(itemKey)), go(2)}, at);
}

ObjectRules& Stage::container(std::string className, Here at) {
    ObjectRules& o = object(std::move(className), at);
    o.stageObject = false;
    return o;
}

ObjectRules& Stage::animation(std::string className, Here at) {
    ObjectRules& o = object(std::move(className), at);
    o.stageObject = false;
    return o;
}

Stage& StageBook::stage(int number, Here at) {
    auto& s = stages_[number];
    if (!s) s = std::make_unique<Stage>(number, Place::of(at));
    return *s;
}

ObjectRules& item_store(Stage& st, std::string className, std::string itemKey, Here at) {
    return st.object(std::move(className), at)
        .frame(1, {stop, take_main, arm("cl_1")}, at)
        .frame(2, {stop, arm("cl_2")}, at)
        .frame(3, {stop}, at)
        .press("cl_1", {1}, {go(2)}, at)
        .press("cl_2", {2}, {pick_up(std::move(itemKey)), go(3)}, at);
}

}  // namespace hc::stages
