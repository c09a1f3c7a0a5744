// Visibility of a model unit and of its primitives against the draw
// context's frustum and occluders. A cull result is the mask of the six
// planes the volume lies fully inside (63: inside all), or -1 when culled.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"
#include "render/device/cDraw.h"

namespace {

constexpr s32 ALL_PLANES = 63;

// The culling layout of an oriented box: the frame matrix, then the half extents.
void obbForCulling(const KxMatrix44& frame, const KxVector4& half, f32 (&out)[19]) {
    std::memcpy(out, frame.m, sizeof(frame.m));
    out[16] = half.x;
    out[17] = half.y;
    out[18] = half.z;
}

// The occluders' layout: three unit axes, the centre and the half extents
// scaled by the axes' lengths.
void obbForOcclusion(const KxMatrix44& frame, const KxVector4& half, f32 (&out)[15]) {
    const f32 extents[3] = {half.x, half.y, half.z};
    for (int row = 0; row < 3; ++row) {
        const f32* axis = frame.m[row];
        const f32 length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        const f32 scale = length > 0.0f ? 1.0f / length : 0.0f;
        for (int c = 0; c < 3; ++c) out[row * 3 + c] = axis[c] * scale;
        out[12 + row] = extents[row] * length;
    }
    for (int c = 0; c < 3; ++c) out[9 + c] = frame.m[3][c];
}

bool obbOccluded(const cDraw& ctx, const KxMatrix44& frame, const KxVector4& half) {
    f32 box[15];
    obbForOcclusion(frame, half, box);
    return ctx.isOccludedObb(box);
}

}  // namespace

s32 uBaseModel::getCullMask(const cDraw& ctx) const {
    const s32 level = getVFCullLevel();
    if (level == 0) return ALL_PLANES;
    const f32 sphere[4] = {mWorldSphere.x, mWorldSphere.y, mWorldSphere.z, mWorldSphere.w};
    s32 m = ctx.cullSphere(sphere);
    if (m >= 0 && ctx.isOccludedSphere(sphere)) return -1;
    const KxVector4 half{mWorldObbHalf.x, mWorldObbHalf.y, mWorldObbHalf.z, 0.0f};
    if (m > 0 && m < ALL_PLANES) {
        f32 box[19];
        obbForCulling(mWorldObb, half, box);
        m = ctx.cullObbMasked(box, m);
    }
    if (m >= 0 && obbOccluded(ctx, mWorldObb, half)) return -1;
    if (m > 0 && level == 1) return ALL_PLANES;
    return m;
}

s32 uBaseModel::cullPrimitive(const cDraw& ctx, const rModel::Primitive* prim, s32 cullMask) const {
    if (cullMask == ALL_PLANES) return ALL_PLANES;
    // A primitive whose run of bounding records starts past the array has
    // no bounds of its own: it stands or falls with the model.
    const rModel::BoundInfo* bound = prim->mpBound;
    if (bound == nullptr) return cullMask;
    const KxMatrix44& world = worldMatrix();
    const bool rotated = (getFlagB() & FLAG_B_ROTATION) != 0;
    const bool moved = (getFlagB() & FLAG_B_TRANSLATION) != 0;
    s32 m = 0;
    bool occluded = false;
    if (rotated) {
        f32 largest = 0.0f;
        for (int row = 0; row < 3; ++row) {
            const f32* r = world.m[row];
            largest = std::max(largest, r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
        }
        const KxVector4& c = bound->mSphere;
        f32 sphere[4];
        for (int k = 0; k < 3; ++k) sphere[k] = c.x * world.m[0][k] + c.y * world.m[1][k] + c.z * world.m[2][k] + world.m[3][k];
        sphere[3] = c.w * std::sqrt(largest);
        m = ctx.cullSphereMasked(sphere, cullMask);
        occluded = m >= 0 && ctx.isOccludedSphere(sphere);
    } else {
        const f32 dx = moved ? world.m[3][0] : 0.0f;
        const f32 dy = moved ? world.m[3][1] : 0.0f;
        const f32 dz = moved ? world.m[3][2] : 0.0f;
        const f32 box[6] = {bound->mMin.x + dx, bound->mMin.y + dy, bound->mMin.z + dz,
                            bound->mMax.x + dx, bound->mMax.y + dy, bound->mMax.z + dz};
        m = ctx.cullAabbMasked(box, cullMask);
        occluded = m >= 0 && ctx.isOccludedAabb(box);
    }
    if (occluded) return -1;
    if (getVFCullLevel() != 3 || m < 1 || m == ALL_PLANES) return m;
    // Level 3: the record's oriented box against the planes still open.
    const KxMatrix44 frame = rotated || moved ? bound->mObb * world : bound->mObb;
    f32 box[19];
    obbForCulling(frame, bound->mHalf, box);
    m = ctx.cullObbMasked(box, m);
    if (m < 0) return m;
    return obbOccluded(ctx, frame, bound->mHalf) ? -1 : m;
}
