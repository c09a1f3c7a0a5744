#pragma once
// KxCollisionEpa: the expanding polytope. Given the final simplex of a GJK
// query whose shapes overlap (or lie within the 0.08 margin), it grows a
// polytope inside the inflated Minkowski difference until the face nearest
// the origin lies on the boundary, and reports the penetration from that
// face: a point on each shape and the normals.
//
// One algorithm over every support-pair type: addSupportVertex,
// buildPolytope and computePenetration are member templates (the pair needs
// mSupportA, mSupportB and getSupport(out w, d), as for
// KxCollisionGjk::rayCast); the primitives addFace, isOnOriginSide,
// containsOrigin and findHorizon are shared and pair-free.
//
// The context lives on the caller's stack for one query. Its two blocks (the
// vertex arrays, 3 x 128 vectors, and the face pool, 128 faces) come from
// allocator slot 4 on the first computePenetration and go back when the
// context is destroyed. Every capacity is checked: 128 vertices, 128 faces,
// 64 horizon edges and walk entries, 1024 passes; running out of one ends
// the expansion with the result of the last selected face (mEnd Capacity or
// Limit, counted by exitCounter).
#include <cfloat>
#include <cmath>

#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/convex/KxSolverEnd.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

struct KxCollisionEpa {
    static constexpr u32 VERTEX_CAPACITY = 128;
    static constexpr u32 FACE_CAPACITY = 128;
    static constexpr u32 HORIZON_CAPACITY = 64;
    static constexpr u32 PASS_LIMIT = 1024;

    // One triangle of the polytope. Edge i runs from mIndex[i] to
    // mIndex[(i + 1) % 3]; mpAdjFace[i] is the neighbour across it and
    // mAdjEdge[i] that edge's index in the neighbour.
    struct Face {
        KxVector3 mNormal;   // unit (b - a) x (c - a); its winding is not fixed
        KxVector3 mClosest;  // the origin's projection onto the plane
        f32 mDist = 0.0f;    // plane offset: n.X + mDist = 0 on the plane
        f32 mDistSq = 0.0f;
        Face* mpAdjFace[3] = {nullptr, nullptr, nullptr};
        u16 mIndex[3] = {0, 0, 0};
        u8 mAdjEdge[3] = {0, 0, 0};
        u8 mObsolete = 0;
        bool mFacesAway = false;  // the normal points away from the origin
    };
    struct HorizonEdge {
        Face* mpFace;
        u8 mEdge;
    };

    explicit KxCollisionEpa(f32 tolerance) : mTolerance(tolerance) {}
    ~KxCollisionEpa() { releaseBlocks(); }
    KxCollisionEpa(const KxCollisionEpa&) = delete;
    KxCollisionEpa& operator=(const KxCollisionEpa&) = delete;

    // A face of vertices a, b, c appended to the active list; null when it
    // has no area or no face is left.
    Face* addFace(u32 a, u32 b, u32 c);
    // d and the origin strictly on the same side of the plane a, b, c.
    static bool isOnOriginSide(const KxVector3& a, const KxVector3& b, const KxVector3& c, const KxVector3& d);
    // The tetrahedron strictly encloses the origin.
    static bool containsOrigin(const KxVector3& p0, const KxVector3& p1, const KxVector3& p2, const KxVector3& p3);
    // From face's neighbour across edge, marks the faces p sees (a point on
    // a plane sees it) and appends the horizon edges to mHorizon, as one loop
    // when run from the three edges of the replaced face in order.
    void findHorizon(Face* face, u32 edge, const KxVector3& p);

    // The pair's support along d appended as the next vertex (no capacity
    // check: only buildPolytope calls it, on an empty context).
    template <class Pair>
    KxVector3 addSupportVertex(Pair& pair, const KxVector3& d);
    // The starting tetrahedron around the origin from a simplex of two to
    // four vertices, with its four faces linked; false when there is none.
    template <class Pair>
    bool buildPolytope(Pair& pair, const KxCollisionGjk::Simplex& simplex);
    // The whole query; both records are required and written only on true.
    // A's normal points out of the face the polytope stopped at (from A
    // toward B); both separations are -|pB - pA|.
    template <class Pair>
    bool computePenetration(Pair& pair, const KxCollisionGjk::Simplex& simplex, KxContact* contactA,
                            KxContact* contactB);

    // The entries of the shape-object and cylinder queries, by their own names.
    template <class Pair>
    bool initPolytope(Pair& pair, const KxCollisionGjk& gjk) {
        return buildPolytope(pair, gjk.mSimplex);
    }
    template <class Pair>
    bool solve(Pair& pair, const KxCollisionGjk& gjk, KxContact* contactA, KxContact* contactB) {
        return computePenetration(pair, gjk.mSimplex, contactA, contactB);
    }
    template <class Pair>
    KxVector3 addSupportPoint(Pair& pair, const KxVector3& d) {
        return addSupportVertex(pair, d);
    }
    template <class Pair>
    bool buildInitialPolytope(Pair& pair, const KxCollisionGjk::Simplex& simplex) {
        return buildPolytope(pair, simplex);
    }
    template <class Pair>
    bool solveCylinders(Pair& pair, const KxCollisionGjk::Simplex& simplex, KxContact* contactA,
                        KxContact* contactB) {
        return computePenetration(pair, simplex, contactA, contactB);
    }

    // The limit and capacity exits of every polytope query in the process.
    static KxSolverExitCounter& exitCounter();

    KxVector3* mpVertex = nullptr;    // 128 Minkowski points
    KxVector3* mpSupportA = nullptr;  // A's support point of each vertex
    KxVector3* mpSupportB = nullptr;
    u16 mVertexNum = 0;
    Face* mpFacePool = nullptr;
    u32 mFacePoolUsed = 0;
    Face* mpActiveFace[FACE_CAPACITY] = {};
    u16 mActiveFaceNum = 0;
    Face* mpFreeFace[FACE_CAPACITY] = {};
    u32 mFreeFaceNum = 0;
    HorizonEdge mHorizon[HORIZON_CAPACITY] = {};
    u32 mHorizonNum = 0;
    f32 mTolerance = 0.001f;
    bool mOutOfRoom = false;  // a capacity ran out in this query
    KxSolverEnd mEnd = KxSolverEnd::None;

private:
    bool allocateBlocks();
    void releaseBlocks();
    void appendVertex(const KxVector3& w, const KxVector3& supportA, const KxVector3& supportB);
    void copySimplexVertex(const KxCollisionGjk::Simplex& simplex, u32 index);
    // The four faces of vertices 0-3 and their links; false on a flat one.
    bool makeTetrahedron();
    void releaseFace(Face* face);
    // The nearest live face (moving obsolete ones to the free list); null when none.
    Face* selectNearest(u32& slot);
    // Takes the selected face out, adds p and rebuilds the faces p sees.
    // KxSolverEnd::None to go on, else why the expansion stopped.
    KxSolverEnd expand(u32 slot, const KxVector3& p, const KxVector3& supportA, const KxVector3& supportB);
    // The contact from a copy of the selected face.
    bool writeResult(const Face& face, KxContact* contactA, KxContact* contactB);
    void finish(KxSolverEnd end);
    static bool isFinite(const KxVector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

static_assert(sizeof(KxCollisionEpa::Face) == 80, "the face pool is one block of 128 x 80 bytes");

template <class Pair>
KxVector3 KxCollisionEpa::addSupportVertex(Pair& pair, const KxVector3& d) {
    KxVector3 w;
    pair.getSupport(w, d);
    appendVertex(w, pair.mSupportA, pair.mSupportB);
    return w;
}

template <class Pair>
bool KxCollisionEpa::buildPolytope(Pair& pair, const KxCollisionGjk::Simplex& simplex) {
    const KxVector3* w = simplex.mVertex;
    switch (simplex.mCount) {
        case 2: {
            const KxVector3 d = (w[1] - w[0]).normalized();
            const f32 ax = std::fabs(d.x);
            const f32 ay = std::fabs(d.y);
            const f32 az = std::fabs(d.z);
            KxVector3 axis{0.0f, 0.0f, 1.0f, 0.0f};
            if (ax < ay && ax < az) {
                axis = {1.0f, 0.0f, 0.0f, 0.0f};
            } else if (ay <= ax && ay < az) {
                axis = {0.0f, 1.0f, 0.0f, 0.0f};
            }
            // A third of a turn about d: quaternion (d sin 60, cos 60).
            const KxVector3 q = d * 0.866025448f;
            const f32 qw = 0.49999997f;
            auto turn = [&](const KxVector3& v) {
                const KxVector3 t = q.cross(v) * 2.0f;
                return v + t * qw + q.cross(t);
            };
            const KxVector3 u0 = d.cross(axis);
            const KxVector3 u1 = turn(u0);
            addSupportVertex(pair, u0);
            addSupportVertex(pair, u1);
            addSupportVertex(pair, turn(u1));
            const KxVector3* v = mpVertex;
            if (containsOrigin(v[0], v[1], v[2], w[0])) {
                copySimplexVertex(simplex, 0);
            } else if (containsOrigin(v[0], v[1], v[2], w[1])) {
                copySimplexVertex(simplex, 1);
            } else {
                return false;
            }
            break;
        }
        case 3: {
            for (u32 i = 0; i < 3; ++i) {
                copySimplexVertex(simplex, i);
            }
            KxVector3 n = (w[1] - w[0]).cross(w[2] - w[0]).normalized();
            if (n.dot(w[0]) >= 0.0f) {
                n = -n;
            }
            KxVector3 p;
            pair.getSupport(p, n);
            if (!containsOrigin(w[0], w[1], w[2], p)) {
                return false;
            }
            appendVertex(p, pair.mSupportA, pair.mSupportB);
            break;
        }
        case 4:
            for (u32 i = 0; i < 4; ++i) {
                copySimplexVertex(simplex, i);
            }
            if (!containsOrigin(w[0], w[1], w[2], w[3])) {
                return false;
            }
            break;
        default:
            return false;
    }
    return makeTetrahedron();
}

template <class Pair>
bool KxCollisionEpa::computePenetration(Pair& pair, const KxCollisionGjk::Simplex& simplex, KxContact* contactA,
                                        KxContact* contactB) {
    if (!allocateBlocks()) {
        finish(KxSolverEnd::Capacity);
        return false;
    }
    if (!buildPolytope(pair, simplex)) {
        finish(KxSolverEnd::Degenerate);
        return false;
    }
    for (u32 i = 0; i < 4; ++i) {
        if (!isFinite(mpVertex[i])) {
            finish(KxSolverEnd::NonFinite);
            return false;
        }
    }
    KxVector3 previous{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    Face kept;
    bool haveKept = false;
    KxSolverEnd end = KxSolverEnd::Limit;
    for (u32 pass = 0; pass < PASS_LIMIT; ++pass) {
        u32 slot = 0;
        const Face* nearest = selectNearest(slot);
        if (nearest == nullptr) {
            end = KxSolverEnd::Degenerate;
            break;
        }
        kept = *nearest;
        haveKept = true;
        const KxVector3 dir = kept.mDist <= 0.0f ? kept.mNormal : -kept.mNormal;
        KxVector3 p;
        pair.getSupport(p, dir);
        if (!isFinite(p)) {
            finish(KxSolverEnd::NonFinite);
            return false;
        }
        const KxVector3 step = p - previous;
        if (std::fabs(step.x) <= KX_NORMALIZE_EPSILON && std::fabs(step.y) <= KX_NORMALIZE_EPSILON &&
            std::fabs(step.z) <= KX_NORMALIZE_EPSILON) {
            end = KxSolverEnd::Converged;
            break;
        }
        previous = p;
        if (p.dot(dir) - kept.mClosest.length() < mTolerance) {
            end = KxSolverEnd::Converged;
            break;
        }
        end = expand(slot, p, pair.mSupportA, pair.mSupportB);
        if (end != KxSolverEnd::None) {
            break;
        }
        end = KxSolverEnd::Limit;
    }
    finish(end);
    return haveKept && writeResult(kept, contactA, contactB);
}
