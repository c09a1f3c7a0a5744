#include "model/units/uAdhesion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

KX_DEFINE_CLASS(uAdhesion, cUnit, 0);

namespace {

KxAllocator* adhesionAllocator() { return kxAllocatorOf(&uAdhesion::DTI); }

template <class T>
T* allocArray(u32 count) {
    KxAllocator* allocator = adhesionAllocator();
    return allocator != nullptr ? static_cast<T*>(allocator->alloc(u64(count) * sizeof(T), 16)) : nullptr;
}

template <class T>
void freeArray(T*& block) {
    if (KxAllocator* allocator = adhesionAllocator(); allocator != nullptr && block != nullptr) allocator->free(block);
    block = nullptr;
}

// Refills a free stack with every record in index order: the top is the last.
template <class T>
T** refill(T* records, T** stack, u32 count) {
    for (u32 i = 0; i < count; ++i) stack[i] = &records[i];
    return stack + count;
}

// (x, y, z, 1) x M as four values.
KxVector4 transform(const KxVector3& p, const KxMatrix44& m) {
    KxVector4 out;
    f32* o = &out.x;
    for (int c = 0; c < 4; ++c) o[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    return out;
}

// The world point of a projector position: (x, y, z, 1) x M^-1 over its fourth component.
KxVector3 unproject(const KxMatrix44& inverse, f32 x, f32 y, f32 z) {
    const KxVector4 h = transform(KxVector3{x, y, z, 0.0f}, inverse);
    const f32 w = h.w != 0.0f ? h.w : 1.0f;
    return KxVector3{h.x / w, h.y / w, h.z / w, 0.0f};
}

// Float to integer by truncation, saturated to the type's range (NaN gives 0).
template <class T>
T saturate(f32 value) {
    constexpr f32 low = f32(std::numeric_limits<T>::min());
    constexpr f32 high = f32(std::numeric_limits<T>::max());
    if (!(value == value)) return 0;
    return T(std::clamp(std::trunc(value), low, high));
}

// The pieces of one triangle against the projector's square, in the order
// the fan is built from: inside vertices, edge crossings, covered corners.
class SquareClip {
public:
    SquareClip(const KxMatrix44& projector, const KxMatrix44& inverse, const KxVector3 (&points)[3])
        : mInverse(inverse), mWorld(points) {
        for (u32 k = 0; k < 3; ++k) project(k, projector);
        if (mInside < 3) {
            for (u32 k = 0; k < 3; ++k) addCrossings(k, (k + 1) % 3);
            addCorners();
        }
    }
    u32 count() const { return mCount; }
    const KxVector3& operator[](u32 i) const { return mPoints[i]; }

private:
    void project(u32 k, const KxMatrix44& projector) {
        const KxVector4 h = transform(mWorld[k], projector);
        mX[k] = h.x / h.w;
        mY[k] = h.y / h.w;
        mZ[k] = h.z / h.w;
        if (std::fabs(mX[k]) <= 1.0f && std::fabs(mY[k]) <= 1.0f) {
            append(mWorld[k]);
            ++mInside;
            mX[k] = std::clamp(mX[k], -0.9999f, 0.9999f);
            mY[k] = std::clamp(mY[k], -0.9999f, 0.9999f);
        }
    }
    void addCrossings(u32 a, u32 b) {
        const f32 dX = mX[b] - mX[a];
        const f32 dY = mY[b] - mY[a];
        if (std::fabs(dX) > 0.0001f) {
            for (f32 line : {1.0f, -1.0f}) crossing(a, b, (line - mX[a]) / dX, mY[a], dY);
        }
        if (std::fabs(dY) > 0.0001f) {
            for (f32 line : {1.0f, -1.0f}) crossing(a, b, (line - mY[a]) / dY, mX[a], dX);
        }
    }
    void crossing(u32 a, u32 b, f32 t, f32 across, f32 dAcross) {
        if (t >= 0.0f && t <= 1.0f && std::fabs(across + t * dAcross) <= 1.0f) {
            append(mWorld[a] + t * (mWorld[b] - mWorld[a]));
        }
    }
    // A corner strictly inside the projected triangle, lifted onto its plane.
    void addCorners() {
        const KxVector3 v0{mX[0], mY[0], mZ[0], 0.0f};
        const KxVector3 plane = (KxVector3{mX[1], mY[1], mZ[1], 0.0f} - v0).cross(KxVector3{mX[2], mY[2], mZ[2], 0.0f} - v0);
        const f32 d = -plane.dot(v0);
        static constexpr f32 kCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (const auto& corner : kCorners) {
            const f32 cx = corner[0], cy = corner[1];
            f32 e[3];
            for (u32 i = 0; i < 3; ++i) {
                const u32 j = (i + 1) % 3;
                e[i] = (cy - mY[i]) * (mX[j] - mX[i]) - (cx - mX[i]) * (mY[j] - mY[i]);
            }
            // An edge-on triangle (C = 0) covers no corner.
            if (e[1] * e[0] > 0.0f && e[2] * e[0] > 0.0f && plane.z != 0.0f) {
                append(unproject(mInverse, cx, cy, -(plane.x * cx + plane.y * cy + d) / plane.z));
            }
        }
    }
    void append(const KxVector3& p) { mPoints[mCount++] = KxVector3{p.x, p.y, p.z, 0.0f}; }

    const KxMatrix44& mInverse;
    const KxVector3 (&mWorld)[3];
    f32 mX[3] = {}, mY[3] = {}, mZ[3] = {};
    u32 mInside = 0;
    KxVector3 mPoints[uAdhesion::CLIP_POINT_MAX];
    u32 mCount = 0;
};

// Orders points 1..n-1 around point 0: one score per pair to the one the
// other lies counter-clockwise of (seen from `normal`), then ascending
// scores by adjacent exchanges, equal scores keeping their order.
void orderFan(KxVector3* points, u32 n, const KxVector3& normal) {
    u32 score[uAdhesion::CLIP_POINT_MAX] = {};
    for (u32 a = 1; a < n; ++a) {
        for (u32 b = a + 1; b < n; ++b) {
            if ((points[a] - points[0]).cross(points[b] - points[0]).dot(normal) > 0.0f) {
                ++score[a];
            } else {
                ++score[b];
            }
        }
    }
    for (u32 pass = 1; pass < n; ++pass) {
        for (u32 i = 1; i + 1 < n; ++i) {
            if (score[i] > score[i + 1]) {
                std::swap(score[i], score[i + 1]);
                std::swap(points[i], points[i + 1]);
            }
        }
    }
}

uintptr_t handleOf(const uAdhesion::Polygon* polygon) { return reinterpret_cast<uintptr_t>(polygon->mpTextures[0]); }

}  // namespace

uAdhesion::uAdhesion() { setDrawMode(DRAW_MODE); }

uAdhesion::~uAdhesion() { freeBuffers(); }

void uAdhesion::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLightGroup", KX_PROP_TYPE_U32, &mLightGroup));
}

// ---- Pools ----

bool uAdhesion::allocBuffers(u32 polygons, u32 triangles) {
    freeBuffers();
    if (polygons > 0) {
        mpPolygons = allocArray<Polygon>(polygons);
        mpPolygonStack = allocArray<Polygon*>(polygons);
        if (mpPolygons == nullptr || mpPolygonStack == nullptr) {
            freeBuffers();
            return false;
        }
        std::memset(static_cast<void*>(mpPolygons), 0, u64(polygons) * sizeof(Polygon));
        mpPolygonTop = refill(mpPolygons, mpPolygonStack, polygons);
        mPolygonNum = polygons;
    }
    if (triangles > 0) {
        mpTriangles = allocArray<Triangle>(triangles);
        mpTriangleStack = allocArray<Triangle*>(triangles);
        if (mpTriangles == nullptr || mpTriangleStack == nullptr) {
            freeBuffers();
            return false;
        }
        mpTriangleTop = refill(mpTriangles, mpTriangleStack, triangles);
        mTriangleNum = triangles;
    }
    return true;
}

void uAdhesion::freeBuffers() {
    freeArray(mpPolygons);
    freeArray(mpPolygonStack);
    freeArray(mpTriangles);
    freeArray(mpTriangleStack);
    mpPolygonTop = nullptr;
    mpTriangleTop = nullptr;
    mpTriangleList = nullptr;
    mPolygonNum = 0;
    mTriangleNum = 0;
}

void uAdhesion::reset() {
    if (mpTriangles != nullptr) {
        mpTriangleTop = refill(mpTriangles, mpTriangleStack, mTriangleNum);
        mpTriangleList = nullptr;
    }
    if (mpPolygons != nullptr) mpPolygonTop = refill(mpPolygons, mpPolygonStack, mPolygonNum);
}

u32 uAdhesion::allocPolygon() {
    if (mpPolygonStack == nullptr || mpPolygonTop == mpPolygonStack) return NO_POLYGON;
    Polygon* p = *--mpPolygonTop;
    for (rTexture*& texture : p->mpTextures) texture = nullptr;
    p->mColor = 0xFFFFFFFF;
    const f32 rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(p->mUVRect, rect, sizeof(rect));
    const f32 third[3] = {0.0f, 0.0f, 5.0f};
    std::memcpy(p->mThirdParams, third, sizeof(third));
    p->mLightMask = 0xFFFFFFFF;
    p->mFlags &= ~(FLAG_HANDED | FLAG_NEGATE_TANGENT);
    p->mVertexByte = 0;
    p->mVertexWord = 256;
    p->mVertexValue = 0;
    p->mStateWord = STATE_DEFAULT;
    return u32(p - mpPolygons);
}

// ---- Polygon settings ----

void uAdhesion::setProjection(u32 index, const KxMatrix44& projector, const KxVector3&) {
    Polygon* p = polygon(index);
    if (p == nullptr) return;
    // Clip (x, y, z, w) to ((x + w) / 2, (w - y) / 2, z, w).
    KxMatrix44 square;
    square.m[0][0] = 0.5f;
    square.m[3][0] = 0.5f;
    square.m[1][1] = -0.5f;
    square.m[3][1] = 0.5f;
    square.m[2][2] = 1.0f;
    square.m[3][3] = 1.0f;
    p->mProjection = projector * square;
}

void uAdhesion::setTextures(u32 index, rTexture* texture0, rTexture* texture1, rTexture* texture2) {
    Polygon* p = polygon(index);
    if (p == nullptr) return;
    p->mpTextures[0] = texture0;
    p->mpTextures[1] = texture1;
    p->mpTextures[2] = texture2;
    p->mStateWord &= ~(STATE_SECOND_TEXTURE | STATE_RENDERER_BITS);
    if (texture1 != nullptr) p->mStateWord |= STATE_SECOND_TEXTURE;
}

void uAdhesion::setTangentFlags(u32 index, u32 handed, u32 negate) {
    Polygon* p = polygon(index);
    if (p == nullptr) return;
    p->mFlags = (p->mFlags & ~(FLAG_HANDED | FLAG_NEGATE_TANGENT)) | ((handed & 1) != 0 ? FLAG_HANDED : 0) |
                ((negate & 1) != 0 ? FLAG_NEGATE_TANGENT : 0);
}

void uAdhesion::setParams(u32 index, f32, u32, f32, f32 p2, f32 p3, f32 p4) {
    if (Polygon* p = polygon(index)) {
        p->mThirdParams[0] = p2;
        p->mThirdParams[1] = p3;
        p->mThirdParams[2] = p4;
    }
}

void uAdhesion::setColor(u32 index, u32 colour) {
    if (Polygon* p = polygon(index)) p->mColor = colour;
}

void uAdhesion::setUVRect(u32 index, const KxVector2& leftTop, const KxVector2& rightBottom) {
    if (Polygon* p = polygon(index)) {
        p->mUVRect[0] = leftTop.x;
        p->mUVRect[1] = leftTop.y;
        p->mUVRect[2] = rightBottom.x;
        p->mUVRect[3] = rightBottom.y;
    }
}

void uAdhesion::setStateKey(u32 index, u64 stateWord) {
    if (Polygon* p = polygon(index)) p->mStateWord = stateWord;
}

void uAdhesion::setVertexWord(u32 index, u16 word) {
    if (Polygon* p = polygon(index)) p->mVertexWord = word;
}

void uAdhesion::setVertexByte(u32 index, u8 value) {
    if (Polygon* p = polygon(index)) p->mVertexByte = value;
}

void uAdhesion::setVertexValue(u32 index, u32 value) {
    if (Polygon* p = polygon(index)) p->mVertexValue = value;
}

// ---- Triangles ----

bool uAdhesion::addTriangle(u32 index, const KxMatrix44& projector, const KxVector3& p0, const KxVector3& p1,
                            const KxVector3& p2, const KxVector3& normal, f32 offset) {
    Polygon* owner = polygon(index);
    if (owner == nullptr) return false;
    const KxMatrix44 inverse = kxInverseOrIdentity(projector);
    const KxVector3 tangent = (unproject(inverse, 1, 0, 0.5f) - unproject(inverse, 0, 0, 0.5f)).normalized();
    const KxVector3 corners[3] = {p0, p1, p2};
    const SquareClip clip(projector, inverse, corners);
    const u32 n = clip.count();
    if (getFreeTriangleNum() < n) return false;
    if (n < 3) return true;
    KxVector3 points[CLIP_POINT_MAX];
    for (u32 i = 0; i < n; ++i) points[i] = clip[i];
    orderFan(points, n, normal);
    const KxVector3 lift = normal * offset;
    for (u32 j = 1; j + 1 < n; ++j) {
        Triangle* t = popTriangle();
        if (t == nullptr) break;
        t->mpOwner = owner;
        insertTriangle(t);
        t->mVertex[0] = points[0] + lift;
        t->mVertex[1] = points[j] + lift;
        t->mVertex[2] = points[j + 1] + lift;
        t->mNormal = KxVector3{normal.x, normal.y, normal.z, 0.0f};
        t->mTangent = tangent;
    }
    return true;
}

uAdhesion::Triangle* uAdhesion::popTriangle() {
    if (mpTriangleTop == nullptr || mpTriangleTop == mpTriangleStack) return nullptr;
    return *--mpTriangleTop;
}

// Kept in ascending order of the owners' first texture; within that, next
// to the triangles of the same polygon, by pool position.
void uAdhesion::insertTriangle(Triangle* triangle) {
    const Polygon* owner = triangle->mpOwner;
    const uintptr_t handle = handleOf(owner);
    Triangle* reached = nullptr;
    for (Triangle* t = mpTriangleList; t != nullptr; t = t->mpNext) {
        const uintptr_t h = handleOf(t->mpOwner);
        if (h > handle) break;
        reached = t;
        if (h == handle) break;
    }
    if (reached == nullptr) {
        linkBefore(mpTriangleList, triangle);
        return;
    }
    Triangle* after = nullptr;
    for (Triangle* t = reached; t != nullptr; t = t->mpNext) {
        if (t->mpOwner > owner) break;
        after = t;
        if (t->mpOwner == owner) break;
    }
    if (after != nullptr) {
        linkAfter(after, triangle);
    } else {
        linkBefore(reached, triangle);
    }
}

void uAdhesion::linkAfter(Triangle* before, Triangle* triangle) {
    triangle->mpPrev = before;
    triangle->mpNext = before->mpNext;
    if (before->mpNext != nullptr) before->mpNext->mpPrev = triangle;
    before->mpNext = triangle;
}

// Before `after`, or at the head when `after` is the head or null.
void uAdhesion::linkBefore(Triangle* after, Triangle* triangle) {
    triangle->mpNext = after;
    triangle->mpPrev = after != nullptr ? after->mpPrev : nullptr;
    if (triangle->mpPrev != nullptr) {
        triangle->mpPrev->mpNext = triangle;
    } else {
        mpTriangleList = triangle;
    }
    if (after != nullptr) after->mpPrev = triangle;
}

KxVector3 uAdhesion::foldPoint(const KxVector3& planeNormal, f32 planeDistance, const KxVector3& sourceNormal,
                               const KxVector3& point) {
    const KxVector3 d = sourceNormal.normalized();
    const KxVector3 n = planeNormal.normalized();
    const f32 cosine = d.dot(n);
    if (cosine > 0.9999f || cosine < -0.9999f) return KxVector3{point.x, point.y, point.z, 0.0f};
    const KxVector3 across = d.cross(d.cross(n));
    const KxVector3 x = point + (-(n.dot(point) + planeDistance) / across.dot(n)) * across;
    // Rodrigues' rotation of P - X about the meeting line by the angle between the normals.
    const KxVector3 axis = d.cross(n).normalized();
    const KxVector3 v = point - x;
    const f32 sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
    const KxVector3 turned = v * cosine + axis.cross(v) * sine + axis * (axis.dot(v) * (1.0f - cosine));
    return x + turned;
}

// ---- Drawing ----

void uAdhesion::draw(cDraw& draw) {
    if (mpTriangleList != nullptr) drawTriangles(draw, FULL_FACTOR);
}

void uAdhesion::drawTriangles(cDraw& draw, u32 factor) {
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, BATCH_KIND, this) : nullptr;
    if (prim == nullptr) return;
    if (mExtra.mEnable) {
        if (auto* block = static_cast<u32*>(draw.allocCommand(32))) {
            std::memcpy(&block[0], &mExtra.mValue0, 4);
            std::memcpy(&block[1], &mExtra.mValue1, 4);
            block[2] = mExtra.mMode;
            std::memcpy(&block[3], mExtra.mWeights, 12);
            block[6] = block[7] = 0;
            prim->mpParams[6] = block;
            prim->markParamsChanged();
        }
    }
    // Bytes 24-30 stay zero until a polygon with a second texture is drawn.
    bool tangentsOn = false;
    for (const Triangle* t = mpTriangleList; t != nullptr; t = t->mpNext) drawTriangle(draw, *prim, *t, factor, tangentsOn);
}

bool uAdhesion::drawTriangle(cDraw& draw, cPrim& prim, const Triangle& triangle, u32 factor, bool& tangentsOn) {
    const Polygon& g = *triangle.mpOwner;
    if (auto* place = static_cast<u32*>(draw.allocCommand(16))) {
        std::memcpy(place, &triangle.mVertex[0], 12);
        place[3] = g.mLightMask & mLightGroup;
        prim.mpParams[0] = place;
        prim.markParamsChanged();
    }
    const u32 record = primitiveSelectRecord(prim, g.mpTextures[0], g.mpTextures[1], g.mpTextures[2]);
    if (g.mpTextures[2] != nullptr) {
        if (auto* third = static_cast<f32*>(draw.allocCommand(16))) {
            std::memcpy(third, g.mThirdParams, 12);
            third[3] = 0.0f;
            prim.mpParams[2] = third;
            prim.markParamsChanged();
        }
    }
    const u32 alpha = ((g.mColor >> 24) * factor / 256) & 0xFF;
    if (alpha == 0) return false;
    const bool patch = (g.mStateWord & STATE_PATCH_BITS) == STATE_PATCH_BITS;
    const u32 kind = patch ? KIND_PATCH : KIND_TRIANGLE;
    const u32 low = (u32(g.mStateWord) & 0x3C00FFE0u) | (record & 0x3FF) << 16 | kind;
    const u64 state = (g.mStateWord & 0xFFFFFFFF00000000ull) | low;
    s32 depth = primitiveDepthKey(prim, triangle.mVertex[0]);
    if (depth < 0) return false;
    depth = std::min(depth, 0x7FFE);
    u8* out = primitiveBufferAlloc(*prim.mpBuffer, 3 * sizeof(Vertex));
    if (out == nullptr) return false;
    tangentsOn = tangentsOn || g.mpTextures[1] != nullptr;
    const KxVector3 tangent = (g.mFlags & FLAG_NEGATE_TANGENT) != 0 ? -triangle.mTangent : triangle.mTangent;
    for (u32 k = 0; k < 3; ++k) {
        const KxVector3& p = triangle.mVertex[k];
        const KxVector4 h = transform(p, g.mProjection);
        Vertex v{};
        v.mPos[0] = p.x, v.mPos[1] = p.y, v.mPos[2] = p.z;
        v.mColor = (g.mColor & 0x00FFFFFF) | alpha << 24;
        v.mU = saturate<s16>((g.mUVRect[0] + (g.mUVRect[2] - g.mUVRect[0]) * (h.x / h.w)) * 4096.0f);
        v.mV = saturate<s16>((g.mUVRect[1] + (g.mUVRect[3] - g.mUVRect[1]) * (h.y / h.w)) * 4096.0f);
        v.mValue = u16(g.mVertexValue + 0x8000);
        v.mWord = g.mVertexWord;
        if (tangentsOn) {
            const f32 normal[3] = {triangle.mNormal.x, triangle.mNormal.y, triangle.mNormal.z};
            const f32 across[3] = {tangent.x, tangent.y, tangent.z};
            for (u32 c = 0; c < 3; ++c) {
                v.mNormal[c] = saturate<s8>(normal[c] * 127.5f);
                v.mTangent[c] = saturate<s8>(across[c] * 127.5f);
            }
            v.mHanded = (g.mFlags & FLAG_HANDED) != 0 ? 1 : 0;
        }
        v.mByte = s8(u8(g.mVertexByte - 128));
        std::memcpy(out + k * sizeof(Vertex), &v, sizeof(Vertex));
    }
    prim.mpBuffer->commit();
    return primitiveAddTag(prim, state, primitiveSortKey(prim, depth), out, 3, kind == KIND_TRIANGLE ? 4 : 3) == 0;
}
