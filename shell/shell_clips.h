// The small clips of the shell screens.
#pragma once

#include "engine/clip.h"

namespace hc::shell {

class R509;

// The outer clip that holds the game clip.
class RootClip : public engine::Clip {
public:
    using Clip::Clip;

protected:
    void frameScript(int frame) override;
};

// A stage button's number label: shows its own number from its name.
class SelectNum42 : public engine::Clip {
public:
    using Clip::Clip;

protected:
    void frameScript(int frame) override;
};

// The title's speaker icon: lets presses through to the switch beneath.
class SoundImg39 : public engine::Clip {
public:
    using Clip::Clip;

protected:
    void frameScript(int frame) override;
};

// The item info panel: frame N shows item N with its description.
class ItemInfo45 : public engine::Clip {
public:
    using Clip::Clip;
    R509* source = nullptr;  // the game clip it reads the selection from
    // Shows the description of the selected item, if there is one.
    void refresh();

protected:
    void frameScript(int frame) override;
};

}  // namespace hc::shell
