#pragma once
// What the spot and point shadows share of their placement: the range box,
// the copies the static-caster cache compares against, and taking the range
// box of the light they follow.
#include "core/math/KxVector.h"
#include "geometry/shape/KxShapeValues.h"

class KxPropertyList;
class uLight;
class uShadow;

class cLocalShadowPlacement {
public:
    KxOBB mRangeOBB{KxMatrix44::identity(), {200.0f, 200.0f, 200.0f, 0.0f}};

    // False when the range box (exactly) or the position (beyond 2^-23 on an
    // axis) differs from the copies, which then take the new values.
    bool keepRangeAndPosition(const KxVector3& position);
    // Moves the position and its cached copy alike, so the cache stays valid.
    void shift(KxVector3& position, const KxVector3& offset) {
        position = position + offset;
        mCachedPosition = mCachedPosition + offset;
    }
    bool getRangeOBB(bool limitRange, KxOBB& box) const {
        if (limitRange) box = mRangeOBB;
        return limitRange;
    }
    // NearClipDistance, LimitRangeEnable and the range box's properties.
    void addRangeProperties(uShadow& shadow, KxPropertyList& list);

private:
    KxOBB mCachedRange{KxMatrix44::identity(), {200.0f, 200.0f, 200.0f, 0.0f}};
    KxVector3 mCachedPosition{};
};
