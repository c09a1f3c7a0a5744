#include "fx/particle/ParticleServices.h"

#include <cmath>
#include <cstring>

#include "app/unit/cUnit.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cParticleGenerator.h"

void particleReleaseSynchroUnit(cParticleNodeBase* node) {
    node->mFlags &= ~cParticleNodeBase::FLAG_IN_USE;
    cUnit* unit = node->mpSynchroUnit;
    if (unit == nullptr) return;
    const u32 state = unit->getBeFlag();
    if (state != cUnit::BE_NEW && state != cUnit::BE_ALIVE) return;
    unit->requestDelete();
    node->mpSynchroUnit = nullptr;
}

void particlePointSetTranslate(cParticlePointSet* points, const KxVector3& v) {
    if (points == nullptr || points->mpPoints == nullptr) return;
    for (u32 i = 0; i < points->mCount; ++i) {
        KxVector4& p = points->mpPoints[i];
        p.x += v.x;
        p.y += v.y;
        p.z += v.z;
    }
}

// ---- Fade factor (least form) ----

u8 particleFadeFactor(const u8* block, f32 distance, const KxVector3& fadeDirection, const KxVector3& viewDirection,
                      u8 alpha) {
    // The distance window (near start, near end, far start, far end, with
    // hard cuts in the flag word's bits 2 and 3) and the view-angle window
    // (the cosines where the fade starts and ends) of the 48-byte block.
    f32 w[7];
    u32 flags;
    std::memcpy(&flags, block, 4);
    std::memcpy(w, block + 16, sizeof(w));
    f32 factor = 1.0f;
    const f32 nearStart = w[0], nearEnd = w[1], farStart = w[2], farEnd = w[3];
    if (nearEnd > nearStart && distance < nearEnd) {
        factor = (flags & 4u) != 0 ? (distance < nearStart ? 0.0f : 1.0f) : (distance - nearStart) / (nearEnd - nearStart);
    }
    if (farEnd > farStart && distance > farStart) {
        const f32 far = (flags & 8u) != 0 ? (distance > farEnd ? 0.0f : 1.0f) : (farEnd - distance) / (farEnd - farStart);
        factor = factor < far ? factor : far;
    }
    const f32 angleStart = w[4], angleEnd = w[5];
    if (angleStart != angleEnd) {
        const f32 c = std::fabs(fadeDirection.x * viewDirection.x + fadeDirection.y * viewDirection.y +
                                fadeDirection.z * viewDirection.z);
        const f32 a = (c - angleEnd) / (angleStart - angleEnd);
        factor *= a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    }
    const f32 floor = w[6];
    factor = factor >= 0.0f ? (factor > 1.0f ? 1.0f : factor) : 0.0f;  // not a number: 0
    if (factor < floor) factor = floor;
    if (!(factor <= 1.0f)) factor = 1.0f;
    const f32 scaled = f32(alpha) * factor;
    return u8(scaled > 255.0f ? 255.0f : scaled);
}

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
