#include "fx/particle/ParticleOrientation.h"

#include <cmath>

#include "geometry/shape/KxMatrixOps.h"

namespace {

// Shorter vectors than this are left unnormalised.
constexpr f32 kOrientEpsilon = 1.1920929e-7f;

KxVector3 orientCross(const KxVector3& a, const KxVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

bool orientIsZero(const KxVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

KxVector3 orientNormal(const KxVector3& v) {
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length < kOrientEpsilon) return {v.x, v.y, v.z, 0.0f};
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

KxVector3 orientRow(const KxMatrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }

void orientSetRows(KxMatrix44& m, const KxVector3& x, const KxVector3& y, const KxVector3& z) {
    const KxVector3 rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
        m.m[r][3] = 0.0f;
    }
}

// A vector in the plane of two of its components, normalised as a pair.
KxVector3 orientPlanar(f32 a, f32 b, bool yz) {
    const f32 length = std::sqrt(a * a + b * b);
    const f32 s = length >= kOrientEpsilon ? 1.0f / length : 1.0f;
    return yz ? KxVector3{0.0f, a * s, b * s, 0.0f} : KxVector3{a * s, 0.0f, b * s, 0.0f};
}

const KxVector3 kOrientX{1.0f, 0.0f, 0.0f, 0.0f};
const KxVector3 kOrientY{0.0f, 1.0f, 0.0f, 0.0f};
const KxVector3 kOrientZ{0.0f, 0.0f, 1.0f, 0.0f};

}  // namespace

void particleAlignFrameAxis(KxMatrix44& frame, u32 axisType) {
    const KxVector3 x = orientRow(frame, 0), y = orientRow(frame, 1), z = orientRow(frame, 2);
    if (axisType == 2 || axisType == 6) {
        KxVector3 z2 = orientCross(kOrientX, y);
        KxVector3 y2;
        if (!orientIsZero(z2)) {
            z2 = orientNormal(z2);
            y2 = orientNormal(orientCross(z2, kOrientX));
        } else {
            y2 = orientNormal(orientCross(z, kOrientX));
            z2 = orientNormal(orientCross(kOrientX, y2));
        }
        orientSetRows(frame, kOrientX, y2, z2);
    } else if (axisType == 3 || axisType == 7) {
        KxVector3 z2 = orientCross(x, kOrientY);
        KxVector3 x2;
        if (!orientIsZero(z2)) {
            z2 = orientNormal(z2);
            x2 = orientNormal(orientCross(kOrientY, z2));
        } else {
            x2 = orientNormal(orientCross(kOrientY, z));
            z2 = orientNormal(orientCross(x2, kOrientY));
        }
        orientSetRows(frame, x2, kOrientY, z2);
    } else if (axisType == 4 || axisType == 8) {
        KxVector3 x2 = orientCross(y, kOrientZ);
        KxVector3 y2;
        if (!orientIsZero(x2)) {
            x2 = orientNormal(x2);
            y2 = orientNormal(orientCross(kOrientZ, x2));
        } else {
            y2 = orientNormal(orientCross(kOrientZ, x));
            x2 = orientNormal(orientCross(y2, kOrientZ));
        }
        orientSetRows(frame, x2, y2, kOrientZ);
    }
}

void particleOrientFrame(KxMatrix44& frame, const KxVector3& target, const KxVector3& d, u32 mode) {
    const KxVector3 x = orientRow(frame, 0), y = orientRow(frame, 1), z = orientRow(frame, 2);
    const KxVector3 v = orientRow(frame, 3) - target;
    if (mode == 9) {
        const KxVector3 z2 = orientIsZero(v) ? z : orientNormal(v);
        const KxVector3 across = orientCross(d, z2);
        if (!orientIsZero(across)) {
            const KxVector3 x2 = orientNormal(across);
            orientSetRows(frame, x2, orientNormal(orientCross(z2, x2)), z2);
        } else {
            const KxVector3 y2 = orientNormal(orientCross(z2, x));
            orientSetRows(frame, orientNormal(orientCross(y2, z2)), y2, z2);
        }
    } else if (mode == 10) {
        const KxVector3 w = orientPlanar(v.y, v.z, true);
        const KxVector3 up = orientCross(w, kOrientX);
        if (!orientIsZero(up)) {
            const KxVector3 y2 = orientNormal(up);
            orientSetRows(frame, kOrientX, y2, orientNormal(orientCross(kOrientX, y2)));
        } else {
            const KxVector3 z2 = orientNormal(orientCross(kOrientX, y));
            orientSetRows(frame, kOrientX, orientNormal(orientCross(z2, kOrientX)), z2);
        }
    } else if (mode == 11) {
        const KxVector3 w = orientPlanar(v.x, v.z, false);
        const KxVector3 side = orientCross(kOrientY, w);
        if (!orientIsZero(side)) {
            const KxVector3 x2 = orientNormal(side);
            orientSetRows(frame, x2, kOrientY, orientNormal(orientCross(x2, kOrientY)));
        } else {
            const KxVector3 z2 = orientNormal(orientCross(x, kOrientY));
            orientSetRows(frame, orientNormal(orientCross(kOrientY, z2)), kOrientY, z2);
        }
    } else if (mode == 12) {
        const KxVector3 side = orientCross(d, v);
        if (!orientIsZero(side)) {
            const KxVector3 x2 = orientNormal(side);
            orientSetRows(frame, x2, orientNormal(orientCross(kOrientZ, x2)), kOrientZ);
        } else {
            const KxVector3 y2 = orientNormal(orientCross(kOrientZ, x));
            orientSetRows(frame, orientCross(y2, kOrientZ), y2, kOrientZ);
        }
    }
}

void particleOrientFrameInModel(KxMatrix44& frame, const KxMatrix44& model, const KxVector3& target) {
    const KxMatrix44 inverse = kxInverseOrIdentity(model);
    const KxVector3 d = kxTransformDirection(orientRow(frame, 3) - target, inverse);
    const KxVector3 w = orientPlanar(d.x, d.z, false);
    const KxVector3 side = orientCross(kOrientY, w);
    KxVector3 x2, z2;
    if (!orientIsZero(side)) {
        x2 = orientNormal(side);
        z2 = orientNormal(orientCross(x2, kOrientY));
    } else {
        z2 = orientNormal(orientCross(orientRow(frame, 0), kOrientY));
        x2 = orientNormal(orientCross(kOrientY, z2));
    }
    KxMatrix44 turn = KxMatrix44::identity();
    orientSetRows(turn, x2, kOrientY, z2);
    const KxMatrix44 turned = inverse * turn * model;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) frame.m[r][c] = turned.m[r][c];
    }
}
