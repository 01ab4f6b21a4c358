// The banner toggle adbt: opens and closes the Android medium rectangle.
#pragma once

#include "engine/clip.h"

namespace hc::services {

class AdCl40 : public engine::Clip {
public:
    AdCl40(const engine::ClipClass* cls, bool android) : Clip(cls), android_(android) {}

protected:
    void frameScript(int frame) override;

private:
    bool android_;
    void cl_1_down();
    void cl_2_down();
};

}  // namespace hc::services
