// Hands the engine's DrawList to the page's 2D canvas. Pictures are told to
// the page once at start and made there as frames need them or ahead of
// need; a frame goes over as one array of numbers, and a text only when it
// changed. A frame that would draw the very same pixels as the last one is
// not sent at all.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw.h"
#include "platform/platform.h"

namespace hc::platform::web {

class WebDrawer : public PictureCache {
public:
    // Tells the page every picture and hands it the canvas; nothing is made
    // yet. Pictures of timelines read later are told as they are first met.
    void start(const std::vector<const engine::PictureSpec*>& pictures);
    void prefetch(const std::vector<const engine::PictureSpec*>& pictures) override;
    void release(const std::vector<const engine::PictureSpec*>& drop,
                 const std::vector<const engine::PictureSpec*>& keep) override;
    // Draws the frame unless nothing changed. Returns whether it drew.
    bool draw(const engine::DrawList& list);

    static constexpr int kNumbersPerCommand = 9;

private:
    struct TextSlot {
        int slot = 0;
        std::string text;
        engine::TextStyle style;
        double boxW = 0;
        std::uint64_t lastUsed = 0;
    };
    void tell(const engine::PictureSpec& p);
    int textSlot(const engine::DrawCmd& cmd);
    void sweepTexts();

    std::vector<bool> told_;  // by picture id
    std::vector<double> cmds_, last_;
    bool textsChanged_ = false;
    std::unordered_map<const std::string*, TextSlot> texts_;
    std::vector<int> freeSlots_;
    int nextSlot_ = 1;
    std::uint64_t frame_ = 0;
};

}  // namespace hc::platform::web
