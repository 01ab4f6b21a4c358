// A stage object played from its tables; also the API a C++ hook sees.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/clip.h"
#include "engine/runtime.h"
#include "shell/r509.h"
#include "stages/kit/rules.h"

namespace hc::stages {

class RuleObject : public engine::Clip {
public:
    RuleObject(const engine::ClipClass* cls, const ObjectRules* rules) : Clip(cls), rules_(rules) {}

    // Null until take_main; dumps show it as main_st.
    shell::R509* main_st = nullptr;
    // The id of the item fed to a character (0 until fed).
    int item_num = 0;
    // The one-shot timer of make_timer (null before it is made).
    std::shared_ptr<engine::Timer> timer;
    // The clips its declared links refer to (a link whose clip is gone reads null).
    std::map<std::string, std::weak_ptr<engine::DisplayObject>> linked;

    const ObjectRules& rules() const { return *rules_; }
    void describe(engine::FieldSink& out) const override;

    // --- for hooks: the game as the tables see it
    shell::R509& main() const;
    engine::Container& container() const;
    bool selectedIs(int id) const;
    // Empty slots now.
    int emptySlots() const;
    void useUp();
    void deselect();

    // Runs a press on `hotspot` as its rows say (what the armed hotspot calls).
    void press(const std::string& hotspot);

    // --- for the words (stages/kit/words_*.cpp)
    void run(const Words& words);
    bool holds(const Cond& c) const;
    int read(const Ref& r) const;
    std::string readText(const Ref& r) const;
    void write(const Ref& r, int value);
    // Where a flag or a field lives, and its text (a list's text form; "" when unset).
    engine::DisplayObject& ownerOf(const Ref& r) const;
    std::string textOf(const Ref& r) const;
    engine::Clip& clipOf(const Target& t) const;
    engine::DisplayObject& objectOf(const Target& t) const;
    // The item into the first empty slot (the full-bar rule made room for it).
    void storeItem(int id);
    // Keeps main_st: the game clip above.
    void takeMain();

protected:
    void frameScript(int frame) override;

private:
    const ObjectRules* rules_;

    // Whether the row's items fit, slot by slot in the row's own order.
    bool fits(const Words& effects) const;
};

// A one-shot timer as dumps show it: {"seconds":D,"running":B}, or null before it is made.
void describeTimer(engine::FieldSink& out, const std::shared_ptr<engine::Timer>& timer);

// A hint for faults in play: which object, frame and row ran.
std::string describeRow(const RuleObject& obj, const std::string& what);

}  // namespace hc::stages
