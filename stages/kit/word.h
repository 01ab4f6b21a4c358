// The word table: each kind of word is one entry that checks its names at
// start, runs in play, and tells the full-bar rule what it does to the bar.
// The entries live by theme in words_*.cpp, each beside its builder; a new
// word is one entry there and its builder in rules.h.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "stages/kit/rules.h"

namespace hc::stages {

class TableCheck;

// The bar as the full-bar rule counts it through a row, before the row runs.
struct BarCount {
    int free = 0;
    bool selectedHeld = false;
    // The selected item goes: its slot counts as free.
    void freeSelected() {
        if (selectedHeld) ++free;
        selectedHeld = false;
    }
    // `n` items come: false when they do not fit.
    bool take(int n) {
        free -= n;
        return free >= 0;
    }
};

class WordEntry {
public:
    virtual ~WordEntry() = default;
    virtual std::unique_ptr<WordEntry> clone() const = 0;
    // Checks the names the word uses and resolves them (frames, items).
    virtual void check(TableCheck&) {}
    virtual void run(RuleObject& o) const = 0;
    // What the word does to the bar; false: the row's items do not fit.
    // A word with words inside counts them as if they ran.
    virtual bool fits(BarCount&) const { return true; }
    // The object rests on a frame once the word has run.
    virtual bool rests() const { return false; }
    // The clip classes the word (or a word inside it) adds to the scene.
    virtual void addsClips(std::set<std::string>&) const {}
};

// A word kind: an entry that copies itself.
template <class Self>
struct Entry : WordEntry {
    std::unique_ptr<WordEntry> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

template <class E>
Word wordOf(E entry) {
    return Word(std::make_unique<E>(std::move(entry)));
}

bool fitsAll(const Words& words, BarCount& bar);
void addsClipsAll(const Words& words, std::set<std::string>& out);

// The character's own last frames (see Stage::character); no stage writes them.
extern const Word game_clear, game_over;

}  // namespace hc::stages
