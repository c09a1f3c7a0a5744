#include "fx/shadow/cLocalShadowPlacement.h"

#include <cmath>
#include <cstring>

#include "core/property/KxPropertyList.h"
#include "fx/light/uLight.h"
#include "fx/shadow/uShadow.h"

namespace {

constexpr f32 kLocalShadowPositionTolerance = 1.1920929e-7f;

bool localShadowSameRangeBox(const KxOBB& a, const KxOBB& b) {
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            if (a.coord.m[r][c] != b.coord.m[r][c]) return false;
        }
    }
    return a.extent.x == b.extent.x && a.extent.y == b.extent.y && a.extent.z == b.extent.z;
}

}  // namespace

bool cLocalShadowPlacement::keepRangeAndPosition(const KxVector3& position) {
    bool unchanged = true;
    if (!localShadowSameRangeBox(mRangeOBB, mCachedRange)) {
        mCachedRange = mRangeOBB;
        unchanged = false;
    }
    const KxVector3 d = position - mCachedPosition;
    if (std::fabs(d.x) > kLocalShadowPositionTolerance || std::fabs(d.y) > kLocalShadowPositionTolerance ||
        std::fabs(d.z) > kLocalShadowPositionTolerance) {
        mCachedPosition = position;
        unchanged = false;
    }
    return unchanged;
}

void cLocalShadowPlacement::addRangeProperties(uShadow& shadow, KxPropertyList& list) {
    list.add(KxProperty::field(&shadow, "NearClipDistance", KX_PROP_TYPE_F32, &shadow.NearClipDistance));
    list.add(KxProperty::field(&shadow, "LimitRangeEnable", KX_PROP_TYPE_BOOL, &shadow.LimitRangeEnable,
                               KX_PROP_TRANSIENT));
    list.add(KxProperty::field(&shadow, "mRangeOBB", KX_PROP_TYPE_OBB, &mRangeOBB, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(&shadow, "mRangeOBB.extent", KX_PROP_TYPE_VECTOR3, &mRangeOBB.extent));
    list.add(KxProperty::field(&shadow, "mRangeOBB.coord", KX_PROP_TYPE_MATRIX44, &mRangeOBB.coord));
}
