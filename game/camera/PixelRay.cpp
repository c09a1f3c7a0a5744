#include "game/camera/PixelRay.h"

#include <cmath>

#include "geometry/shape/KxMatrixOps.h"
#include "render/camera/uCamera.h"

namespace nPixelRay {

namespace {

constexpr f32 kDirectionEpsilon = 1.1920929e-07f;

}  // namespace

bool segmentThrough(uCamera& camera, const KxRect& viewport, f32 x, f32 y, f32 length, KxLineSegment& segment,
                    KxVector3& direction) {
    const f32 w = f32(viewport.right - viewport.left), h = f32(viewport.bottom - viewport.top);
    if (w == 0.0f || h == 0.0f) return false;
    const f32 clip[4] = {(x - f32(viewport.left)) * 2.0f / w - 1.0f, 1.0f - (y - f32(viewport.top)) * 2.0f / h, 0.0f, 1.0f};
    const KxMatrix44 inverseProjection = kxInverseOrIdentity(camera.getProjectionMatrix());
    f32 q[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) q[c] += clip[r] * inverseProjection.m[r][c];
    }
    KxVector3 dir = q[3] != 0.0f ? KxVector3{q[0] / q[3], q[1] / q[3], q[2] / q[3], 0.0f} : KxVector3{};
    const f32 size = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (size >= kDirectionEpsilon) dir = {dir.x / size, dir.y / size, dir.z / size, 0.0f};
    const KxMatrix44 inverseView = kxInverseOrIdentity(camera.getViewMatrix());
    const KxVector3 start{inverseView.m[3][0], inverseView.m[3][1], inverseView.m[3][2], 0.0f};
    direction = kxTransformDirection(dir, inverseView);
    segment = {start, {start.x + direction.x * length, start.y + direction.y * length, start.z + direction.z * length, 0.0f}};
    return true;
}

}  // namespace nPixelRay
