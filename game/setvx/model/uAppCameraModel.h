#pragma once
// nVX::uAppCameraModel (class record "uAppCameraModel", the VX set's copy;
// abstract): the base of the VX stage's scenery models, the place
// background and the ornaments. It tints every material with `BaseColor`,
// fades in and out (a fade-out ends with drawing switched off), gives the
// model the opacity `Alpha` x the fade value, and chooses each frame the
// viewports it is drawn in by the set's flags, within its view limit.
#include "core/math/KxVector.h"
#include "game/camera/uCameraModel.h"

namespace nVX {

class uAppCameraModel : public uCameraModel {
    KX_DECLARE_CLASS(uAppCameraModel)

public:
    static constexpr s32 NO_VIEW_LIMIT = -1;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override {}
    // The fade, the viewport choice, then the animated model's move.
    void move() override;
    // The second pass: the materials' colours from the resource, their
    // animation, then the tint.
    void update() override { updateMaterialColors(); }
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
    // The viewports the flags choose this frame, within the view limit.
    u32 chooseDrawView() const;
    void updateMaterialColors();
    f32 getFadeValue() const { return mFadeValue; }
    f32 getFadeSpeed() const { return mFadeSpeed; }

    s32 mViewLimit = NO_VIEW_LIMIT;
    bool mDisableBaseColor = false;

private:
    void stepFade();

    KxVector4 mBaseColor{1.0f, 1.0f, 1.0f, 1.0f};
    f32 mAlpha = 1.0f;
    f32 mFadeSpeed = 0.0f;
    f32 mFadeValue = 1.0f;
};

}  // namespace nVX
