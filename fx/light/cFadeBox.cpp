#include "fx/light/cFadeBox.h"

#include <algorithm>
#include <cmath>

#include "app/unit/uCoord.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

// A fade zone narrower than this is a step at the face.
constexpr f32 kFadeBoxNarrowest = 1.1920929e-7f;

f32 fadeBoxAxis(f32 coordinate, f32 decayStart, f32 decayFactor) {
    const f32 a = std::min(std::fabs(coordinate), 1.0f);
    if (1.0f - decayStart <= kFadeBoxNarrowest) return a < 1.0f ? 1.0f : 0.0f;
    return std::clamp(1.0f - std::max(a - decayStart, 0.0f) * decayFactor, 0.0f, 1.0f);
}

}  // namespace

KxVector3 cFadeBox::getCenter() const {
    const KxVector3 offset{(mRightFace - mLeftFace) / 2.0f, (mTopFace - mBottomFace) / 2.0f,
                           (mBackFace - mFrontFace) / 2.0f, 0.0f};
    return mCenter + kxTransformDirection(offset, uCoord::rotationOf(mQuat));
}

KxMatrix44 cFadeBox::getBoxMatrix() const {
    const KxMatrix44 rotation = uCoord::rotationOf(mQuat);
    const f32 half[3] = {(mLeftFace + mRightFace) / 2.0f, (mTopFace + mBottomFace) / 2.0f,
                         (mFrontFace + mBackFace) / 2.0f};
    KxMatrix44 box{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) box.m[row][column] = rotation.m[row][column] * half[row];
    }
    const KxVector3 centre = getCenter();
    box.m[3][0] = centre.x;
    box.m[3][1] = centre.y;
    box.m[3][2] = centre.z;
    box.m[3][3] = 1.0f;
    return box;
}

f32 cFadeBox::getRadius() const {
    const f32 x = mLeftFace + mRightFace, y = mTopFace + mBottomFace, z = mFrontFace + mBackFace;
    return std::sqrt((x * x + y * y + z * z) / 4.0f);
}

void cFadeBox::adjustCenter() {
    mCenter = getCenter();
    mTopFace = mBottomFace = (mTopFace + mBottomFace) / 2.0f;
    mFrontFace = mBackFace = (mFrontFace + mBackFace) / 2.0f;
    mLeftFace = mRightFace = (mLeftFace + mRightFace) / 2.0f;
}

KxVector3 cFadeBox::getAngle() const {
    KxVector3 angles = uCoord::rotationOf(mQuat).toEulerZXY();
    angles.w = 0.0f;
    return angles;
}

void cFadeBox::setAngle(const KxVector3& angles) {
    KxQuaternion q = uCoord::quaternionOf(uCoord::rotationOfAngles(angles, uCoord::ORDER_ZXY));
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    mQuat = q;
}

void cFadeBox::place(const KxMatrix44* carrier) {
    mWorld = carrier != nullptr ? getBoxMatrix() * *carrier : getBoxMatrix();
    mInverse = kxInverseOrIdentity(mWorld);
    const f32 starts[3] = {mDecayStart.x, mDecayStart.y, mDecayStart.z};
    f32 factors[3] = {};
    for (int k = 0; k < 3; ++k) {
        factors[k] = 1.0f - starts[k] > kFadeBoxNarrowest ? 1.0f / (1.0f - starts[k]) : 0.0f;
    }
    mDecayFactor = {factors[0], factors[1], factors[2], 0.0f};
}

f32 cFadeBox::getStrength(const KxVector3& worldPoint) const {
    const KxVector3 q = kxTransformPoint(worldPoint, mInverse);
    return fadeBoxAxis(q.x, mDecayStart.x, mDecayFactor.x) * fadeBoxAxis(q.y, mDecayStart.y, mDecayFactor.y) *
           fadeBoxAxis(q.z, mDecayStart.z, mDecayFactor.z);
}
