// The clear and failure overlays laid over a stage when its play ends.
#pragma once

#include "engine/clip.h"

namespace hc::shell {

class R509;

class GameClear : public engine::Clip {
public:
    using Clip::Clip;
    R509* p_mc = nullptr;
    void describe(engine::FieldSink& out) const override;

protected:
    void frameScript(int frame) override;

private:
    void top_cl_down();
    void retry_cl_down();
    void next_cl_down();
};

class GameOver : public engine::Clip {
public:
    using Clip::Clip;
    R509* p_mc = nullptr;
    int stage_num = 0;
    void describe(engine::FieldSink& out) const override;

protected:
    void frameScript(int frame) override;

private:
    void top_cl_down();
    void retry_cl_down();
};

// A clear or failure overlay.
bool isResultOverlay(const engine::DisplayObject& obj);

// The frame on which an overlay stops and arms its buttons.
constexpr int kOverlayReadyFrame = 11;

}  // namespace hc::shell
