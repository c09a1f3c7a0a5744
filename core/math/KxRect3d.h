#pragma once
// Rectangles in space, in the layouts that their property types store.
#include "core/math/KxVector.h"
#include "platform/types.h"

// An axis-aligned rectangle in the XZ plane at a height: the corners
// (minx, minz), (minx, maxz), (maxx, minz), (maxx, maxz).
struct KxRect3dXZ {
    KxVector2 mCorners[4];
    f32 mHeight = 0.0f;
    u8 mUnused[12] = {};

    // The midpoint (x, z) and the extent along x and z.
    KxVector2 getCenter() const;
    KxVector2 getSize() const;
};

// A rectangle by its plane normal, centre and two edge lengths.
struct KxRect3d {
    KxFloat3 mNormal;
    f32 mSizeX = 0.0f;
    KxFloat3 mCenter;
    f32 mSizeY = 0.0f;
};

// The rectangle as collision queries want it: corners, plane, edges and
// their lengths and directions.
struct KxRect3dCollision {
    KxVector3 mCorners[4];   // centre -a -b, -a +b, +a -b, +a +b
    KxVector4 mPlane;        // normal and distance (minus normal . centre)
    KxVector3 mEdgeA;        // corner 2 - corner 0
    KxVector3 mEdgeB;        // corner 1 - corner 0
    f32 mLengthA = 0.0f;
    f32 mLengthB = 0.0f;
    u8 mUnused[8] = {};
    KxVector3 mDirectionA;
    KxVector3 mDirectionB;

    // Builds every field from a unit normal, the centre and the size along
    // the rectangle's own X and Z axes: those of the shortest rotation that
    // takes +Y to the normal (a half turn about Z when the normal points
    // almost straight down: its X axis along -x, its Z axis along +z).
    void set(const KxVector3& normal, const KxVector3& center, const KxVector2& size);
    // The first corner plus half of both edges, and the two edge lengths:
    // what set was given.
    KxVector3 getCenter() const;
    KxVector2 getSize() const;
};

static_assert(sizeof(KxRect3dXZ) == 48 && sizeof(KxRect3d) == 32 && sizeof(KxRect3dCollision) == 160);
