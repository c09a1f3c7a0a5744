#pragma once
// sCollision::TraverseContext: what a box query over the static world
// carries for the casts, the hit collection and the position adjustment:
// the query record, its parameter object, an optional user value and a
// table of callback sets. It runs on the query walk (traverseStatic with a
// ScrTraverseInfo), which offers each candidate triangle, frame and
// geometry unit to these callbacks. For each role the first set of the
// table that fills it is taken, so a caller's set runs in front of a
// default set that follows it as the last entry.
#include "physics/collision/sCollision.h"

struct sCollision::TraverseContext {
    // A triangle of a body, skin mesh or height field; its answer is OR-ed
    // into the traversal's.
    using TriangleCallback = u32 (*)(TraverseContext& context, SbcInfo& hit);
    // Entering a moved body or part: world into its frame, and the frame's
    // query box (empty) to grow; the box may be null.
    using BodyMatrixCallback = void (*)(TraverseContext& context, const KxMatrix44& worldToBody, KxAABB* box);
    // Entering a part, height-field cell, skin-mesh triangle or geometry unit
    // in world coordinates; the box is null (the walk searches with the
    // world query box).
    using BodyCallback = void (*)(TraverseContext& context, KxAABB* box);
    // May replace the query box before the walk.
    using QueryBoundsCallback = void (*)(TraverseContext& context, KxAABB& box);
    using GeometryCallback = u32 (*)(TraverseContext& context, SbcInfo& hit, const uScrollCollisionGeometry& unit);

    struct CallbackSet {
        TriangleCallback mpTriangle = nullptr;
        BodyMatrixCallback mpBodyMatrix = nullptr;
        BodyCallback mpBody = nullptr;
        QueryBoundsCallback mpQueryBounds = nullptr;
        GeometryCallback mpGeometry = nullptr;
    };

    sCollision* mpCollision = nullptr;
    ScrCollisionInfoBase* mpRecord = nullptr;
    const Param* mpParam = nullptr;
    u64 mUserValue = 0;
    const CallbackSet* mpSets = nullptr;
    u32 mSetCount = 0;
    // The slot whose scratch shapes the callbacks use.
    u32 mThreadSlot = 0;
    // The world query box, after the query-bounds callback.
    KxAABB mWorldBox{};
    // The triangle and geometry callbacks' answers OR-ed.
    u32 mAnswer = 0;

    // The first set's callback of the role, or null.
    template <class Callback>
    Callback find(Callback CallbackSet::* role) const {
        for (u32 i = 0; i < mSetCount; ++i) {
            if (mpSets[i].*role != nullptr) return mpSets[i].*role;
        }
        return nullptr;
    }
};
