// Field and list words: stage flags and the objects' own fields.
#include <cmath>

#include "stages/kit/rule_object.h"
#include "stages/kit/table_check.h"
#include "stages/kit/word.h"

namespace hc::stages {

namespace {

// set and add: a number into a flag or a field.
struct Set : Entry<Set> {
    Set(Ref r, int v, bool a) : ref(std::move(r)), value(v), adds(a) {}
    Ref ref;
    int value;
    bool adds;
    void check(TableCheck& c) override { c.ref(ref); }
    void run(RuleObject& o) const override { o.write(ref, adds ? o.read(ref) + value : value); }
};

struct SetText : Entry<SetText> {
    Ref ref;
    std::string text;
    void check(TableCheck& c) override { c.textField(ref); }
    void run(RuleObject& o) const override { o.ownerOf(ref).setVar(ref.name, text); }
};

struct Draw : Entry<Draw> {
    Ref ref;
    int count = 0;
    void check(TableCheck& c) override {
        if (count < 1) c.fail("a draw needs at least one value to draw from");
        c.ref(ref);
    }
    void run(RuleObject& o) const override {
        o.write(ref, static_cast<int>(std::floor(o.runtime()->random().next() * count)));
    }
};

// empty_list and append: a list kept as its text "1,3,2".
struct ListWord : Entry<ListWord> {
    ListWord(Ref r, bool a, int e) : ref(std::move(r)), appends(a), entry(e) {}
    Ref ref;
    bool appends;
    int entry;
    void check(TableCheck& c) override { c.listRef(ref); }
    void run(RuleObject& o) const override {
        if (!appends) {
            o.ownerOf(ref).setVar(ref.name, std::string());
            return;
        }
        const std::string list = o.textOf(ref);
        o.ownerOf(ref).setVar(ref.name, (list.empty() ? "" : list + ",") + std::to_string(entry));
    }
};

struct TakeName : Entry<TakeName> {
    Ref field;
    Target of;
    void check(TableCheck& c) override {
        c.textField(field);
        c.objectNamed(of);
    }
    void run(RuleObject& o) const override { o.objectOf(field.target).setVar(field.name, o.objectOf(of).name); }
};

}  // namespace

Word set(Ref ref, int value) { return wordOf(Set(std::move(ref), value, false)); }
Word add(Ref ref, int delta) { return wordOf(Set(std::move(ref), delta, true)); }

Word set(Ref textRef, const char* text) {
    SetText w;
    w.ref = std::move(textRef);
    w.text = text;
    return wordOf(std::move(w));
}

Word draw(Ref ref, int count) {
    Draw w;
    w.ref = std::move(ref);
    w.count = count;
    return wordOf(std::move(w));
}

Word empty_list(Ref ref) { return wordOf(ListWord(std::move(ref), false, 0)); }
Word append(Ref ref, int entry) { return wordOf(ListWord(std::move(ref), true, entry)); }

Word take_name(Ref textField, Target of) {
    TakeName w;
    w.field = std::move(textField);
    w.of = std::move(of);
    return wordOf(std::move(w));
}

}  // namespace hc::stages
