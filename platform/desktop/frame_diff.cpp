#include "platform/desktop/frame_diff.h"

namespace hc::platform::desktop {

bool FrameDiff::same(const engine::DrawList& list, const TextureCache& texts) const {
    if (!valid_ || list.size() != last_.size()) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const engine::DrawCmd& a = list[i];
        const engine::DrawCmd& b = last_[i];
        if (a.kind != b.kind || a.picture != b.picture || a.text != b.text || a.style != b.style || a.w != b.w ||
            a.h != b.h || a.alpha != b.alpha) {
            return false;
        }
        const engine::Affine& s = a.transform;
        const engine::Affine& t = b.transform;
        if (s.a != t.a || s.b != t.b || s.c != t.c || s.d != t.d || s.tx != t.tx || s.ty != t.ty) return false;
        if (a.kind == engine::DrawKind::Text && a.text && !texts.madeAsItReads(a)) return false;
    }
    return true;
}

}  // namespace hc::platform::desktop
