#include "services/register.h"

#include "services/banner_toggle.h"

namespace hc::services {

void registerServices(engine::Runtime& rt, context::GameContext& ctx) {
    rt.registerClass("ad_cl_40", [&ctx](const engine::ClipClass* cls) {
        return std::make_shared<AdCl40>(cls, context::osKind(ctx.device.manufacturer()) == context::OsKind::Android);
    });
}

}  // namespace hc::services
