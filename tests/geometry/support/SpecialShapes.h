#pragma once
// The shapes of one call to every pair routine, read from a run of 24 floats,
// so the tests of special values can feed all routines the same numbers.
#include "geometry/shape/KxShapeValues.h"

// Every shape of one call, read from 24 floats.
struct Shapes {
    KxVector3 a, b, c, d;
    KxLineSegment segment;
    KxLine line;
    KxRay ray;
    KxRayY rayY;
    KxSphere sphere;
    KxCapsule capsule;
    KxAABB box;
    KxOBB obb;
    KxPlane plane;
    KxTriangle triangle;

    explicit Shapes(const f32 (&f)[24]) {
        a = {f[0], f[1], f[2], 0}, b = {f[3], f[4], f[5], 0}, c = {f[6], f[7], f[8], 0}, d = {f[9], f[10], f[11], 0};
        segment = {a, b};
        line = {c, d};
        ray = {c, d};
        rayY = {{f[6], f[7], f[8]}, f[12]};
        sphere = {{f[0], f[1], f[2]}, f[13]};
        capsule = {c, d, f[13]};
        box = {a, b};
        obb = {KxMatrix44::identity(), {f[19], f[20], f[21], 0}};
        obb.coord.m[0][1] = f[22];
        obb.coord.m[3][0] = f[23];
        plane = {{f[15], f[16], f[17]}, f[18]};
        triangle = {a, b, c};
    }
};
