#include "fx/particle/ParticleRotations.h"

#include <cmath>

#include "app/unit/uCoord.h"

namespace {

// The half turn's w: cos of half of π in f32.
constexpr f32 kParticleHalfTurnW = -4.371139e-8f;
constexpr f32 kParticleOppositeDot = -0.999f;

}  // namespace

KxVector3& effectQuaternionToEuler(KxVector3& out, const KxQuaternion& q, u32 order) {
    const KxMatrix44 m = effectQuaternionRows(q);
    switch (order) {
        case 0: out = m.toEulerXYZ(); break;
        case 1: out = m.toEulerXZY(); break;
        case 2: out = m.toEulerYXZ(); break;
        case 3: out = m.toEulerYZX(); break;
        case 4: out = m.toEulerZXY(); break;
        case 5: out = m.toEulerZYX(); break;
        default: out = {}; break;
    }
    out.w = 0.0f;
    return out;
}

KxQuaternion effectShortestArc(const KxVector3& a, const KxVector3& d) {
    const f32 c = a.dot(d);
    if (c >= kParticleOppositeDot) {
        const f32 s = std::sqrt(2.0f * c + 2.0f);
        const KxVector3 axis = a.cross(d) * (1.0f / s);
        return {axis.x, axis.y, axis.z, s / 2.0f};
    }
    KxVector3 h{0.0f, 0.0f, 1.0f, 0.0f};
    if (std::fabs(a.x) < 0.01f) h = {1.0f, 0.0f, 0.0f, 0.0f};
    else if (std::fabs(a.y) < 0.01f) h = {0.0f, 1.0f, 0.0f, 0.0f};
    const KxVector3 axis = a.cross(h).normalized();
    return {axis.x, axis.y, axis.z, kParticleHalfTurnW};
}

KxMatrix44 effectQuaternionRows(const KxQuaternion& q) {
    KxMatrix44 m = uCoord::rotationOf(q);
    m.m[3][3] = 0.0f;
    return m;
}

KxQuaternion effectRowsToQuaternion(const KxMatrix44& m) { return uCoord::quaternionOf(m); }
