#include "geometry/contact/KxCollisionEpa.h"

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"

namespace {

constexpr u64 kVertexBlockSize = 3 * KxCollisionEpa::VERTEX_CAPACITY * sizeof(KxVector3);
constexpr u64 kFaceBlockSize = KxCollisionEpa::FACE_CAPACITY * sizeof(KxCollisionEpa::Face);

KxAllocator* collisionAllocator() {
    return kxAllocatorSlots[KX_SLOT_COLLISION];
}

// The links of the starting tetrahedron: face, edge, neighbour, its edge.
constexpr u8 kTetrahedronLinks[6][4] = {
    {0, 0, 1, 2}, {0, 1, 3, 2}, {0, 2, 2, 0}, {1, 0, 2, 2}, {1, 1, 3, 0}, {2, 1, 3, 1},
};

void link(KxCollisionEpa::Face* f, u32 e, KxCollisionEpa::Face* g, u32 h) {
    f->mpAdjFace[e] = g;
    f->mAdjEdge[e] = static_cast<u8>(h);
    g->mpAdjFace[h] = f;
    g->mAdjEdge[h] = static_cast<u8>(e);
}

}  // namespace

KxSolverExitCounter& KxCollisionEpa::exitCounter() {
    static KxSolverExitCounter counter;
    return counter;
}

void KxCollisionEpa::finish(KxSolverEnd end) {
    mEnd = end;
    exitCounter().note(end);
}

bool KxCollisionEpa::allocateBlocks() {
    KxAllocator* allocator = collisionAllocator();
    if (allocator == nullptr) {
        return false;
    }
    if (mpVertex == nullptr) {
        mpVertex = static_cast<KxVector3*>(allocator->alloc(kVertexBlockSize, 16));
        if (mpVertex == nullptr) {
            return false;
        }
        mpSupportA = mpVertex + VERTEX_CAPACITY;
        mpSupportB = mpSupportA + VERTEX_CAPACITY;
    }
    if (mpFacePool == nullptr) {
        mpFacePool = static_cast<Face*>(allocator->alloc(kFaceBlockSize, 16));
        if (mpFacePool == nullptr) {
            releaseBlocks();
            return false;
        }
    }
    return true;
}

void KxCollisionEpa::releaseBlocks() {
    KxAllocator* allocator = collisionAllocator();
    if (allocator != nullptr && mpVertex != nullptr) {
        allocator->free(mpVertex);
    }
    if (allocator != nullptr && mpFacePool != nullptr) {
        allocator->free(mpFacePool);
    }
    mpVertex = mpSupportA = mpSupportB = nullptr;
    mpFacePool = nullptr;
}

void KxCollisionEpa::appendVertex(const KxVector3& w, const KxVector3& supportA, const KxVector3& supportB) {
    mpVertex[mVertexNum] = kxClearW(w);
    mpSupportA[mVertexNum] = kxClearW(supportA);
    mpSupportB[mVertexNum] = kxClearW(supportB);
    ++mVertexNum;
}

void KxCollisionEpa::copySimplexVertex(const KxCollisionGjk::Simplex& simplex, u32 index) {
    appendVertex(simplex.mVertex[index], simplex.mSupportA[index], simplex.mSupportB[index]);
}

KxCollisionEpa::Face* KxCollisionEpa::addFace(u32 a, u32 b, u32 c) {
    const KxVector3& va = mpVertex[a];
    const KxVector3 n = (mpVertex[b] - va).cross(mpVertex[c] - va).normalized();
    if (n.dot(n) < KX_GEOM_EPSILON) {
        return nullptr;
    }
    Face* face = nullptr;
    if (mFacePoolUsed < FACE_CAPACITY) {
        face = &mpFacePool[mFacePoolUsed++];
    } else if (mFreeFaceNum > 0) {
        face = mpFreeFace[--mFreeFaceNum];
    }
    if (face == nullptr || mActiveFaceNum >= FACE_CAPACITY) {
        mOutOfRoom = true;
        return nullptr;
    }
    const f32 along = va.dot(n);
    *face = Face{};
    face->mNormal = n;
    face->mDist = -along;
    face->mClosest = n * along;
    face->mDistSq = along * along;
    face->mIndex[0] = static_cast<u16>(a);
    face->mIndex[1] = static_cast<u16>(b);
    face->mIndex[2] = static_cast<u16>(c);
    face->mFacesAway = face->mDist < 0.0f;
    mpActiveFace[mActiveFaceNum++] = face;
    return face;
}

bool KxCollisionEpa::isOnOriginSide(const KxVector3& a, const KxVector3& b, const KxVector3& c, const KxVector3& d) {
    const KxVector3 n = (b - a).cross(c - a).normalized();
    return n.dot(d - a) * n.dot(-a) > 0.0f;
}

bool KxCollisionEpa::containsOrigin(const KxVector3& p0, const KxVector3& p1, const KxVector3& p2,
                                    const KxVector3& p3) {
    return isOnOriginSide(p0, p1, p2, p3) && isOnOriginSide(p0, p2, p3, p1) && isOnOriginSide(p0, p3, p1, p2) &&
           isOnOriginSide(p1, p3, p2, p0);
}

void KxCollisionEpa::findHorizon(Face* face, u32 edge, const KxVector3& p) {
    HorizonEdge stack[HORIZON_CAPACITY];
    u32 depth = 0;
    stack[depth++] = {face->mpAdjFace[edge], face->mAdjEdge[edge]};
    while (depth > 0) {
        const HorizonEdge top = stack[--depth];
        Face* g = top.mpFace;
        if (g == nullptr || g->mObsolete != 0) {
            continue;
        }
        const f32 s = g->mNormal.dot(p) + g->mDist;
        const bool visible = g->mFacesAway ? s >= 0.0f : s <= 0.0f;
        if (!visible) {
            if (mHorizonNum >= HORIZON_CAPACITY) {
                mOutOfRoom = true;
                return;
            }
            mHorizon[mHorizonNum++] = top;
            continue;
        }
        if (depth + 2 > HORIZON_CAPACITY) {
            mOutOfRoom = true;
            return;
        }
        g->mObsolete = 1;
        const u32 f = top.mEdge;
        const u32 later = (f + 2) % 3;
        const u32 first = (f + 1) % 3;
        stack[depth++] = {g->mpAdjFace[later], g->mAdjEdge[later]};
        stack[depth++] = {g->mpAdjFace[first], g->mAdjEdge[first]};
    }
}

bool KxCollisionEpa::makeTetrahedron() {
    Face* faces[4] = {addFace(0, 1, 2), addFace(0, 3, 1), addFace(0, 2, 3), addFace(1, 3, 2)};
    for (Face* face : faces) {
        if (face == nullptr) {
            return false;
        }
    }
    for (const auto& l : kTetrahedronLinks) {
        link(faces[l[0]], l[1], faces[l[2]], l[3]);
    }
    return true;
}

void KxCollisionEpa::releaseFace(Face* face) {
    // Every face is released at most once, so the list cannot overflow; the
    // check keeps that an invariant rather than a hope.
    if (mFreeFaceNum < FACE_CAPACITY) {
        mpFreeFace[mFreeFaceNum++] = face;
    }
}

KxCollisionEpa::Face* KxCollisionEpa::selectNearest(u32& slot) {
    Face* best = nullptr;
    u32 i = 0;
    while (i < mActiveFaceNum) {
        Face* face = mpActiveFace[i];
        if (face->mObsolete != 0) {
            releaseFace(face);
            mpActiveFace[i] = mpActiveFace[--mActiveFaceNum];
            continue;
        }
        if (best == nullptr || face->mDistSq < best->mDistSq) {
            best = face;
            slot = i;
        }
        ++i;
    }
    return best;
}

KxSolverEnd KxCollisionEpa::expand(u32 slot, const KxVector3& p, const KxVector3& supportA,
                                   const KxVector3& supportB) {
    Face* selected = mpActiveFace[slot];
    mpActiveFace[slot] = mpActiveFace[--mActiveFaceNum];
    selected->mObsolete = 1;
    releaseFace(selected);
    if (mVertexNum >= VERTEX_CAPACITY) {
        return KxSolverEnd::Capacity;
    }
    const u32 m = mVertexNum;
    appendVertex(p, supportA, supportB);
    mHorizonNum = 0;
    for (u32 e = 0; e < 3 && !mOutOfRoom; ++e) {
        findHorizon(selected, e, p);
    }
    if (mOutOfRoom) {
        return KxSolverEnd::Capacity;
    }
    if (mHorizonNum == 0) {
        return KxSolverEnd::Degenerate;
    }
    Face* first = nullptr;
    Face* previous = nullptr;
    for (u32 i = 0; i < mHorizonNum; ++i) {
        const HorizonEdge& h = mHorizon[i];
        Face* n = addFace(h.mpFace->mIndex[(h.mEdge + 1) % 3], h.mpFace->mIndex[h.mEdge], m);
        if (n == nullptr) {
            return mOutOfRoom ? KxSolverEnd::Capacity : KxSolverEnd::Degenerate;
        }
        link(h.mpFace, h.mEdge, n, 0);
        if (previous != nullptr) {
            link(n, 2, previous, 1);
        } else {
            first = n;
        }
        previous = n;
    }
    link(previous, 1, first, 2);
    return mActiveFaceNum == 0 ? KxSolverEnd::Degenerate : KxSolverEnd::None;
}

bool KxCollisionEpa::writeResult(const Face& face, KxContact* contactA, KxContact* contactB) {
    const u32 ia = face.mIndex[0];
    const u32 ib = face.mIndex[1];
    const u32 ic = face.mIndex[2];
    const KxVector3& a = mpVertex[ia];
    const KxVector3 e1 = mpVertex[ib] - a;
    const KxVector3 e2 = mpVertex[ic] - a;
    const KxVector3& n = face.mNormal;
    const f32 den1 = n.cross(e2).dot(e1);
    const f32 den2 = n.cross(e1).dot(e2);
    if (std::fabs(den1) < KX_GEOM_EPSILON || std::fabs(den2) < KX_GEOM_EPSILON) {
        mEnd = KxSolverEnd::Degenerate;
        return false;
    }
    const KxVector3 offset = face.mClosest - a;
    const f32 s = n.cross(e2).dot(offset) / den1;
    const f32 t = n.cross(e1).dot(offset) / den2;
    auto interpolate = [&](const KxVector3* points) {
        return points[ia] + (points[ib] - points[ia]) * s + (points[ic] - points[ia]) * t;
    };
    const KxVector3 pointA = interpolate(mpSupportA);
    const KxVector3 pointB = interpolate(mpSupportB);
    const KxVector3 d = pointB - pointA;
    const f32 length = d.length();
    // Within the margin pB - pA points from A to B; A's normal always
    // leaves through the face, toward B.
    const KxVector3 outward = face.mDist <= 0.0f ? n : -n;
    KxVector3 normalA = -d.normalized();
    if (normalA.dot(outward) < 0.0f) {
        normalA = -normalA;
    }
    kxSetContact(contactA, pointA, normalA, -length, true);
    kxSetContact(contactB, pointB, -normalA, -length, true);
    return true;
}
