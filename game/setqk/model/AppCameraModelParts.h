#pragma once
// uAppCameraModelParts: what the scenery-model bases of both episode sets
// share. It keeps the `BaseColor` tint and the opacity `Alpha` x the fade
// value, and fades in and out (a fade-out ends with drawing switched off);
// each set's base chooses the viewports and colours the materials.
#include "core/math/KxVector.h"
#include "game/camera/uCameraModel.h"

class uAppCameraModelParts : public uCameraModel {
public:
    void buildPropertyList(KxPropertyList& list) override;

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
    f32 getFadeValue() const { return mFadeValue; }
    f32 getFadeSpeed() const { return mFadeSpeed; }

    bool mDisableBaseColor = false;

protected:
    // One frame of the fade.
    void stepFade();

private:
    KxVector4 mBaseColor{1.0f, 1.0f, 1.0f, 1.0f};
    f32 mAlpha = 1.0f;
    f32 mFadeSpeed = 0.0f;
    f32 mFadeValue = 1.0f;
};
