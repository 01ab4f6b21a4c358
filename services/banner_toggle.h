// The banner toggle adbt: opens and closes the Android medium rectangle.
#pragma once

#include "engine/clip.h"

namespace hc::services {

// What the banner toggle asks of the clip that holds it, the game clip.
class BannerHost {
public:
    virtual void seclick_se() = 0;
    virtual void ad_banner_true() = 0;
    virtual void ad_banner_false() = 0;

protected:
    ~BannerHost() = default;
};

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
