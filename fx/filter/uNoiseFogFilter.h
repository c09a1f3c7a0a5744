#pragma once
// The scrolling volume-noise filters. uNoiseFogFilter keeps the settings
// and the scrolling offset of a noise fog (it draws nothing);
// uVolumeNoiseFilter binds the scrolling noise with the frame and depth
// and draws one screen pass with the shader the context holds. Both, and
// the heat haze, move their offset by the same scrolling step.
#include "core/math/KxEaseCurve.h"
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

class cResource;

// The offset into the volume noise, its scroll direction and the camera
// positions the camera term of the scroll compares.
struct cNoiseScroll {
    // The camera moves the offset by (1 / 1280) of its travel times the move scale.
    static constexpr f32 CAMERA_SCALE = 1.0f / 1280.0f;
    // One frame step: the camera's travel times `moveScale` and the scroll
    // of `speed` along the direction, each times `dt`, then every component
    // above 1 becomes -1 and below -1 becomes 1 (no excess carried).
    void step(f32 speed, f32 moveScale, f32 dt);
    // Registers mUVWOffset (not edited by hand) and mDirection.
    void addOffsetProperties(KxPropertyList& list, void* owner);

    KxVector3 mUVWOffset{};
    KxVector4 mDirection{0.0f, 0.0f, 1.0f, 0.0f};
    KxVector3 mPreviousCamera{};
    KxVector3 mCamera{};
};

// The volume-noise texture both noise filters hold.
struct cVolumeNoiseHolder {
    static constexpr const char* VOLUME_NOISE_PATH = "system\\filter\\VolumeNoise_LIN";
    cVolumeNoiseHolder();
    ~cVolumeNoiseHolder();
    cVolumeNoiseHolder(const cVolumeNoiseHolder&) = delete;
    cVolumeNoiseHolder& operator=(const cVolumeNoiseHolder&) = delete;
    void set(cResource* texture);
    // The "resource" property of the texture.
    void addProperty(KxPropertyList& list, void* owner);

    cResource* mpTexture = nullptr;
};

class uNoiseFogFilter : public uFilter {
    KX_DECLARE_CLASS(uNoiseFogFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 8;

    uNoiseFogFilter();
    void buildPropertyList(KxPropertyList& list) override;
    void move() override { mScroll.step(mSpeed, mMoveScale, mDeltaTime); }

    cResource* getVolumeNoiseTexture() const { return mNoise.mpTexture; }

    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    cNoiseScroll mScroll;
    f32 mSpeed = 0.001f;
    f32 mTexScale = 0.4f;
    f32 mBias = 0.0f;
    f32 mMoveScale = 1.0f;
    f32 mDepthStart = 1000.0f;
    f32 mDepthEnd = 30000.0f;
    f32 mHeightStart = 100.0f;
    f32 mHeightEnd = 0.0f;
    cVolumeNoiseHolder mNoise;
};

class uVolumeNoiseFilter : public uFilter {
    KX_DECLARE_CLASS(uVolumeNoiseFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 8;
    static constexpr u32 SLOT_NOISE_TEXTURE = 852;
    static constexpr u32 SIZE_INDEX = 24;

    uVolumeNoiseFilter();
    void buildPropertyList(KxPropertyList& list) override;
    // The noise fog's scrolling step.
    void move() override { mScroll.step(mSpeed, mMoveScale, mDeltaTime); }
    // The frame, depth and noise bound, one screen pass with the context's
    // shader and states.
    void draw(cDraw& draw) override;

    cResource* getVolumeNoiseTexture() const { return mNoise.mpTexture; }

    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    cNoiseScroll mScroll;
    f32 mSpeed = 0.001f;
    f32 mTexScale = 0.4f;
    f32 mBias = 0.0f;
    f32 mMoveScale = 0.0f;
    KxEaseCurve mEaseCurve{};
    f32 mDepthCenter = 0.5f;
    u32 mBlendStateType = 2;
    cVolumeNoiseHolder mNoise;
};
