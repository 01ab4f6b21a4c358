// Hints for a stuck player: a small button on the stage screen that shows the
// next press of the shortest road to the clear from the play as it stands,
// as a soft glow on what to press for a few seconds. The button, the glow and
// the tip are added by code, and only when the settings ask for hints, so a
// game without them plays and dumps exactly as designed.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/clip.h"
#include "services/sound_control.h"

namespace hc::shell {

// The answer to "what now?" for the play as it stands.
struct HintAnswer {
    enum class Kind {
        Press,     // press `target`, or the stage at `stageArea`, next
        Nothing,   // no press to show now (time must pass, or none is known)
        Thinking,  // the road is still being worked out
    };
    Kind kind = Kind::Nothing;
    // Press: a bar slot or an arrow...
    engine::DisplayObject* target = nullptr;
    // ...or an area of the stage, in the stage container's own units (so it
    // rides along with a page turn).
    engine::Rect stageArea;
};

class R509;
using HintSource = std::function<HintAnswer(R509&)>;

// The clip classes the hints add: the button, the glow and the tip. Their
// pictures are needed only when hints are on.
inline constexpr const char* kHintButtonClass = "hint_btn_50";
inline constexpr const char* kHintGlowClass = "hint_glow_51";
inline constexpr const char* kHintTipClass = "hint_tip_52";

// How long a hint shows: three seconds of display frames.
inline constexpr int kHintFrames = 90;
// The glow picture's own size; it is scaled over its target.
inline constexpr double kGlowSize = 100;

class Hints {
public:
    Hints(R509& owner, services::SoundControl& sound) : owner_(owner), sound_(sound) {}
    Hints(const Hints&) = delete;
    Hints& operator=(const Hints&) = delete;

    // Hints are asked of `source`; without one the game has no hint button.
    void setSource(HintSource source) { source_ = std::move(source); }
    bool enabled() const { return static_cast<bool>(source_); }

    // A stage frame was entered: the button is put in place (once per run of
    // stages) and any hint of the last play ends.
    void stageEntered();
    // Whether a stage was entered since the last call (the road search
    // starts once the entry's press or frame is over).
    bool takeEntered() { return std::exchange(entered_, false); }
    // The title or the stage select: the button and what it showed go.
    void playLeft();

    // A press on the button: asks for the next step and shows it.
    void hint_bt_down();
    // Any pointer press, before it reaches what it lands on: a hint shows
    // the next press of one moment only, so it ends, except on the arrow it
    // glows on, after which it goes on to the press on the new page.
    void pointerDown(const engine::DisplayObject* receiver);
    // One tick: the button shows during play only; a hint shown is asked
    // again while the page rests (a timer may have moved the play on), and
    // its glow follows a page turn, pulses softly and fades out at its end.
    void hint_ef();

    // Where the glow lies now in display units (empty when none shows): on
    // the press asked for, or on the arrow towards the page it lies on.
    engine::Rect glowArea() const;
    // What the last press of the button was told, while it shows.
    bool showing() const { return framesLeft_ > 0; }
    HintAnswer::Kind shownKind() const { return shown_; }

private:
    R509& owner_;
    services::SoundControl& sound_;
    HintSource source_;
    std::weak_ptr<engine::DisplayObject> button_, glow_, tip_;
    // The press the road asks for: an object, or an area of this stage.
    std::weak_ptr<engine::DisplayObject> target_, stage_;
    engine::Rect stageArea_;
    HintAnswer::Kind shown_ = HintAnswer::Kind::Nothing;
    int framesLeft_ = 0;
    int frame_ = 0;  // frames since the hint was asked, for the pulse
    bool entered_ = false;

    bool playOn() const;
    void end();
    // Puts the button, the glow and the tip as the hint stands now.
    void draw();
    void show(const HintAnswer& answer);
    // The press asked for, in display units now; empty when it is gone.
    engine::Rect pressArea() const;
    // The arrow towards the stage area when it lies on the other page, else null.
    engine::DisplayObject* arrowTowards(const engine::Rect& area) const;
    // What lies under the glow: an arrow, or null for the press itself.
    engine::DisplayObject* glowArrow() const;
    std::shared_ptr<engine::DisplayObject> add(const char* cls, const char* name, int index);
};

}  // namespace hc::shell
