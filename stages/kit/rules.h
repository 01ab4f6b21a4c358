// Stage objects as their two tables, read by the kit.
//
//   Stage& st = book.stage(4);                       a stage: its container is found
//                                                    on the game clip's frame 4 + 5
//   st.object("st004_04_148")                        an object of the stage
//     .frame(1, {stop, take_main, arm("cl_1")})      frame row: script words in order
//     .frame(2, {play_on})
//     .frame(16, {go(1)})
//     .press("cl_1", {1}, selected("bird"), {use_up, play_from(17)})
//     .press("cl_1", {1}, flag("st004_01_flg") == 1, {play_from(2)});
//                                                    hotspot row: hotspot, the frames
//                                                    it acts in, condition, effects
//   st.character("st004_03_151", kDelayLate, {{"little_bird", 2, 4, fails}, ...});
//                                                    a character is its feed table
//
// A press runs the first row of its hotspot that acts in the object's frame and
// whose condition holds; later rows are not tried. Before any effect runs, the
// row's pick-ups must fit into the empty slots and the slots its own use-ups
// free; when they do not, the press leaves no trace at all.
//
// Names are checked when the game starts (checkStages): hotspots against the
// frames they act in, flags against the stage container's declared fields,
// fields against the object's class, items against the catalogue keys,
// frames and labels against the class, children against the timeline.
//
// Words (frame rows and effects alike), by theme:
//   frames: stop, play_on, step, step_back, go(F) / go(target, F), go(field("n"))
//     (the frame a field holds), play_from(F) / play_from(target, F),
//     arm("cl_1"), arm_passing("cl_1") (on a frame that plays on, meant so),
//     when(condition, {words}) / when(condition, {words}, {else words}),
//     call(name, hook);
//   items: pick_up("key") (item sound, then the item into the first empty
//     slot), pick_up({"a", "b"}) (one item sound, both items), store("key")
//     (no sound), item_sound, chime (the item sound as a signal: no item comes
//     or goes with it; counted on the game clip), use_up, deselect;
//   fields and lists: set(ref, v), add(ref, d), set(field("n"), "text") (a field
//     declared as text), draw(ref, n) (a whole number 0..n-1 from the game's
//     seeded random source), empty_list(ref), append(ref, n) (a list of whole
//     numbers, kept as its text "1,3,2" in a text field or flag declared ""),
//     take_name(field("n"), target) (a text field := the target's instance name);
//   the scene: take_main, hide(target), show(target), page_left, page_right,
//     page_snap, add_clip("class", at, "link") (a new clip on top of the stage
//     container, at the position of `at`, kept in the container's link),
//     remove_self;
//   timers: make_timer(D) (expiry: step), start_timer, stop_timer;
//   feeds: feed("key", F), feed("key", F, {words}) (the words run after the
//     use-up, before play ends), feed_on("key", F) (a feed that leaves play
//     going: no game_overclear), end_play (game_overclear), game_over_top.
// Word lists: join({a, b, {stop}}) is one list after the other.
// Targets: "name" is a child of the object, sibling("name") a named child of
// the stage container, child_of(target, "name") a named child of either,
// sibling_named_in("f") the sibling whose name the object's text field f
// holds, holder the clip that holds the object. Frames: a number, or a
// label of the class's timeline.
// Conditions: always / otherwise, selected("key"), flag("n") == v (also != <
// <= > >=), field("n"), field(target, "n"), field("n") == "text" (also !=),
// shown(target), list_is(ref, {1, 2, 3}), timer_running, && || !.
// A clip with tables that is no stage object (the stage container, or a clip
// that plays inside an object) is st.clip("class"); its .link("n") declares a
// field that refers to a clip (shown in dumps).
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hc::engine {
class Runtime;
class TimelineLibrary;
}  // namespace hc::engine
namespace hc::shell {
struct ItemDef;
}

namespace hc::stages {

class RuleObject;

constexpr double kDelayEarly = 2.0;  // reaction delay of stages 1 to 3
constexpr double kDelayLate = 3.0;   // reaction delay of stages 4 to 30

// A frame by number or by a label of the class's timeline.
struct FrameRef {
    FrameRef(int n) : number(n) {}  // NOLINT: frames are written as plain numbers
    FrameRef(const char* l) : label(l) {}  // NOLINT
    int number = 0;
    std::string label;
    std::string text() const { return label.empty() ? std::to_string(number) : "'" + label + "'"; }
};

// Whose frame, child or field a word or a condition means.
struct Target {
    enum class Kind { Self, Child, Sibling, SiblingNamedIn, Holder };
    Target() = default;
    Target(const char* child) : kind(Kind::Child), name(child) {}  // NOLINT: a child by its name
    Target(std::string child) : kind(Kind::Child), name(std::move(child)) {}  // NOLINT
    Kind kind = Kind::Self;
    std::string name;
    std::string inner;  // when set: this named child of the object above
    std::string text() const;
};
// A named child of the stage container (another object of the stage).
Target sibling(std::string name);
// A named child of another target (a picture inside a sibling object).
Target child_of(Target of, std::string name);
// The child of the stage container whose instance name the object's own text
// field `textField` holds at that moment.
Target sibling_named_in(std::string textField);
// The clip that holds the object (a box for the animation inside it).
extern const Target holder;

// A readable value: a stage flag or a field of an object.
struct Ref {
    enum class Kind { Flag, Field };
    Kind kind = Kind::Flag;
    Target target;
    std::string name;
};
Ref flag(std::string name);
Ref field(std::string name);
Ref field(Target of, std::string name);

// --- conditions ------------------------------------------------------------------

class Cond {
public:
    enum class Kind { Always, Selected, Compare, And, Or, Not, Shown, ListIs, TimerRunning };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    struct Node {
        Kind kind = Kind::Always;
        std::string item;  // Selected
        Ref ref;           // Compare, ListIs
        Op op = Op::Eq;
        int value = 0;
        bool isText = false;      // Compare: a text field against `text`
        std::string text;         // Compare with isText; ListIs: the list's text form
        Target target;            // Shown
        std::vector<Cond> parts;  // And, Or, Not
        int itemId = 0;  // resolved by the start-up check
    };
    Cond();
    explicit Cond(std::shared_ptr<Node> n) : node_(std::move(n)) {}
    const Node& node() const { return *node_; }
    Node& node() { return *node_; }

private:
    std::shared_ptr<Node> node_;
};

extern const Cond always;
extern const Cond otherwise;  // the same as always: reads as the last row of a hotspot
// The object's own one-shot timer is counting down.
extern const Cond timer_running;
Cond selected(std::string itemKey);
// The list in `ref` holds exactly these entries, in this order.
Cond list_is(Ref ref, std::vector<int> entries);
Cond operator==(const Ref& r, int v);
Cond operator!=(const Ref& r, int v);
Cond operator<(const Ref& r, int v);
Cond operator<=(const Ref& r, int v);
Cond operator>(const Ref& r, int v);
Cond operator>=(const Ref& r, int v);
Cond operator==(const Ref& r, const char* text);
Cond operator!=(const Ref& r, const char* text);
// The target is visible (its own switch, as scripts set it).
Cond shown(Target object);
Cond operator&&(const Cond& a, const Cond& b);
Cond operator||(const Cond& a, const Cond& b);
Cond operator!(const Cond& a);

// --- words -----------------------------------------------------------------------

using Hook = std::function<void(RuleObject&)>;

class WordEntry;
// One word of a frame script or a press row. Each kind of word is one entry
// of the word table (stages/kit/word.h): its check at start, its run, and what
// it does to the bar, written beside its builder.
class Word {
public:
    explicit Word(std::unique_ptr<WordEntry> entry);
    Word(const Word& other);
    Word(Word&& other) noexcept;
    Word& operator=(const Word& other);
    Word& operator=(Word&& other) noexcept;
    ~Word();
    WordEntry& entry() const { return *entry_; }

private:
    std::unique_ptr<WordEntry> entry_;
};
using Words = std::vector<Word>;
// The lists one after the other, as one script.
Words join(std::initializer_list<Words> lists);

// frames (on the object itself unless a target is given)
extern const Word stop, play_on, step, step_back;
Word go(FrameRef frame);
Word go(Target clip, FrameRef frame);
// Go to the frame that an int field holds at that moment.
Word go(Ref frameField);
Word play_from(FrameRef frame);
Word play_from(Target clip, FrameRef frame);
Word arm(std::string hotspot);
// Arms a hotspot on a frame that plays on: it can be pressed only while the
// clip passes over it (the start-up check refuses a plain arm there).
Word arm_passing(std::string hotspot);
Word when(Cond cond, Words then);
// The words of `then` where the condition holds, else those of `otherwise`.
Word when(Cond cond, Words then, Words otherwise);
Word call(std::string name, Hook hook);

// items
extern const Word item_sound, chime, use_up, deselect;
Word pick_up(std::string itemKey);
Word pick_up(std::initializer_list<std::string> itemKeys);
Word store(std::string itemKey);

// fields and lists
Word set(Ref ref, int value);
Word set(Ref textRef, const char* text);
Word add(Ref ref, int delta);
Word draw(Ref ref, int count);
Word empty_list(Ref ref);
Word append(Ref ref, int entry);
// A text field := the instance name of `of` (the object itself by default).
Word take_name(Ref textField, Target of = {});

// the scene
extern const Word take_main, page_left, page_right, page_snap, remove_self;
Word hide(Target object);
Word show(Target object);
// A new clip of `className` at the position (x, y) of `at`, added to the
// stage container as its topmost child and kept in the container's `link`
// (declared by its tables; empty: kept nowhere).
Word add_clip(std::string className, Target at, std::string link = "");

// timers
extern const Word start_timer, stop_timer;
Word make_timer(double seconds);

// feeds
extern const Word end_play, game_over_top;
Word feed(std::string itemKey, FrameRef firstFrame);
// A feed that also runs `alsoWords` once the item is used up, before play ends
// (the character's own mark on the scene at the moment it eats).
Word feed(std::string itemKey, FrameRef firstFrame, Words alsoWords);
// The character takes the item (item_num, use up, go to F) and play goes on:
// the bar and the arrows stay, for a reaction that hands play back.
Word feed_on(std::string itemKey, FrameRef firstFrame);

// --- tables ----------------------------------------------------------------------

// Where a table row is written: the call site, as a default argument.
// (The compilers' builtins, since not every standard library here has <source_location>.)
struct Here {
    Here(const char* f = __builtin_FILE(), int l = __builtin_LINE()) : file(f), line(l) {}
    const char* file;
    int line;
};

struct Place {
    std::string file;
    int line = 0;
    static Place of(const Here& at);
    std::string text() const { return file + ":" + std::to_string(line); }
};

struct FrameRow {
    FrameRef first = 0, last = 0;  // a run of frames with the same script
    Words words;
    Place at;
    int from = 0, to = 0;  // resolved
};

struct PressRow {
    std::string hotspot;
    std::vector<FrameRef> actsIn;
    Cond cond;
    Words effects;
    Place at;
    std::vector<int> frames;  // resolved
};

// One row of a character's feed table: feeding `item` plays frames first to
// last; each frame before the last is a timed frame, the last adds the clear
// or the failure overlay. An empty item is a run the object's own rows start.
// Items that share a run name the same frames; its rows are made once.
// `own_end`: the last frame's script is the object's own frame row (a run
// whose ending comes from another object).
enum class Outcome { Fails, Clears, Own };
constexpr Outcome fails = Outcome::Fails;
constexpr Outcome clears = Outcome::Clears;
constexpr Outcome own_end = Outcome::Own;
struct Reaction {
    std::string item;
    int first, last;
    Outcome outcome;
};

class ObjectRules {
public:
    ObjectRules(std::string className, int stage, Place at) : className_(std::move(className)), stage_(stage), at_(std::move(at)) {}

    ObjectRules& frame(FrameRef f, Words words, Here at = {});
    // The same script on every frame from `first` to `last`.
    ObjectRules& frames(FrameRef first, FrameRef last, Words words,
                        Here at = {});
    // The script of every frame that has no row of its own.
    ObjectRules& every_other_frame(Words words, Here at = {});
    ObjectRules& press(std::string hotspot, std::vector<FrameRef> actsIn, Cond cond, Words effects,
                       Here at = {});
    ObjectRules& press(std::string hotspot, std::vector<FrameRef> actsIn, Words effects,
                       Here at = {});

    const std::string& className() const { return className_; }
    int stage() const { return stage_; }
    const Place& place() const { return at_; }
    // Declares a field that refers to a clip, null until a word sets it.
    ObjectRules& link(std::string name);
    std::vector<std::string> links;

    // A stage object shows main_st in dumps; a plain picture clip does not.
    bool stageObject = true;
    bool character = false;
    std::vector<FrameRow> frameRows;
    std::vector<FrameRow> defaultRows;  // at most one
    std::vector<PressRow> pressRows;
    // Resolved by the start-up check.
    bool makesTimer = false;
    const FrameRow* rowOf(int frame) const;

private:
    std::string className_;
    int stage_;
    Place at_;
};

class Stage {
public:
    Stage(int number, Place at) : number_(number), at_(std::move(at)) {}
    ObjectRules& object(std::string className, Here at = {});
    // The character clip: waits on frame 1 (stop, take main_st, arm cl_1, make
    // the timer of `delay`) and reacts to each feed as its table says.
    ObjectRules& character(std::string className, double delay, std::vector<Reaction> feeds,
                           Here at = {});
    // The same, where every feed of the table also runs `onFeed` after the
    // item is used up and before play ends.
    ObjectRules& character(std::string className, double delay, std::vector<Reaction> feeds, Words onFeed,
                           Here at = {});
    // A picture clip that rests on whatever frame it is sent to.
    ObjectRules& still(std::string className, Here at = {});
    // A clip with tables that is no stage object: the stage container's own
    // tables, or a clip that plays inside an object or over the scene. It takes
    // no main_st.
    ObjectRules& clip(std::string className, Here at = {});

    int number() const { return number_; }
    const Place& place() const { return at_; }
    std::vector<std::unique_ptr<ObjectRules>>& objects() { return objects_; }
    const std::vector<std::unique_ptr<ObjectRules>>& objects() const { return objects_; }

private:
    int number_;
    Place at_;
    std::vector<std::unique_ptr<ObjectRules>> objects_;
};

class StageBook {
public:
    Stage& stage(int number, Here at = {});
    const std::map<int, std::unique_ptr<Stage>>& stages() const { return stages_; }
    std::map<std::string, int> itemIds;  // the catalogue by key, filled by the check

private:
    std::map<int, std::unique_ptr<Stage>> stages_;
};

// The item shapes, named by their frames in order; the item is taken with
// one press and the clip steps on to its empty frame.
// 1 the item (cl_1), 2 gone. It picks up through the game clip above and
// keeps no main_st.
ObjectRules& item_gone(Stage& st, std::string className, std::string itemKey, Here at = {});
// 1 passed (takes main_st and plays on at once), 2 the item (cl_2), 3 gone.
ObjectRules& passed_item_gone(Stage& st, std::string className, std::string itemKey, Here at = {});
// 1 closed (cl_1 opens it), 2 the item (cl_2), 3 gone.
ObjectRules& closed_item_gone(Stage& st, std::string className, std::string itemKey, Here at = {});
// 1 passed, 2 closed (cl_1 opens it), 3 the item (cl_2), 4 gone.
ObjectRules& passed_closed_item_gone(Stage& st, std::string className, std::string itemKey, Here at = {});

// Checks every name of the book against the timelines and the item table and
// resolves them. Throws engine::TimelineError "file:line: object row: fault".
void checkStages(StageBook& book, const engine::TimelineLibrary& library, const std::vector<shell::ItemDef>& items);
// The book's catalogue of items by key, as checkStages fills it.
void setItemIds(StageBook& book, const std::vector<shell::ItemDef>& items);
// The check of stage `number` alone, the catalogue set: for a game that
// reads a stage's timelines when it is first played. What only the whole
// book shows (a class with tables in two stages) is left to checkStages.
void checkStage(StageBook& book, int number, const engine::TimelineLibrary& library);

// Registers the behaviour of every object of a checked book. With
// `firstMade`, the book is checked stage by stage instead: it is called
// with an object's stage before each object is made.
void registerBook(engine::Runtime& rt, std::shared_ptr<const StageBook> book,
                  std::function<void(int)> firstMade = {});

}  // namespace hc::stages
