#include "platform/web/browser/web_drawer.h"

#include <cstdio>
#include <string>
#include <unordered_set>

#include "engine/units.h"
#include "platform/web/browser/glue.h"

namespace hc::platform::web {

namespace {

// Texts unseen this many frames give their slot back (fields that died).
constexpr std::uint64_t kTextIdleFrames = 300;
constexpr std::uint64_t kSweepEvery = 64;

std::uint32_t rgba(const engine::Color& c) {
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
           static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

// Pictures alike share one bitmap in the page (canvas.js keys them the same way).
std::string lookOf(const engine::PictureSpec& p) {
    char size[64];
    std::snprintf(size, sizeof size, "%.17g|%.17g", p.w, p.h);
    return std::to_string(static_cast<int>(p.kind)) + '|' + p.svg + '|' + p.emoji + '|' + std::to_string(rgba(p.tint)) +
           '|' + p.overlaySvg + '|' + size;
}

}  // namespace

void WebDrawer::tell(const engine::PictureSpec& p) {
    const auto id = static_cast<std::size_t>(p.id);
    if (id < told_.size() && told_[id]) return;
    if (id >= told_.size()) told_.resize(id + 1);
    told_[id] = true;
    hc_canvas_picture(p.id, static_cast<int>(p.kind), p.svg.c_str(), p.emoji.c_str(), rgba(p.tint),
                      p.overlaySvg.c_str(), static_cast<int>(p.shape), rgba(p.fill), rgba(p.stroke), p.strokeWidth,
                      p.radius, p.w, p.h);
}

void WebDrawer::start(const std::vector<const engine::PictureSpec*>& pictures) {
    for (const engine::PictureSpec* p : pictures)
        if (p) tell(*p);
    hc_canvas_start();
}

void WebDrawer::prefetch(const std::vector<const engine::PictureSpec*>& pictures) {
    std::vector<int> ids;
    for (const engine::PictureSpec* p : pictures)
        if (p && p->kind != engine::PictureKind::Shape) {
            tell(*p);
            ids.push_back(p->id);
        }
    if (!ids.empty()) hc_canvas_warm(ids.data(), static_cast<int>(ids.size()));
}

void WebDrawer::release(const std::vector<const engine::PictureSpec*>& drop,
                        const std::vector<const engine::PictureSpec*>& keep) {
    // A picture kept keeps every picture that shares its bitmap.
    std::unordered_set<std::string> kept;
    for (const engine::PictureSpec* p : keep)
        if (p && p->kind != engine::PictureKind::Shape) kept.insert(lookOf(*p));
    std::vector<int> ids;
    for (const engine::PictureSpec* p : drop)
        if (p && p->kind != engine::PictureKind::Shape && !kept.count(lookOf(*p))) ids.push_back(p->id);
    if (!ids.empty()) hc_canvas_release(ids.data(), static_cast<int>(ids.size()));
}

int WebDrawer::textSlot(const engine::DrawCmd& cmd) {
    auto it = texts_.find(cmd.text);
    if (it == texts_.end()) {
        TextSlot s;
        if (!freeSlots_.empty()) {
            s.slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            s.slot = nextSlot_++;
        }
        s.style.size = -1;  // never equal to a real style: sent below
        it = texts_.emplace(cmd.text, std::move(s)).first;
    }
    TextSlot& s = it->second;
    s.lastUsed = frame_;
    if (s.text != *cmd.text || !(s.style == *cmd.style) || s.boxW != cmd.w) {
        s.text = *cmd.text;
        s.style = *cmd.style;
        s.boxW = cmd.w;
        hc_canvas_text(s.slot, s.text.c_str(), s.style.size, rgba(s.style.color), static_cast<int>(s.style.align),
                       s.style.bold, s.style.fit, s.boxW);
        textsChanged_ = true;
    }
    return s.slot;
}

void WebDrawer::sweepTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextIdleFrames) {
            hc_canvas_text_free(it->second.slot);
            freeSlots_.push_back(it->second.slot);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

bool WebDrawer::draw(const engine::DrawList& list) {
    ++frame_;
    cmds_.clear();
    textsChanged_ = false;
    for (const engine::DrawCmd& c : list) {
        double id = 0;
        if (c.kind == engine::DrawKind::Picture) {
            if (!c.picture) continue;
            tell(*c.picture);
            id = c.picture->id;
        } else {
            if (!c.text || !c.style) continue;
            id = textSlot(c);
        }
        const engine::Affine& t = c.transform;
        cmds_.insert(cmds_.end(), {static_cast<double>(c.kind), id, t.a, t.b, t.c, t.d, t.tx, t.ty, c.alpha});
    }
    if (frame_ % kSweepEvery == 0) sweepTexts();
    const bool resized = hc_canvas_layout(engine::kDisplayWidth, engine::kDisplayHeight) != 0;
    if (!resized && !textsChanged_ && cmds_ == last_) return false;
    hc_canvas_draw(cmds_.data(), static_cast<int>(cmds_.size() / kNumbersPerCommand));
    last_.swap(cmds_);
    return true;
}

}  // namespace hc::platform::web
