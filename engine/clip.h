// Clips: containers with numbered frames that follow their class's timeline
// and run a script on each frame they enter.
#pragma once

#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/timeline.h"

namespace hc::engine {

class Timer;

class Clip : public Container {
public:
    explicit Clip(const ClipClass* cls) : class_(cls) {}
    std::string className() const override;
    const ClipClass* clipClass() const { return class_; }

    int currentFrame() const { return frame_; }
    int totalFrames() const { return class_ ? class_->frames : 1; }
    bool playing() const { return playing_; }

    // Frame moves. A move made inside a frame script enters its target at once.
    // Going to the frame already shown runs nothing and rebuilds nothing.
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    void nextFrame();   // stays put on the last frame
    void prevFrame();   // stays put on frame 1
    void stop() { playing_ = false; }
    void play() { playing_ = true; }

    // One display frame of play (runtime only).
    void advance();

    // Typed shortcut to a child clip that must exist.
    Clip& clip(const std::string& childName) const { return childAs<Clip>(childName); }

    // A one-shot timer owned by this clip; it dies with the clip.
    std::shared_ptr<Timer> makeTimer(double seconds, std::function<void()> onFire);

protected:
    // The frame script of `frame`; runs once each time the frame is entered.
    virtual void frameScript(int /*frame*/) {}

private:
    const ClipClass* class_;
    int frame_ = 0;  // 0 until the clip first enters a frame
    bool playing_ = true;
    friend class Runtime;
    void enter(int frame);
    void rebuildChildren(int frame);
    void attached() override;
};

}  // namespace hc::engine
