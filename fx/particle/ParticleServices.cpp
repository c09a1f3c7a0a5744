#include "fx/particle/ParticleServices.h"

#include <cmath>

#include "app/unit/cUnit.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cParticleGenerator.h"

// ---- Orbit offsets (least forms) ----

void particleOrbitOffset(const cParticleMotionRecord& record, KxVector3& out, const KxVector3& scale, u32 order) {
    const f32 turns = record.mOrbitAngle * (1.0f / 6.28318530718f);
    const KxVector3 circle{record.mOrbitRadius * particleTableSin(turns) * scale.x, 0.0f,
                           record.mOrbitRadius * particleTableCos(turns) * scale.z, 0.0f};
    KxMatrix44 plane;
    effectEulerToMatrix(plane, record.mAngles, order);
    out = particleRowsRotate(circle, plane) + record.mFourth;
    out.w = 0.0f;
}

void particleOrbitOffsetAligned(const cParticleMotionRecord& record, KxVector3& out, const KxVector3& scale, u32 order,
                                u32 axisType) {
    if (axisType > 6) {
        particleOrbitOffset(record, out, scale, order);
        return;
    }
    const f32 turns = record.mOrbitAngle * (1.0f / 6.28318530718f);
    KxVector3 circle{record.mOrbitRadius * particleTableSin(turns) * scale.x, 0.0f,
                     record.mOrbitRadius * particleTableCos(turns) * scale.z, 0.0f};
    KxVector3 axis;
    effectAxisVector(axis, axisType == 6 ? 4 : axisType);
    const f32 length = std::sqrt(record.mDirection.x * record.mDirection.x + record.mDirection.y * record.mDirection.y +
                                 record.mDirection.z * record.mDirection.z);
    const KxVector3 d = length >= 1.1920929e-7f ? record.mDirection * (1.0f / length) : record.mDirection;
    circle = particleRowsRotate(circle, effectQuaternionRows(effectShortestArc(axis, d)));
    KxMatrix44 plane;
    effectEulerToMatrix(plane, record.mAngles, order);
    out = particleRowsRotate(circle, plane) + record.mFourth;
    out.w = 0.0f;
}
