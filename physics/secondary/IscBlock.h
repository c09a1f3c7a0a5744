#pragma once
// The parameter block that the image-space collision unit edits and its
// resource stores: the cluster mask, identifier, joint index, back-pass
// switch, camera box and joint base. Both hold the same fields under the
// same names, so one copy serves both directions.
#include "core/math/KxMatrix44.h"
#include "geometry/shape/KxShapeValues.h"

namespace nIsc {

// 512 clusters, bit n mod 32 of word n / 32.
inline constexpr u32 CLUSTER_BITS = 512;
inline constexpr u32 CLUSTER_WORDS = CLUSTER_BITS / 32;

// The default camera box: the identity frame with half sizes of 100.
inline KxOBB defaultCamera() { return {KxMatrix44::identity(), {100.0f, 100.0f, 100.0f, 0.0f}}; }

// A cluster number outside the mask reads as switched off.
inline bool isClusterOn(const u32 (&mask)[CLUSTER_WORDS], u32 cluster) {
    return cluster < CLUSTER_BITS && (mask[cluster / 32] >> (cluster % 32) & 1) != 0;
}

template <class From, class To>
void copyBlock(const From& from, To& to) {
    to.mCam.coord = from.mCam.coord;
    to.mCam.extent = from.mCam.extent;
    to.mCam.extent.w = 0.0f;
    to.mUseBack = from.mUseBack;
    to.mIscID = from.mIscID;
    to.mJoint = from.mJoint;
    to.mJointBase = from.mJointBase;
    for (u32 i = 0; i < CLUSTER_WORDS; ++i) to.mClusterMask[i] = from.mClusterMask[i];
}

}  // namespace nIsc
