#include "core/math/KxRect3d.h"

namespace {

// Below this cosine between normal and +Y the shortest rotation is
// ill-conditioned, and a half turn about Z stands in: +X goes to -X, +Z stays.
constexpr f32 kDownwardCosine = -0.999f;

// The images of +X and +Z under the shortest rotation taking +Y to n:
// R = I + [v]x + [v]x^2 / (1 + c) with v = Y x n and c = Y . n.
void rotatedAxes(const KxVector3& n, KxVector3& axisX, KxVector3& axisZ) {
    const f32 c = n.y;
    if (c < kDownwardCosine) {
        axisX = {-1.0f, 0.0f, 0.0f, 0.0f};
        axisZ = {0.0f, 0.0f, 1.0f, 0.0f};
        return;
    }
    const f32 k = 1.0f / (1.0f + c);
    axisX = {1.0f - n.x * n.x * k, -n.x, -n.x * n.z * k, 0.0f};
    axisZ = {-n.x * n.z * k, -n.z, 1.0f - n.z * n.z * k, 0.0f};
}

} // namespace

KxVector2 KxRect3dXZ::getCenter() const {
    return {mCorners[0].x + (mCorners[2].x - mCorners[0].x) / 2.0f, mCorners[0].y + (mCorners[3].y - mCorners[0].y) / 2.0f};
}

KxVector2 KxRect3dXZ::getSize() const { return {mCorners[2].x - mCorners[0].x, mCorners[3].y - mCorners[0].y}; }

void KxRect3dCollision::set(const KxVector3& normal, const KxVector3& center, const KxVector2& size) {
    KxVector3 axisX;
    KxVector3 axisZ;
    rotatedAxes(normal, axisX, axisZ);
    const KxVector3 a = axisX.normalized() * (size.x / 2.0f);
    const KxVector3 b = axisZ.normalized() * (size.y / 2.0f);
    mCorners[0] = center - a - b;
    mCorners[1] = center - a + b;
    mCorners[2] = center + a - b;
    mCorners[3] = center + a + b;
    mPlane = {normal.x, normal.y, normal.z, -normal.dot(center)};
    mEdgeA = mCorners[2] - mCorners[0];
    mEdgeB = mCorners[1] - mCorners[0];
    mLengthA = mEdgeA.length();
    mLengthB = mEdgeB.length();
    mDirectionA = mEdgeA.normalized();
    mDirectionB = mEdgeB.normalized();
}

KxVector3 KxRect3dCollision::getCenter() const { return mCorners[0] + (mEdgeA + mEdgeB) * 0.5f; }

KxVector2 KxRect3dCollision::getSize() const { return {mLengthA, mLengthB}; }
