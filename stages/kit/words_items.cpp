// Item words: what comes into the bar, what leaves it, and the item sound.
#include "stages/kit/rule_object.h"
#include "stages/kit/table_check.h"
#include "stages/kit/word.h"

namespace hc::stages {

namespace {

// pick_up (with the item sound) and store (without): every item into the
// first empty slot.
struct Take : Entry<Take> {
    Take(std::vector<std::string> k, bool s) : keys(std::move(k)), sound(s) {}
    std::vector<std::string> keys;
    bool sound;
    std::vector<int> ids;  // resolved
    void check(TableCheck& c) override {
        if (keys.empty()) c.fail("a word that takes items names none");
        ids.clear();
        for (const std::string& k : keys) ids.push_back(c.item(k));
    }
    void run(RuleObject& o) const override {
        if (sound) o.main().itemget_se();
        for (int id : ids) o.storeItem(id);
    }
    bool fits(BarCount& bar) const override { return bar.take(static_cast<int>(ids.size())); }
};

struct ItemSound : Entry<ItemSound> {
    explicit ItemSound(bool s) : signal(s) {}
    bool signal;  // a chime: counted on the game clip
    void run(RuleObject& o) const override {
        o.main().itemget_se();
        if (signal) ++o.main().signal_chimes;
    }
};

struct UseUp : Entry<UseUp> {
    void run(RuleObject& o) const override { o.useUp(); }
    bool fits(BarCount& bar) const override {
        bar.freeSelected();
        return true;
    }
};

struct Deselect : Entry<Deselect> {
    void run(RuleObject& o) const override { o.deselect(); }
};

}  // namespace

const Word item_sound = wordOf(ItemSound(false));
const Word chime = wordOf(ItemSound(true));
const Word use_up = wordOf(UseUp{});
const Word deselect = wordOf(Deselect{});

Word pick_up(std::string itemKey) { return wordOf(Take({std::move(itemKey)}, true)); }
Word pick_up(std::initializer_list<std::string> itemKeys) { return wordOf(Take(itemKeys, true)); }
Word store(std::string itemKey) { return wordOf(Take({std::move(itemKey)}, false)); }

}  // namespace hc::stages
