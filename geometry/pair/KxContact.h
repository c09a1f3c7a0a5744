#pragma once
// KxContact: what a contact, push-out or sweep routine reports for one of the
// two shapes it was given.
#include "core/math/KxVector.h"
#include "platform/types.h"

struct KxContact {
    KxVector3 point;         // on the record's own shape: closest, or deepest when overlapping
    KxVector3 normal;        // unit direction from the own shape toward the other
    f32 separation = 0.0f;   // gap > 0, touching 0, penetration < 0
    f32 travel = 0.0f;       // distance along a linear own shape, or moved by a swept one
    bool hit = false;

    // Every field 0 and hit false: the record of a routine that met nothing.
    void clear() { *this = KxContact{}; }
};

// Writes a record with `travel` 0 (w of both vectors 0) when it is not null.
inline void kxSetContact(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 separation,
                         bool hit) {
    if (record != nullptr) {
        *record = {{point.x, point.y, point.z, 0.0f}, {normal.x, normal.y, normal.z, 0.0f}, separation, 0.0f, hit};
    }
}
