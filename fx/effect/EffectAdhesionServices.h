#pragma once
// The decal unit and the static-surface queries the adhesion particles use.
// The decal unit (a uAdhesion of the model library) and the collision
// system lie above the effects, so the game fills these at start-up; while
// a service is missing no unit is made and nothing is collected. The unit
// operations keep the decal unit's own names.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "platform/types.h"

class cUnit;
class rTexture;
class uEffect;

// The unit fields an adhesion particle's generator writes besides the decals.
struct cAdhesionUnitState {
    f32 mViewFactors[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The owner's draw views and draw mode as the unit takes them; the unit
    // copies them from its owner.
    u16 mOwnerWords[2] = {};
    u32 mCullFlag = 0;
    f32 mCullDistSq = 0.0f;
    KxVector3 mCullCentre{};
    KxVector3 mBoundsCentre{};
    KxVector3 mBoxMin{}, mBoxMax{};
    f32 mRadius = 0.0f;
    f32 mRadius2 = 0.0f;
    u8 mHasSphere = 0, mHasBox = 0, mHasRadius2 = 0, mBoundsFlags = 0;
    u8 mFogFlag = 0;
    u8 mFogValues[28] = {};  // the fog sub-block's words at 4-27, as stored
};

// The oriented box of a projection: centre, three unit axes, half extents.
struct cAdhesionBox {
    KxVector3 mCentre;
    KxVector3 mAxis[3];
    f32 mHalf[3];
};

// A 48-byte triangle record of the collection: three vertices (w spare).
struct cAdhesionTriangle {
    KxVector3 mVertex[3];
};
static_assert(sizeof(cAdhesionTriangle) == 48);

// The hit of a segment query: position, normal, the triangle hit when the
// body has one, and whether the hit names an object of its own.
struct cAdhesionHit {
    KxVector3 mPosition{};
    KxVector3 mNormal{};
    cAdhesionTriangle mTriangle{};
    bool mHasTriangle = false;
    bool mHasObject = false;
};

struct cEffectAdhesionServices {
    // A decal unit for the owner, counted against the effect system's
    // adhesion limit while it lives when `limited`; null without memory.
    cUnit* (*createUnit)(uEffect* owner, bool limited) = nullptr;
    bool (*allocBuffers)(cUnit* unit, u32 decals, u32 triangles) = nullptr;
    void (*reset)(cUnit* unit) = nullptr;
    u32 (*allocPolygon)(cUnit* unit) = nullptr;
    u32 (*getPolygonNum)(const cUnit* unit) = nullptr;
    u32 (*getTriangleNum)(const cUnit* unit) = nullptr;
    void (*setProjection)(cUnit* unit, u32 decal, const KxMatrix44& projection, const KxVector3& direction) = nullptr;
    void (*setTextures)(cUnit* unit, u32 decal, rTexture* t0, rTexture* t1, rTexture* t2) = nullptr;
    void (*setTangentFlags)(cUnit* unit, u32 decal, u32 flipV, u32 flipH) = nullptr;
    void (*setParams)(cUnit* unit, u32 decal, f32 value, u32 mode, f32 count, f32 p, f32 q, f32 r) = nullptr;
    void (*setColor)(cUnit* unit, u32 decal, u32 color) = nullptr;
    void (*setUVRect)(cUnit* unit, u32 decal, const KxVector2& leftTop, const KxVector2& rightBottom) = nullptr;
    void (*setStateKey)(cUnit* unit, u32 decal, u64 drawFlags) = nullptr;
    void (*setVertexWord)(cUnit* unit, u32 decal, u16 factor) = nullptr;
    void (*setVertexByte)(cUnit* unit, u32 decal, u8 pattern) = nullptr;
    void (*setVertexValue)(cUnit* unit, u32 decal, u32 kindValue) = nullptr;
    bool (*addTriangle)(cUnit* unit, u32 decal, const KxMatrix44& projection, const cAdhesionTriangle& triangle,
                        const KxVector3& normal) = nullptr;
    void (*setLightGroup)(cUnit* unit, u32 group) = nullptr;
    // The generator's per-step state; the unit then takes its owner's view
    // factors and unit words.
    void (*setUnitState)(cUnit* unit, const cAdhesionUnitState& state) = nullptr;
    // `point` folded onto the plane n . x + d = 0 about its line with the
    // surface of `reference`.
    KxVector3 (*foldPoint)(const KxVector3& n, f32 d, const KxVector3& reference, const KxVector3& point) = nullptr;
    // The static triangles touching the box, at most `capacity`.
    u32 (*collectTriangles)(const cAdhesionBox& box, cAdhesionTriangle* out, u32 capacity, u32 filterA,
                            u32 filterB) = nullptr;
    // Non-zero when the segment hits a static surface.
    u32 (*findSegmentHit)(const KxVector3& start, const KxVector3& end, cAdhesionHit& hit) = nullptr;
};
