#pragma once
// The stages the full walk and its two variants share: the filters, the
// frame entries, the part, leaf, cell and skin-triangle stages and the
// re-test of one earlier hit record.
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "physics/collision/cGridCollision.h"
#include "physics/static/sCollisionWalk.h"

namespace nSbcWalk {

// Param::mExcludeKind of a static body (and mpExcludeParts one of its parts).
constexpr u32 EXCLUDE_BODY = 1;
// The other excluded kinds: a geometry unit, a skin mesh, a height field.
constexpr u32 EXCLUDE_GEOMETRY = 2;
constexpr u32 EXCLUDE_SKIN_MESH = 3;
constexpr u32 EXCLUDE_HEIGHT_FIELD = 4;
// Bits of Param::mTargetFlags and option bytes that gate the sets.
constexpr u32 TARGET_MOVING = 1u << 0;
constexpr u32 TARGET_STILL = 1u << 1;
constexpr u32 TARGET_BODIES = 1u << 2;
constexpr u32 TARGET_GEOMETRY = 1u << 3;
constexpr u32 OPTION_GEOMETRY = 8;
constexpr u32 OPTION_SKIN_MESH = 9;

// What every tree callback of one walk receives.
struct WalkCall {
    sCollision* mpCollision;
    sCollision::ScrTraverseInfo* mpContext;
};

// The segment and box a frame entry may fill with the query in that frame.
struct LocalShapes {
    KxGeomLineSegment mSegment;
    KxGeomAABB mBox;
};

// The body, part or unit whose frame the re-tests entered last.
struct FrameMemo {
    const void* mpWho = nullptr;
    u32 mPart = 0xFFFFFFFF;
};

// Context set-up of every walk: param pointer, bounds, shape, thread slot.
void begin(WalkCall& call, const KxGeometry* shape);
// The replacement shape when the walk uses one, else the query shape.
inline const KxGeometry* searchShape(const sCollision::ScrTraverseInfo& context) {
    return context.mFlgReplaceShape != 0 ? context.mpReplaceShape : context.mpQueryShape;
}
// Active, not the ignored owner or the excluded body, type and group; with
// a matrix given and set, the still or moving target bit.
bool bodyPasses(const sCollision::Sbc& body, const sCollision::Param& param,
                const nCollision::cScrCollisionMoveMatrix* matrix);
bool skinMeshPasses(const uDynamicSbc& unit, const sCollision::Param& param);
// The Param's triangle filter; true without one.
bool filterAccepts(const sCollision::Param& param, const sCollision::SbcInfo& hit);
// Names triangle `which` of a leaf in the hit record; false when the
// resource has no such triangle.
inline bool leafTriangle(const rCollision& resource, const rCollision::cPart& part, const rCollision::cLeaf& leaf,
                         u32 which, sCollision::SbcInfo& hit) {
    hit.mTriangleIndex = leaf.mTriangle[which];
    hit.mpTriangle = resource.getTriangle(part.mFirstTriangle + leaf.mTriangle[which]);
    return hit.mpTriangle != nullptr;
}
// Whether the body left triangle `which` of a leaf enabled.
inline bool leafTriangleEnabled(const sCollision::Sbc& body, const rCollision::cPart& part,
                                const rCollision::cLeaf& leaf, u32 which) {
    return !body.hasDisabledTriangles() || body.isTriangleEnabled(part.mFirstTriangle + leaf.mTriangle[which]);
}

// The local query shape of a moved body or part, after its enterLocalFrame.
const KxGeometry* enterLocal(WalkCall& call, sCollision::SbcInfo& hit, LocalShapes& shapes);
// A geometry unit's frame entry; the local query shape or null.
const KxGeometry* enterUnitFrame(sCollision& collision, sCollision::ScrTraverseInfo& context,
                                 sCollision::SbcInfo& hit, const KxGeometry* shape, LocalShapes& shapes);
// Runs search with the body's hit record and local shape in the context,
// restoring the world query shape afterwards; 0 without a local shape.
template <class Search>
u32 inFrame(WalkCall& call, const sCollision::Sbc& body, sCollision::SbcInfo& hit, const KxGeometry* local,
            Search search) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const KxGeometry* world = context.mpQueryShape;
    context.mpHit = &hit;
    context.mpQueryShape = local;
    context.mpBody = &body;
    const u32 answer = local != nullptr ? search() : 0;
    context.mpHit = nullptr;
    context.mpQueryShape = world;
    return answer;
}

// The body's resource part search with the part stage.
u32 searchParts(WalkCall& call, const sCollision::Sbc& body, const KxGeometry* shape);
// A part with its own matrix: its leaves searched in its frame.
u32 visitMovedPart(WalkCall& call, const sCollision::Sbc& body, u32 partIndex);
// The leaf stage on the context's hit record; a stamp only from a part's
// grid search (the variants pass none).
u32 leafStage(WalkCall& call, u32 leafIndex, const cGridCollision::QueryStamp* stamp);
// Tree callback of a skin mesh's slot trees.
s32 visitSkinTriangle(void* callRecord, void* unused, u32 index, const cGridCollision::QueryStamp* stamp);
// Set 6.
u32 searchHeightFields(WalkCall& call);
// One cell of height-field body `index`.
u32 cellStage(WalkCall& call, s32 index, u32 column, u32 row);
// One earlier hit record, tested again; a geometry hit answers 0x20.
u32 retest(WalkCall& call, const sCollision::SbcInfoBase& record, FrameMemo& memo);

}  // namespace nSbcWalk
