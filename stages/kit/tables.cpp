// The builders of the table rows and the kit's shared shapes.
#include <algorithm>

#include "stages/kit/rules.h"
#include "stages/kit/word.h"

namespace hc::stages {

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

ObjectRules& Stage::clip(std::string className, Here at) {
    ObjectRules& o = object(std::move(className), at);
    o.stageObject = false;
    return o;
}

Stage& StageBook::stage(int number, Here at) {
    auto& s = stages_[number];
    if (!s) s = std::make_unique<Stage>(number, Place::of(at));
    return *s;
}

ObjectRules& item_gone(Stage& st, std::string className, std::string itemKey, Here at) {
    return st.object(std::move(className), at)
        .frame(1, {stop, arm("cl_1")}, at)
        .frame(2, {stop}, at)
        .press("cl_1", {1}, {pick_up(std::move(itemKey)), go(2)}, at);
}

ObjectRules& passed_item_gone(Stage& st, std::string className, std::string itemKey, Here at) {
    return st.object(std::move(className), at)
        .frame(1, {take_main, play_on}, at)
        .frame(2, {stop, arm("cl_2")}, at)
        .frame(3, {stop}, at)
        .press("cl_2", {2}, {pick_up(std::move(itemKey)), step}, at);
}

ObjectRules& closed_item_gone(Stage& st, std::string className, std::string itemKey, Here at) {
    return st.object(std::move(className), at)
        .frame(1, {stop, take_main, arm("cl_1")}, at)
        .frame(2, {stop, arm("cl_2")}, at)
        .frame(3, {stop}, at)
        .press("cl_1", {1}, {go(2)}, at)
        .press("cl_2", {2}, {pick_up(std::move(itemKey)), go(3)}, at);
}

ObjectRules& passed_closed_item_gone(Stage& st, std::string className, std::string itemKey, Here at) {
    return st.object(std::move(className), at)
        .frame(1, {take_main, play_on}, at)
        .frame(2, {stop, arm("cl_1")}, at)
        .frame(3, {stop, arm("cl_2")}, at)
        .frame(4, {stop}, at)
        .press("cl_1", {2}, {step}, at)
        .press("cl_2", {3}, {pick_up(std::move(itemKey)), step}, at);
}

}  // namespace hc::stages
