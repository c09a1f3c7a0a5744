#pragma once
// nQK::uAppCameraModel (class record "uAppCameraModel", the QK set's copy;
// abstract): the base of the QK stage's scenery models, the place background
// and the ornaments. It tints every material with `BaseColor` and gives the
// model the opacity `Alpha` x the fade value each frame, fades in and out
// (a fade-out ends with drawing switched off), and chooses each frame the
// viewports it is drawn on, within the view mask the place layout writes.
#include "game/setqk/model/AppCameraModelParts.h"

namespace nQK {

class uAppCameraModel : public uAppCameraModelParts {
    KX_DECLARE_CLASS(uAppCameraModel)

public:
    // The fade, the viewport choice, then the animated model's move.
    void move() override;
    // The material-animation pass.
    void update() override { updateMaterialAnimation(); }

    // The first animation slot of every material instance plays at `frame`.
    void setMaterialAnimationFrame(f32 frame);
    void setMaterialAnimationSpeed(f32 speed);
    // The uBaseModel step, then every instance's base colour rebuilt from its
    // resource material with the tint, and the opacity.
    void updateMaterialAnimation();

    // The viewports the place layout allows (bit n = viewport n).
    u32 mViewMask = 0xFFFFFFFF;

private:
    // The viewports of this frame before the view mask.
    static u32 chooseViews();
    void tintMaterial(u32 index);
};

}  // namespace nQK
