#pragma once
// An ambient shadow: a soft blob (or a texture's shape) projected into one
// channel group of the frame's ambient mask, from an orthographic projector
// looking straight down or a perspective one along a direction, faded over
// the projector's depth. It can follow a unit or one of a model's joints.
// The box over the projector's volume is drawn; the mask technique turns
// the frame depth under each pixel into the projector's texture space.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

class cResource;

class uAmbientShadow : public cUnit {
    KX_DECLARE_CLASS(uAmbientShadow)

public:
    static constexpr u32 MASK_GROUP_NUM = 4;
    static constexpr u32 MASK_SCENE_INDEX = 10;
    // The mask technique and its parameters.
    static constexpr u32 MASK_TECHNIQUE = 2992;
    static constexpr u32 PROJECTOR_OPTION = 2833;
    static constexpr u32 PROJECTOR_ORTHO = 2834;
    static constexpr u32 PROJECTOR_PERSPECTIVE = 2835;
    static constexpr u32 SHAPE_OPTION = 2836;
    static constexpr u32 SHAPE_TEXTURE = 2837;
    static constexpr u32 SHAPE_PLAIN = 2838;
    static constexpr u32 SHAPE_SPREAD = 2839;
    static constexpr u32 SHAPE_TEXTURE_SLOT = 1050;
    static constexpr u32 DEPTH_TEXTURE_SLOT = 851;
    static constexpr u32 BOX_LAYOUT = 111;
    static constexpr u32 CONSTANT_BLOCK = 839;
    static constexpr u32 CONSTANT_WORDS = 40;
    static constexpr u32 BLEND_FIRST = 668;

    // The fade and shape terms of the constant block.
    struct Fade {
        f32 f[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    };
    // The technique pass and blend state of a blend type and mask group;
    // false for a group outside 0-3.
    static bool maskState(u32 blendType, u32 group, u32& pass, u32& blendState);

    uAmbientShadow();
    ~uAmbientShadow() override;
    void buildPropertyList(KxPropertyList& list) override;
    // The first further move pass: follows the parent.
    void update() override { updateTransform(); }
    void updateTransform();
    // Nothing without the frame's readable ambient mask.
    void draw(cDraw& draw) override;

    KxMatrix44 getOrthoViewProjection() const;
    KxMatrix44 getPerspectiveViewProjection() const;
    // The projector of mProjectionType (identity for other types).
    KxMatrix44 getViewProjection() const;
    Fade getFade() const;
    // The shape option: the texture's, or the blob's, with the spread's f3
    // (2 / mSpread; a texture or no spread keeps it at `f3`).
    u32 getShapeOption(f32& f3) const;
    // Block 839 for the draw's camera, viewport and target.
    void buildConstants(const cDraw& draw, f32 (&words)[CONSTANT_WORDS]) const;

    // Groups outside 0-3 are refused: the previous group stays.
    void setAmbientMaskGroup(u32 group);
    u32 getAmbientMaskGroup() const { return mAmbientMaskGroup; }
    // A texture resource (or none); anything else counts as none.
    void setTexture(cResource* texture);
    cResource* getTexture() const { return mpTexture; }
    // Only placed units (uCoord or derived) are followed.
    void setParent(KxObject* parent);
    KxObject* getParentValue() const;
    const KxVector3& getWorldPos() const { return mWorldPos; }
    const KxVector3& getWorldDir() const { return mWorldDir; }

    KxVector3 mPos{};
    KxVector3 mDir{0.0f, 0.0f, 1.0f, 0.0f};
    s32 mParentNo = -1;
    u32 mProjectionType = 0;
    u32 mBlendType = 0;
    u32 mPriority = 4096;
    f32 mSize = 50.0f;
    f32 mFov = 30.0f;
    f32 mStart = 1.0f;
    f32 mEnd = 100.0f;
    f32 mStartDecay = 10.0f;
    f32 mEndDecay = 50.0f;
    f32 mSpread = 0.0f;
    f32 mIntensity = 1.0f;

private:
    static void drawBox(cDraw& draw);

    cUnitRef mParent;
    KxVector3 mWorldPos{};
    KxVector3 mWorldDir{0.0f, 0.0f, 1.0f, 0.0f};
    u32 mAmbientMaskGroup = 0;
    cResource* mpTexture = nullptr;
};
