// Hands the engine's DrawList to the page's 2D canvas. Pictures are told to
// the page once at start; a frame goes over as one array of numbers, and a
// text only when it changed. A frame that would draw the very same pixels as
// the last one is not sent at all.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw.h"

namespace hc::platform::web {

class WebDrawer {
public:
    // Tells the page every picture and starts decoding them; the page calls
    // hc_pictures_ready() when done.
    void loadPictures(const std::vector<const engine::PictureSpec*>& pictures);
    // Has these pictures made in idle time ahead of need, before those asked earlier.
    void warmUp(const std::vector<const engine::PictureSpec*>& pictures);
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
    int textSlot(const engine::DrawCmd& cmd);
    void sweepTexts();

    std::vector<double> cmds_, last_;
    bool textsChanged_ = false;
    std::unordered_map<const std::string*, TextSlot> texts_;
    std::vector<int> freeSlots_;
    int nextSlot_ = 1;
    std::uint64_t frame_ = 0;
};

}  // namespace hc::platform::web
