#pragma once
// A projector: throws a texture onto what the scene has already drawn, from
// a position along a direction, orthographically or in perspective, fading
// in and out with depth; it can follow a camera. The draw's three steps
// (target, blend state, shader) are virtual so that the projection shadow
// can send the same draw into its own target with its own blending.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"

class cResource;
class rTexture;

class uProjectionTexture : public cUnit {
    KX_DECLARE_CLASS(uProjectionTexture)

public:
    // The projected-texture shader's constant block and its 28 floats.
    static constexpr u32 CONSTANT_SLOT = 789;
    static constexpr u32 CONSTANT_WORDS = 28;
    // The projection switch and its colour-projection value.
    static constexpr u32 PROJECTION_OPTION = 2541;
    static constexpr u32 COLOUR_PROJECTION = 2541;

    uProjectionTexture();
    ~uProjectionTexture() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Takes view and projection from the followed camera; a camera no
    // longer alive is dropped and the projector keeps its pose.
    void move() override;
    // Nothing without the scene's readable depth or the unit's texture.
    void draw(cDraw& draw) override;

    virtual void applyPass(cDraw& draw);
    virtual void applyBlend(cDraw& draw);
    virtual void applyShader(cDraw& draw);

    // View x projection of the projector.
    KxMatrix44 getViewProjection() const;
    // Writes the constants and runs the three steps; false when there is
    // nothing to draw.
    bool setup(cDraw& draw);
    // The constant block's floats for the current fields.
    void buildConstants(f32 (&words)[CONSTANT_WORDS]) const;
    // The projector frustum's corners on the draw's screen (device x, y);
    // false when one lies before the camera's near plane, where the whole
    // viewport is drawn instead of the frustum's volume.
    bool projectHull(const cDraw& draw, f32 (&hull)[8][2]) const;

    cResource* getTexture() const { return mpTexture; }
    void setTexture(cResource* texture);
    void setCameraPos(const KxVector3& v) { mCameraPos = KxVector3{v.x, v.y, v.z, 0.0f}; }
    void setCameraDir(const KxVector3& v) { mCameraDir = KxVector3{v.x, v.y, v.z, 0.0f}; }
    void setUpVector(const KxVector3& v) { mUpVector = KxVector3{v.x, v.y, v.z, 0.0f}; }
    // The setters the projection effect forwards to: each stores its field.
    void setColor(const KxVector4& color) { mColor = color; }
    void setDrawPass(u32 pass) { mDrawPass = pass; }
    void setBlendMode(u32 mode) { mBlendMode = mode; }
    void setProjectionMode(u32 mode) { mProjectionMode = mode; }
    void setNear(f32 value) { mNear = value; }
    void setFar(f32 value) { mFar = value; }
    void setWidth(f32 value) { mWidth = value; }
    void setHeight(f32 value) { mHeight = value; }
    void setFov(f32 value) { mFov = value; }
    void setAspectRatio(f32 value) { mAspectRatio = value; }
    void setUVWrap(f32 value) { mUVWrap = value; }
    void setFadeInEnd(f32 value) { mFadeInEnd = value; }
    void setFadeOutStart(f32 value) { mFadeOutStart = value; }

    cResource* mpTexture = nullptr;
    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    u32 mDrawPass = 22;
    u32 mBlendMode = 0;
    u32 mProjectionMode = 0;
    f32 mNear = 10.0f;
    f32 mFar = 10000.0f;
    f32 mWidth = 1000.0f;
    f32 mHeight = 1000.0f;
    f32 mFov = 45.0f;
    f32 mAspectRatio = 1.0f;
    f32 mFadeInEnd = 100.0f;
    f32 mFadeOutStart = 9900.0f;
    f32 mUVWrap = 1.0f;
    f32 mUVOffset[2] = {0.0f, 0.0f};
    KxVector3 mCameraPos{0.0f, 1000.0f, 0.0f, 0.0f};
    KxVector3 mCameraDir{0.0f, -0.5f, 0.5f, 0.0f};
    KxVector3 mUpVector{0.0f, 1.0f, 0.0f, 0.0f};
    cUnitRef mpCamera;

private:
    void drawViewport(cDraw& draw);
    void drawHull(cDraw& draw, const f32 (&hull)[8][2]);
};
