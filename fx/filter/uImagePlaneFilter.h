#pragma once
// uImagePlaneFilter: one texture laid over the frame, tinted, moved, scaled
// and rotated, blended with the frame in one of sixteen ways, or a cube
// texture seen through the camera (a backdrop). The screen fader and the
// system screen are image planes.
//
// uCrossFadeFilter: draws a captured copy of the frame over the following
// frames with a fixed opacity.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

class cResource;

class uImagePlaneFilter : public uFilter {
    KX_DECLARE_CLASS(uImagePlaneFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 1;
    static constexpr u16 PASS = DEFAULT_PASS;
    // Package objects of the draw.
    static constexpr u32 SLOT_BLEND_MODE = 2191;
    static constexpr u32 BLEND_MODE_BASE = 2185;
    static constexpr u32 SLOT_CONSTANTS = 726;
    static constexpr u32 SHADER = 2967;
    static constexpr s32 BLEND_TYPE_NUM = 16;
    // The first blend type the shader mixes with a copy of the frame.
    static constexpr s32 FRAME_BLEND_FIRST = 7;

    uImagePlaneFilter();
    // Releases the texture it holds.
    ~uImagePlaneFilter() override;
    // Memory for one image plane from its class record's allocator.
    static void* allocate(size_t size, size_t alignment);
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    cResource* getTexture() const { return mpTexture; }
    // Holds a reference of its own to `texture` (null: none) and releases
    // the one it held.
    void setTexture(cResource* texture);

    // The blend-state object of blend type `type` in a pass other than the
    // scene-target-12 stage (the default filter blend otherwise).
    static u32 blendStateOf(s32 type);
    static bool readsFrame(s32 type) { return type >= FRAME_BLEND_FIRST && type <= BLEND_TYPE_NUM; }
    // The frame-to-texture coordinate transform for a texture of height /
    // width ratio `aspect` (row vectors: uv = (p.x, p.y, 0, 1) x M).
    KxMatrix44 makeTransform(f32 aspect) const;

    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    KxVector2 mPos{};
    KxVector2 mScale{1.0f, 1.0f};
    f32 mAngle = 0.0f;
    s32 mBlendType = 1;

private:
    void writeCubeRotation(cDraw& draw) const;
    cResource* mpTexture = nullptr;
};

class uCrossFadeFilter : public uFilter {
    KX_DECLARE_CLASS(uCrossFadeFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 100000;
    static constexpr u32 MAIN_CAPTURE = 0;

    uCrossFadeFilter();
    // Gives back the capture it asked for, if it asked for one.
    ~uCrossFadeFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    // Asks the render device for a capture of the main frame.
    void capture();
    bool hasCaptured() const { return mCaptured; }
    // The opacity as a byte (low byte of mBlend x 255) and whether it is
    // drawn with the blend-factor state.
    u32 getBlendByte() const;
    bool usesBlendFactor() const { return getBlendByte() != 255; }

    f32 mBlend = 1.0f;

private:
    bool mCaptured = false;
};
