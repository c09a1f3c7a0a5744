#pragma once
// nQK::uAppCameraModel (class record "uAppCameraModel", the QK set's copy;
// abstract): the base of the QK stage's scenery models, the place background
// and the ornaments. It tints every material with `BaseColor` and gives the
// model the opacity `Alpha` x the fade value each frame, fades in and out
// (a fade-out ends with drawing switched off), and chooses each frame the
// viewports it is drawn on, within the view mask the place layout writes.
#include "core/math/KxVector.h"
#include "game/camera/uCameraModel.h"

namespace nQK {

class uAppCameraModel : public uCameraModel {
    KX_DECLARE_CLASS(uAppCameraModel)

public:
    void buildPropertyList(KxPropertyList& list) override;
    // The fade, the viewport choice, then the animated model's move.
    void move() override;
    // The material-animation pass.
    void update() override { updateMaterialAnimation(); }

    // Positive frames fade in from 0, negative ones fade out from 1; both
    // switch drawing on. 0 does nothing.
    void startFade(f32 frames);
    KxVector4 getBaseColor() const { return mBaseColor; }
    // The tint's alpha is not kept: it becomes Alpha x the fade value.
    void setBaseColor(KxVector4 colour);
    f32 getAlpha() const { return mAlpha; }
    // Kept within [0, 1]; a value that is not a number stores 0.
    void setAlpha(f32 alpha);
    void setDisableBaseColor(bool on) { mDisableBaseColor = on; }
    // The first animation slot of every material instance plays at `frame`.
    void setMaterialAnimationFrame(f32 frame);
    void setMaterialAnimationSpeed(f32 speed);
    // The uBaseModel step, then every instance's base colour rebuilt from its
    // resource material with the tint, and the opacity.
    void updateMaterialAnimation();

    f32 getFadeValue() const { return mFadeValue; }
    f32 getFadeSpeed() const { return mFadeSpeed; }

    // The viewports the place layout allows (bit n = viewport n).
    u32 mViewMask = 0xFFFFFFFF;
    bool mDisableBaseColor = false;

private:
    void stepFade();
    // The viewports of this frame before the view mask.
    static u32 chooseViews();
    void tintMaterial(u32 index);

    KxVector4 mBaseColor{1.0f, 1.0f, 1.0f, 1.0f};
    f32 mAlpha = 1.0f;
    f32 mFadeSpeed = 0.0f;
    f32 mFadeValue = 1.0f;
};

}  // namespace nQK
