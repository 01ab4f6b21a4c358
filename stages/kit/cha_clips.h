// The character animation clips: placed in the frames of character clips to
// show the fed item (child item_mc) or a looping pose.
#pragma once

#include "engine/clip.h"

namespace hc::engine {
class Runtime;
}

namespace hc::stages {

// Item N on frame N; it only ever rests where it is sent.
class ChaItemMc : public engine::Clip {
public:
    using Clip::Clip;

protected:
    void frameScript(int frame) override;
};

// Shared by the clips that show the fed item.
class ChaClip : public engine::Clip {
public:
    using Clip::Clip;

protected:
    // item_mc goes to frame item_num of the character clip holding this one.
    void showFedItem();
};

// Loops over all its frames, showing the item from frame 1.
class Cha127 : public ChaClip {
public:
    using ChaClip::ChaClip;

protected:
    void frameScript(int frame) override;
};

// A one-time run of 17 frames that shows the item from frame 5.
class Cha160 : public ChaClip {
public:
    using ChaClip::ChaClip;

protected:
    void frameScript(int frame) override;
};

// One pass through frames 1..loopFirst, then loopFirst..loopLast-1 over and
// over: the step back from loopLast cascades down to loopFirst at once.
class PlaydLoop : public ChaClip {
public:
    PlaydLoop(const engine::ClipClass* cls, int loopFirst, int loopLast)
        : ChaClip(cls), loopFirst_(loopFirst), loopLast_(loopLast) {}
    bool playd = false;
    void describe(engine::FieldSink& out) const override;

protected:
    void frameScript(int frame) override;
    // Frame 1's own script.
    virtual void firstFrame();

private:
    int loopFirst_, loopLast_;
};

class Cha152 : public PlaydLoop {
public:
    explicit Cha152(const engine::ClipClass* cls) : PlaydLoop(cls, 31, 39) {}
};

class Cha183 : public PlaydLoop {
public:
    explicit Cha183(const engine::ClipClass* cls) : PlaydLoop(cls, 19, 27) {}
};

// A still pose: its frame 1 stops and nothing moves it on; no item_mc.
class Cha190 : public PlaydLoop {
public:
    explicit Cha190(const engine::ClipClass* cls) : PlaydLoop(cls, 19, 27) {}

protected:
    void firstFrame() override;
};

// The kit's own clip classes (the character animation clips). Called once,
// before the stages.
void registerKit(engine::Runtime& rt);

}  // namespace hc::stages
