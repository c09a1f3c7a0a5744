// The foot ground probe of the animated model: a segment from the solver's
// start point through the joint, against the collision world.
#include <cmath>

#include "model/adjust/LimbSolver.h"
#include "model/adjust/cFootGroundQuery.h"
#include "model/animated/uModel.h"

using namespace nLimbSolver;

namespace {

// The shortest rotation taking the world Y axis onto the unit normal; a
// half turn about -Z for a normal pointing (almost) straight down.
KxQuaternion turnFromUp(const KxVector3& normal) {
    const f32 c = normal.y;
    if (!(c >= -0.999f)) return KxQuaternion{0.0f, 0.0f, -1.0f, -4.371139e-8f};
    const f32 s = std::sqrt(2.0f * c + 2.0f);
    return KxQuaternion{normal.z / s, 0.0f, -normal.x / s, s / 2.0f};
}

// Rows 0-2 of the world matrix turned by the rotation; their fourth components stay.
void turnAxes(KxMatrix44& world, const KxQuaternion& q) {
    const KxMatrix44 turn = rotationMatrix(q);
    for (int row = 0; row < 3; ++row) {
        const f32 w = world.m[row][3];
        setRow(world, row, directionTimes(rowOf(world, row), turn), w);
    }
}

}  // namespace

bool uModel::probeFootGround(Joint* joint, KxVector4* start) {
    if (!mFootAdjust) return false;
    const KxVector3 from{start->x, start->y, start->z, 0.0f};
    KxVector3 direction = rowOf(joint->mWorldMatrix, 3) - from;
    const f32 reach = direction.length();
    direction = normalise(direction);
    const KxVector3 to = from + direction * (reach + mHeelHeight);

    cFootGroundQuery::Request request;
    request.mFrom = from;
    request.mTo = to;
    request.mTypeMask = mFootAdjustType;
    request.mAttributeMask = mFootAdjustFilter;
    request.mGroupMask = mFootAdjustGroupBit;
    request.mpOwner = mpCollisionOwner;
    cFootGroundQuery::Hit hit;
    const u32 result = cFootGroundQuery::query(request, hit);
    if ((result & 3u) == 0) {
        joint->mAttr &= u8(~(Joint::ATTR_GROUND_CONTACT | Joint::ATTR_CONTACT_BEGAN));
        return false;
    }

    const f32 along = (hit.mHitPos - from).length() - mHeelHeight;
    const KxVector3 position = from + direction * along;
    if (mAnkleAdjust) turnAxes(joint->mWorldMatrix, turnFromUp(normalise(hit.mNormal)));
    setRow(joint->mWorldMatrix, 3, position, 1.0f);

    if ((joint->mAttr & Joint::ATTR_GROUND_CONTACT) != 0) {
        joint->mAttr &= u8(~Joint::ATTR_CONTACT_BEGAN);
    } else {
        joint->mAttr |= Joint::ATTR_CONTACT_BEGAN;
    }
    joint->mAttr |= Joint::ATTR_GROUND_CONTACT;
    return true;
}

bool uModel::probeFootGroundAlt(Joint*, KxVector4*) { return false; }
