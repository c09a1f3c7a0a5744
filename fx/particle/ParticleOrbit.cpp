#include "fx/particle/ParticleOrbit.h"

#include <bit>
#include <cmath>

#include "core/math/KxSinTable.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cParticleGenerator.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

// Table steps per radian (4096 / 2π), as the orbit kinds have always used.
constexpr f32 kStepsPerRadian = 651.8986f;
constexpr f32 kMinDirectionLength = 1.1920929e-7f;

// The ellipse point in the orbit's own frame, before the centre is added.
KxVector3 orbitPlanePoint(const cParticleMotionRecord& record, const KxVector3& scale, u32 order) {
    // Rounded to the nearest step (ties to even) in the low mantissa bits;
    // a negative angle wraps through the mask.
    const u32 k = std::bit_cast<u32>(record.mOrbitAngle * kStepsPerRadian + 12582912.0f);
    const f32 s = kxSinTable[k & (KX_SIN_TABLE_SIZE - 1)];
    const f32 c = kxSinTable[(k + KX_SIN_TABLE_SIZE / 4) & (KX_SIN_TABLE_SIZE - 1)];
    const KxVector3 local{record.mOrbitRadius * s * scale.x, 0.0f, record.mOrbitRadius * c * scale.z, 0.0f};
    KxMatrix44 plane;
    effectEulerToMatrix(plane, record.mAngles, order);
    return kxTransformPoint(local, plane);
}

KxVector3 withCentre(const KxVector3& v, const cParticleMotionRecord& record) {
    KxVector3 out = v + record.mFourth;
    out.w = 0.0f;
    return out;
}

}  // namespace

KxVector3& particleOrbitPosition(KxVector3& out, const cParticleMotionRecord& record, const KxVector3& scale,
                                 u32 order) {
    out = withCentre(orbitPlanePoint(record, scale, order), record);
    return out;
}

KxVector3& particleOrbitPositionAligned(KxVector3& out, const cParticleMotionRecord& record, const KxVector3& scale,
                                        u32 order, u32 axisType) {
    const KxVector3 v = orbitPlanePoint(record, scale, order);
    KxVector3 d = record.mDirection;
    d.w = 0.0f;
    const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length >= kMinDirectionLength) d = d * (1.0f / length);
    KxVector3 axis;
    effectAxisVector(axis, axisType);
    out = withCentre(particleRowsRotate(v, effectQuaternionRows(effectShortestArc(axis, d))), record);
    return out;
}
