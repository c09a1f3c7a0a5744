#pragma once
// nVX::uAppCameraModel (class record "uAppCameraModel", the VX set's copy;
// abstract): the base of the VX stage's scenery models, the place
// background and the ornaments. It tints every material with `BaseColor`,
// fades in and out (a fade-out ends with drawing switched off), gives the
// model the opacity `Alpha` x the fade value, and chooses each frame the
// viewports it is drawn in by the set's flags, within its view limit.
#include "game/setqk/model/AppCameraModelParts.h"

namespace nVX {

class uAppCameraModel : public uAppCameraModelParts {
    KX_DECLARE_CLASS(uAppCameraModel)

public:
    static constexpr s32 NO_VIEW_LIMIT = -1;

    void init() override {}
    // The fade, the viewport choice, then the animated model's move.
    void move() override;
    // The second pass: the materials' colours from the resource, their
    // animation, then the tint.
    void update() override { updateMaterialColors(); }
    // The viewports the flags choose this frame, within the view limit.
    u32 chooseDrawView() const;
    void updateMaterialColors();

    s32 mViewLimit = NO_VIEW_LIMIT;
};

}  // namespace nVX
