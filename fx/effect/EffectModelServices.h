#pragma once
// What the model particles need of a model resource. The effect library
// sits beside the model library, so the game fills these at start-up; unset
// entries read as a model of no primitives and no materials, and a model
// batch that draws nothing.
#include "core/math/KxVector.h"
#include "fx/effect/EffectAdhesionServices.h"
#include "platform/types.h"

class cDraw;
class cPrim;
class cResource;
class cUnit;
class KxObject;
class uEffect;
struct cLayerUvList;

// A model batch's binding: the lights gathered at the sphere of `mLightAt`
// (radius in w) for light group `mLightGroup`, the depth bias of its sort
// positions and the shader range (mode 0: none).
struct cModelBatchSetup {
    KxVector4 mLightAt;
    u32 mLightGroup;
    s32 mDepthBias;
    u32 mRangeMode;
    f32 mRange[2];
};

// One part of the bound model drawn at a world matrix (rows, row 3 the position).
struct cModelPartDraw {
    u32 mPart;
    const f32* mpWorld;
    u32 mColor;   // bytes R, G, B, A
    u32 mFactor;  // 256 = 1
    u64 mStateWord;
    u32 mDepthFade;  // the particle's state bits 16-23
    f32 mShading;
    const cLayerUvList* mpUvs;  // the texture layers' offsets; count 0: none
};

// What a model particle's unit shows this frame.
struct cModelUnitState {
    KxVector3 mPos;
    KxVector4 mQuat;  // x, y, z, w
    KxVector3 mScale;
    // The primitive shown (the generator's draw would show it): only its
    // parts number is visible among those below the primitive count, and its
    // material takes mBaseColor; both rewritten only when mChanged.
    u32 mPartIndex;
    bool mChanged;
    KxVector4 mBaseColor;  // r, g, b scaled by the factor, a the factor
    f32 mTransparency;
    u16 mDrawFlags;
    u16 mDrawView;
    s32 mPriorityBias;
    // The per-view alphas (owner's x particle alpha), the cull record and the bounds.
    cAdhesionUnitState mSynchro;
};

// The look-at camera of models drawn over the screen (2D model particles):
// eye, looking at the origin, near and far distances, vertical field of view
// in degrees; and the screen rectangle (left, top, right, bottom) they are
// drawn into.
struct cModelCameraSetup {
    f32 mEye[3];
    f32 mNear, mFar, mFovY;
};
struct cModelScreenRect {
    s32 mLeft, mTop, mRight, mBottom;
};

struct cEffectModelServices {
    u32 (*primitiveCount)(const cResource* model) = nullptr;
    // The first primitive carrying parts number `partsNo`; 0 when none does.
    u32 (*findPrimitiveByParts)(const cResource* model, u32 partsNo) = nullptr;
    // rModel::findFrameIndex: the entry a 2D model particle shows as `frame`.
    u32 (*findFrameIndex)(const cResource* model, u32 frame) = nullptr;
    u32 (*materialCount)(const cResource* model) = nullptr;
    // The model's material of slot `slot` (below the count); null when unbound.
    KxObject* (*material)(cResource* model, u32 slot) = nullptr;
    // Binds `model` to the batch of `prim` for the part draws that follow.
    void (*beginModel)(cPrim& prim, cDraw& draw, cResource* model, const cModelBatchSetup& setup) = nullptr;
    // The shader range of the following part draws.
    void (*setModelRange)(cPrim& prim, cDraw& draw, u32 mode, f32 low, f32 high) = nullptr;
    void (*drawModelPart)(cPrim& prim, cDraw& draw, const cModelPartDraw& part) = nullptr;
    // The model camera: begun with a model, parts drawn through it inside a
    // rectangle, ended (the draw context's camera and viewport back).
    void (*beginModelCamera)(cPrim& prim, cDraw& draw, cResource* model, const cModelCameraSetup& camera) = nullptr;
    void (*drawModelPartWithCamera)(cPrim& prim, cDraw& draw, const cModelScreenRect& rect, const cModelPartDraw& part) = nullptr;
    void (*endModelCamera)(cPrim& prim, cDraw& draw) = nullptr;
    // A model unit of `owner` showing `model`, not yet filed; null without memory.
    cUnit* (*createUnit)(uEffect* owner, cResource* model, u32 lightGroup, bool mirrored) = nullptr;
    void (*updateUnit)(cUnit* unit, const cModelUnitState& state) = nullptr;
};
