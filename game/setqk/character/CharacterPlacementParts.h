#pragma once
// What the placement of both episode sets' characters shares: a position's
// point, angle and scale from the resource's coordinate entry or else the
// position table's row, and the start angle of a turn that takes the short
// way. Each set keeps its own places, mirroring and angle conversions.
#include "core/math/KxVector.h"

namespace nCharacterPlacement {

// The coordinate entry's point, angle and scale, else the position row's;
// false (the outputs untouched) with neither.
template <class Entry, class Row>
bool placementOf(const Entry* entry, const Row* row, KxVector3& point, f32& angle, f32& scale) {
    if (entry != nullptr) {
        point = entry->mCoordinate;
        angle = entry->mRotY;
        scale = entry->mScale;
        return true;
    }
    if (row == nullptr) return false;
    point = KxVector3{row->x, row->y, row->z, 0.0f};
    angle = row->ang;
    scale = row->scale;
    return true;
}

// The current angle (degrees) moved across the 0/360 seam toward the side
// of `target`, so that a turn to it takes the short way.
inline f32 shortWayStart(f32 current, f32 target) {
    if (current < 0.0f && target > 0.0f) return current + 360.0f;
    if (current > 0.0f && target < 0.0f) return current - 360.0f;
    return current;
}

}  // namespace nCharacterPlacement
