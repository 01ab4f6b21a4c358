// Words as values, and the words that hold words or code: when and call.
#include <algorithm>

#include "stages/kit/play_log.h"
#include "stages/kit/rule_object.h"
#include "stages/kit/table_check.h"
#include "stages/kit/word.h"

namespace hc::stages {

Word::Word(std::unique_ptr<WordEntry> entry) : entry_(std::move(entry)) {}
Word::Word(const Word& other) : entry_(other.entry_->clone()) {}
Word::Word(Word&& other) noexcept = default;
Word& Word::operator=(const Word& other) {
    if (this != &other) entry_ = other.entry_->clone();
    return *this;
}
Word& Word::operator=(Word&& other) noexcept = default;
Word::~Word() = default;

Words join(std::initializer_list<Words> lists) {
    Words out;
    for (const Words& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
}

bool fitsAll(const Words& words, BarCount& bar) {
    return std::all_of(words.begin(), words.end(), [&](const Word& w) { return w.entry().fits(bar); });
}

void addsClipsAll(const Words& words, std::set<std::string>& out) {
    for (const Word& w : words) w.entry().addsClips(out);
}

namespace {

struct When : Entry<When> {
    Cond cond;
    Words then, otherwise;
    void check(TableCheck& c) override {
        c.cond(cond);
        c.words(then);
        c.words(otherwise);
    }
    void run(RuleObject& o) const override { o.run(o.holds(cond) ? then : otherwise); }
    // Either branch may run: the bar must hold the items of each, as if both ran.
    bool fits(BarCount& bar) const override { return fitsAll(then, bar) && fitsAll(otherwise, bar); }
    void addsClips(std::set<std::string>& out) const override {
        addsClipsAll(then, out);
        addsClipsAll(otherwise, out);
    }
};

struct Call : Entry<Call> {
    std::string name;
    Hook hook;
    void check(TableCheck& c) override {
        if (name.empty() || !hook) c.fail("a call needs a name and a hook");
    }
    void run(RuleObject& o) const override {
        if (PlayLog::current) PlayLog::current->unknown = true;
        hook(o);
    }
};

}  // namespace

Word when(Cond cond, Words then) { return when(std::move(cond), std::move(then), {}); }
Word when(Cond cond, Words then, Words otherwise) {
    When w;
    w.cond = std::move(cond);
    w.then = std::move(then);
    w.otherwise = std::move(otherwise);
    return wordOf(std::move(w));
}

Word call(std::string name, Hook hook) {
    Call w;
    w.name = std::move(name);
    w.hook = std::move(hook);
    return wordOf(std::move(w));
}

}  // namespace hc::stages
