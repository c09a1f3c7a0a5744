// The draw context's camera: the view constants and frustum planes it
// writes, the occluder set it selects, the getters, the projection to the
// screen, the frustum culls and the occluder tests.
#include <cmath>
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "render/camera/sOccluder.h"
#include "render/device/cDraw.h"

namespace {

using Matrix = f32[16];

constexpr f32 kLog2E = 1.442695f;
constexpr f32 kSmallestW = 1.1920929e-7f;

void multiply(const f32* a, const f32* b, f32* out) {
    KxMatrix44 left, right;
    std::memcpy(left.m, a, sizeof(Matrix));
    std::memcpy(right.m, b, sizeof(Matrix));
    const KxMatrix44 product = left * right;
    std::memcpy(out, product.m, sizeof(Matrix));
}

void identity(f32* out) {
    std::memset(out, 0, sizeof(Matrix));
    out[0] = out[5] = out[10] = out[15] = 1.0f;
}

// The cofactor inverse; the identity when the determinant is 0.
void inverse(const f32* m, f32* out) {
    f32 c[16];
    c[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] -
           m[13] * m[7] * m[10];
    c[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] +
           m[12] * m[7] * m[10];
    c[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] -
           m[12] * m[7] * m[9];
    c[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] +
            m[12] * m[6] * m[9];
    c[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] +
           m[13] * m[3] * m[10];
    c[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] -
           m[12] * m[3] * m[10];
    c[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] +
           m[12] * m[3] * m[9];
    c[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] -
            m[12] * m[2] * m[9];
    c[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] -
           m[13] * m[3] * m[6];
    c[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] +
           m[12] * m[3] * m[6];
    c[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] -
            m[12] * m[3] * m[5];
    c[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] +
            m[12] * m[2] * m[5];
    c[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] +
           m[9] * m[3] * m[6];
    c[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] -
           m[8] * m[3] * m[6];
    c[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] +
            m[8] * m[3] * m[5];
    c[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
            m[8] * m[2] * m[5];
    const f32 determinant = m[0] * c[0] + m[1] * c[4] + m[2] * c[8] + m[3] * c[12];
    if (determinant == 0.0f) {
        identity(out);
        return;
    }
    for (u32 i = 0; i < 16; ++i) out[i] = c[i] / determinant;
}

// Rotation transposed, translation -(t x R^T).
void rigidInverse(const f32* view, f32* out) {
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c) out[r * 4 + c] = view[c * 4 + r];
        out[r * 4 + 3] = 0.0f;
    }
    for (u32 j = 0; j < 3; ++j) {
        out[12 + j] = -(view[12] * view[j * 4] + view[13] * view[j * 4 + 1] + view[14] * view[j * 4 + 2]);
    }
    out[15] = 1.0f;
}

void writePlanes(const f32* m, f32* planes) {
    static constexpr s32 kSigns[6][2] = {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 0}};
    for (u32 p = 0; p < 6; ++p) {
        const u32 column = u32(kSigns[p][0]);
        const f32 sign = f32(kSigns[p][1]);
        const bool alone = p == 5;
        f32* plane = planes + 4 * p;
        for (u32 row = 0; row < 4; ++row) {
            plane[row] = alone ? m[row * 4 + 2] : m[row * 4 + 3] + sign * m[row * 4 + column];
        }
        const f32 length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length > 0.0f) {
            for (u32 i = 0; i < 4; ++i) plane[i] /= length;
        }
    }
}

// One frustum test: s the signed distance of the centre, r the reach.
template <class Test>
s32 cullPlanes(const f32* planes, s32 mask, Test test) {
    s32 result = mask;
    for (u32 i = 0; i < 6; ++i) {
        if ((mask & (1 << i)) != 0) continue;
        const s32 verdict = test(planes + 4 * i);
        if (verdict < 0) return -1;
        if (verdict > 0) result |= 1 << i;
    }
    return result;
}

f32 dot3(const f32* a, const f32* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

const cDraw::ViewConstants kNoView = {};
const f32 kNoPlanes[24] = {};

// FNV-1a over the bytes of the view, the projection and the viewport; never
// 0, which stands for "no camera".
u64 viewKeyOf(const f32 (&view)[16], const f32 (&projection)[16], const cDraw::Rect& viewport) {
    u64 hash = 0xCBF29CE484222325ull;
    const auto add = [&hash](const void* data, size_t bytes) {
        const u8* p = static_cast<const u8*>(data);
        for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 0x100000001B3ull;
    };
    add(view, sizeof(view));
    add(projection, sizeof(projection));
    add(&viewport, sizeof(viewport));
    return hash != 0 ? hash : 1;
}

}  // namespace

u32 cDraw::setCamera(const f32 (&view)[16], const f32 (&projection)[16], const Rect& viewport, f32 targetDistance) {
    Matrix viewProjection, inverseViewProjection, inverseView, inverseProjection;
    multiply(view, projection, viewProjection);
    inverse(viewProjection, inverseViewProjection);
    rigidInverse(view, inverseView);
    inverse(projection, inverseProjection);
    setViewport(viewport);
    const f32 nearClip = projection[14] / projection[10];
    const f32 far = projection[14] / (projection[10] + 1.0f);
    const f32 logDepth = std::log((far > 1.0f ? far : 1.0f) + 1.0f) * kLog2E;

    u32& raster = mState.mFixed.mRasterWord;
    const bool mirrored = projection[10] < 0.0f;
    if (((raster & RASTER_MIRRORED) != 0) != mirrored) {
        raster ^= RASTER_MIRRORED;
        markFixedChanged();
    }
    if ((raster & 0x1000) != 0) {
        raster &= ~0xF000u;
        markFixedChanged();
    }

    f32* planes = newBlock(SLOT_FRUSTUM, 24, true);
    if (planes != nullptr) writePlanes(viewProjection, planes);
    pointSlotAt(SLOT_FRUSTUM, planes);

    ViewConstants* constants = reinterpret_cast<ViewConstants*>(newBlock(SLOT_VIEW, 108, true));
    if (constants != nullptr) {
        std::memcpy(constants->mViewProjection, viewProjection, sizeof(Matrix));
        std::memcpy(constants->mPosition, inverseView + 12, 3 * sizeof(f32));
        constants->mNearClip = nearClip;
        constants->mDirection[0] = -view[2];
        constants->mDirection[1] = -view[6];
        constants->mDirection[2] = -view[10];
        constants->mTargetDistance = targetDistance;
        constants->mLogDepth = logDepth;
        constants->mInverseLogDepth = 1.0f / logDepth;
        std::memcpy(constants->mView, view, sizeof(Matrix));
        std::memcpy(constants->mInverseView, inverseView, sizeof(Matrix));
        std::memcpy(constants->mProjection, projection, sizeof(Matrix));
        std::memcpy(constants->mInverseProjection, inverseProjection, sizeof(Matrix));
        std::memcpy(constants->mInverseViewProjection, inverseViewProjection, sizeof(Matrix));
    }
    pointSlotAt(SLOT_VIEW, constants);

    u32 result = 0;
    if ((mState.mContextFlags & CTX_SELECT_OCCLUDERS) != 0) result = selectOccluders(viewProjection, inverseViewProjection);
    std::memcpy(mState.mCameraPosition, inverseView + 12, sizeof(mState.mCameraPosition));
    mState.mViewKey = viewKeyOf(view, projection, viewport);
    return result;
}

u32 cDraw::selectOccluders(const f32* viewProjection, const f32* inverseViewProjection) {
    mState.mContextFlags &= ~CTX_OCCLUDER_SET;
    if ((occluderPassMask() & mState.mPassMask) == 0) return mState.mPassMask;
    const u32 set = requestOccluderSet(viewProjection, inverseViewProjection);
    // A set that does not fit the 7 bits would cull with another camera's
    // occluders: no occluders instead.
    if (set > CTX_OCCLUDER_SET) return 0;
    mState.mContextFlags |= set;
    return set;
}

// ---- The occluder system's side ----

u32 cDraw::occluderPassMask() {
    const sOccluder* occluders = sOccluder::getInstance();
    return occluders != nullptr && occluders->mUseOccluder ? occluders->mDrawMode : 0;
}

u32 cDraw::requestOccluderSet(const f32* viewProjection, const f32* inverseViewProjection) {
    sOccluder* occluders = sOccluder::getInstance();
    if (occluders == nullptr) return 0;
    KxMatrix44 matrix;
    KxMatrix44 inverse;
    std::memcpy(matrix.m, viewProjection, sizeof(matrix.m));
    std::memcpy(inverse.m, inverseViewProjection, sizeof(inverse.m));
    return occluders->getOccluderSet(matrix, inverse);
}

const f32* cDraw::occluderSetPlanes(u32 set, u32& planeCount) {
    planeCount = 0;
    const sOccluder* occluders = sOccluder::getInstance();
    if (occluders == nullptr || !occluders->mUseOccluder) return nullptr;
    u32 first = 0;
    u32 end = 0;
    occluders->getSetRange(set, first, end);
    if (end == first) return nullptr;
    planeCount = end - first;
    return &occluders->getPlanes()[first].x;
}

// ---- Getters ----

const cDraw::ViewConstants* cDraw::viewBlock() const {
    const void* block = getSlot(SLOT_VIEW).mpValue;
    return block != nullptr ? static_cast<const ViewConstants*>(block) : &kNoView;
}

const f32* cDraw::getViewProjectionMatrix() const { return viewBlock()->mViewProjection; }
KxVector4 cDraw::getCameraPosition() const {
    const ViewConstants* v = viewBlock();
    return KxVector4{v->mPosition[0], v->mPosition[1], v->mPosition[2], v->mNearClip};
}
f32 cDraw::getNearClip() const { return viewBlock()->mNearClip; }
KxVector4 cDraw::getCameraDirection() const {
    const ViewConstants* v = viewBlock();
    return KxVector4{v->mDirection[0], v->mDirection[1], v->mDirection[2], v->mTargetDistance};
}
f32 cDraw::getTargetDistance() const { return viewBlock()->mTargetDistance; }
const f32* cDraw::getViewMatrix() const { return viewBlock()->mView; }
const f32* cDraw::getInverseViewMatrix() const { return viewBlock()->mInverseView; }
const f32* cDraw::getProjectionMatrix() const { return viewBlock()->mProjection; }
const f32* cDraw::getInverseProjectionMatrix() const { return viewBlock()->mInverseProjection; }
const f32* cDraw::getInverseViewProjectionMatrix() const { return viewBlock()->mInverseViewProjection; }
const f32* cDraw::getFrustumPlanes() const {
    const void* block = getSlot(SLOT_FRUSTUM).mpValue;
    return block != nullptr ? static_cast<const f32*>(block) : kNoPlanes;
}

void cDraw::projectToScreen(KxVector4& out, const KxVector3& point) const {
    const f32* m = getViewProjectionMatrix();
    f32 clip[4];
    for (u32 j = 0; j < 4; ++j) clip[j] = point.x * m[j] + point.y * m[4 + j] + point.z * m[8 + j] + m[12 + j];
    f32 w = clip[3];
    if (!(w >= kSmallestW)) w = kSmallestW;
    const s32* viewport = mState.mTargets.mViewports[0];
    out.x = f32(viewport[2] - viewport[0]) * (clip[0] / w + 1.0f) * 0.5f;
    out.y = f32(viewport[3] - viewport[1]) * (1.0f - clip[1] / w) * 0.5f;
    out.z = clip[2] / w;
    out.w = w;
}

// ---- Frustum culls ----

s32 cDraw::cullAabbMasked(const f32 (&box)[6], s32 mask) const {
    const f32 centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    const f32 extent[3] = {(box[3] - box[0]) / 2, (box[4] - box[1]) / 2, (box[5] - box[2]) / 2};
    return cullPlanes(getFrustumPlanes(), mask, [&](const f32* plane) {
        const f32 s = dot3(plane, centre) + plane[3];
        const f32 r = std::fabs(plane[0]) * extent[0] + std::fabs(plane[1]) * extent[1] + std::fabs(plane[2]) * extent[2];
        if (!(s + r >= 0.0f)) return -1;
        return s - r > 0.0f ? 1 : 0;
    });
}

s32 cDraw::cullObbMasked(const f32 (&box)[19], s32 mask) const {
    const f32* m = box;
    const f32* extent = box + 16;
    return cullPlanes(getFrustumPlanes(), mask, [&](const f32* plane) {
        const f32 length = std::sqrt(dot3(plane, plane));
        f32 l[4];
        for (u32 j = 0; j < 4; ++j) {
            l[j] = (plane[0] * m[j * 4] + plane[1] * m[j * 4 + 1] + plane[2] * m[j * 4 + 2] + plane[3] * m[j * 4 + 3]) * length;
        }
        const f32 s = l[3];
        const f32 r = std::fabs(l[0]) * extent[0] + std::fabs(l[1]) * extent[1] + std::fabs(l[2]) * extent[2];
        if (!(s + r >= 0.0f)) return -1;
        return s - r > 0.0f ? 1 : 0;
    });
}

s32 cDraw::cullSphereMasked(const f32 (&sphere)[4], s32 mask) const {
    return cullPlanes(getFrustumPlanes(), mask, [&](const f32* plane) {
        const f32 s = dot3(plane, sphere) + plane[3];
        const f32 r = sphere[3];
        if (s < -r) return -1;
        return s >= r ? 1 : 0;
    });
}

// ---- Occluder tests ----

template <class Hides>
bool cDraw::anyOccluderHides(Hides hides) const {
    u32 planeCount = 0;
    const f32* planes = occluderSetPlanes(getOccluderSet(), planeCount);
    if (planes == nullptr) return false;
    for (u32 first = 0; first + 5 <= planeCount; first += 5) {
        bool hidden = true;
        for (u32 p = 0; hidden && p < 5; ++p) hidden = hides(planes + 4 * (first + p));
        if (hidden) return true;
    }
    return false;
}

bool cDraw::isOccludedAabb(const f32 (&box)[6]) const {
    const f32 centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    const f32 extent[3] = {(box[3] - box[0]) / 2, (box[4] - box[1]) / 2, (box[5] - box[2]) / 2};
    return anyOccluderHides([&](const f32* plane) {
        const f32 reach = std::fabs(plane[0] * extent[0]) + std::fabs(plane[1] * extent[1]) + std::fabs(plane[2] * extent[2]);
        return dot3(plane, centre) + reach <= plane[3];
    });
}

bool cDraw::isOccludedObb(const f32 (&box)[15]) const {
    const f32* centre = box + 9;
    const f32* extent = box + 12;
    return anyOccluderHides([&](const f32* plane) {
        const f32 reach = std::fabs(extent[0] * dot3(plane, box)) + std::fabs(extent[1] * dot3(plane, box + 3)) +
                          std::fabs(extent[2] * dot3(plane, box + 6));
        return dot3(plane, centre) + reach <= plane[3];
    });
}

bool cDraw::isOccludedSphere(const f32 (&sphere)[4]) const {
    return anyOccluderHides([&](const f32* plane) { return dot3(plane, sphere) + sphere[3] <= plane[3]; });
}
