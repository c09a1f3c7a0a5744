#include "physics/rigid/nPhysicsJointKernels.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "physics/rigid/nPhysicsJointBuilders.h"
#include "physics/rigid/nPhysicsJointMath.h"

namespace nPhysics {

namespace {

enum class JointFamilyKind { point, angular };

// Joint rows push both bodies by their true masses. Scaled by level, a row's
// impulse is no longer equal and opposite, and a chain hung from the world
// gains energy every step until it flies apart.
constexpr f32 kJointLevelMassScale = 1.0f;

void storeJointMass(JointRows& block, const LevelScaledMass& mass, bool withInverseMass) {
    for (u32 row = 0; row < 3; ++row) {
        block.mInvInertiaA[row] = nJointMath::vec(mass.mInvInertiaA[row].x, mass.mInvInertiaA[row].y,
                                                  mass.mInvInertiaA[row].z);
        block.mInvInertiaB[row] = nJointMath::vec(mass.mInvInertiaB[row].x, mass.mInvInertiaB[row].y,
                                                  mass.mInvInertiaB[row].z);
    }
    if (withInverseMass) {
        block.mInvInertiaA[0].w = mass.mInvMassA;
        block.mInvInertiaB[0].w = mass.mInvMassB;
    }
}

// What one row of a block exerts on each body per unit impulse.
struct JointRowArms {
    KxVector4 mLinearA;   // mA d
    KxVector4 mLinearB;   // mB d
    KxVector4 mAngularA;  // IA (rA x d), or IA d
    KxVector4 mAngularB;
    KxVector4 mArmA;  // rA x d, or d
    KxVector4 mArmB;
};

template <JointFamilyKind Family>
JointRowArms jointRowArms(const JointRows& block, const KxVector4& d) {
    using namespace nJointMath;
    JointRowArms arms;
    if constexpr (Family == JointFamilyKind::point) {
        arms.mArmA = cross3(block.mOffsetA, d);
        arms.mArmB = cross3(block.mOffsetB, d);
        arms.mLinearA = scale3(d, block.mInvInertiaA[0].w);
        arms.mLinearB = scale3(d, block.mInvInertiaB[0].w);
    } else {
        arms.mArmA = arms.mArmB = d;
    }
    arms.mAngularA = mulRows(block.mInvInertiaA, arms.mArmA);
    arms.mAngularB = mulRows(block.mInvInertiaB, arms.mArmB);
    return arms;
}

template <JointFamilyKind Family, bool MovableA, bool MovableB>
void applyJointImpulse(const JointRowArms& arms, f32 impulse, VelocityDelta& slotA, VelocityDelta& slotB) {
    using namespace nJointMath;
    if constexpr (MovableA) {
        if constexpr (Family == JointFamilyKind::point) {
            slotA.mLinear = add3(slotA.mLinear, scale3(arms.mLinearA, impulse));
        }
        slotA.mAngular = add3(slotA.mAngular, scale3(arms.mAngularA, impulse));
    }
    if constexpr (MovableB) {
        if constexpr (Family == JointFamilyKind::point) {
            slotB.mLinear = sub3(slotB.mLinear, scale3(arms.mLinearB, impulse));
        }
        slotB.mAngular = sub3(slotB.mAngular, scale3(arms.mAngularB, impulse));
    }
}

// The effective mass 1 / k; a row no body can move along gets 0, so its
// impulse never leaves the bounds' clamp as not-a-number.
f32 jointEffectiveMass(f32 k) {
    if (!(k > 0.0f) || !std::isfinite(k)) return 0.0f;
    const f32 m = nJointMath::reciprocal(k);
    return std::isfinite(m) ? m : 0.0f;
}

template <JointFamilyKind Family, bool MovableA, bool MovableB>
void prepareJointRows(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                      VelocityDelta& slotB, const SolverParam&) {
    using namespace nJointMath;
    constexpr bool point = Family == JointFamilyKind::point;
    storeJointMass(block, kernelMass<MovableA, MovableB>(a, b, kJointLevelMassScale), point);
    f32 positionError[4] = {};
    f32 velocityError[4] = {};
    const JointRowBuilder builder = jointRowBuilder(block.kind());
    if (builder != nullptr) builder(block, a, b, positionError, velocityError);
    const f32 massSum = point ? block.mInvInertiaA[0].w + block.mInvInertiaB[0].w : 0.0f;
    const u32 rows = std::min(block.rowCount(), JointRows::ROW_MAX);
    for (u32 i = 0; i < rows; ++i) {
        JointRow& row = block.mRows[i];
        const JointRowArms arms = jointRowArms<Family>(block, row.mDirection);
        f32 k = massSum;
        if constexpr (MovableA) k += dot3(arms.mArmA, arms.mAngularA);
        if constexpr (MovableB) k += dot3(arms.mArmB, arms.mAngularB);
        applyJointImpulse<Family, MovableA, MovableB>(arms, row.mDirection.w, slotA, slotB);
        const f32 m = jointEffectiveMass(k);
        row.mEffectiveMass = m;
        const f32 change = -(1.0f - block.mVelocityFactor) * velocityError[i] - block.mPositionFactor * positionError[i];
        row.mTarget = change * m;
        if (!std::isfinite(row.mTarget)) row.mTarget = 0.0f;
    }
}

template <JointFamilyKind Family, bool MovableA, bool MovableB>
f32 jointRowVelocity(const JointRows& block, const KxVector4& d, const VelocityDelta& slotA,
                     const VelocityDelta& slotB) {
    using namespace nJointMath;
    KxVector4 relative = nJointMath::vec(0.0f, 0.0f, 0.0f);
    if constexpr (Family == JointFamilyKind::point) {
        if constexpr (MovableA) relative = add3(slotA.mLinear, cross3(slotA.mAngular, block.mOffsetA));
        if constexpr (MovableB) relative = sub3(relative, add3(slotB.mLinear, cross3(slotB.mAngular, block.mOffsetB)));
    } else {
        if constexpr (MovableA) relative = slotA.mAngular;
        if constexpr (MovableB) relative = sub3(relative, slotB.mAngular);
    }
    return dot3(d, relative);
}

template <JointFamilyKind Family, bool MovableA, bool MovableB>
void solveJointRows(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam&) {
    const u32 rows = std::min(block.rowCount(), JointRows::ROW_MAX);
    for (u32 i = 0; i < rows; ++i) {
        JointRow& row = block.mRows[i];
        const f32 v = jointRowVelocity<Family, MovableA, MovableB>(block, row.mDirection, slotA, slotB);
        const f32 lambda = row.mDirection.w;
        const f32 clamped =
            std::max(std::min(lambda + row.mTarget - row.mEffectiveMass * v, row.mUpperBound), row.mLowerBound);
        assert(std::isfinite(clamped) && "a joint row's impulse is not finite");
        row.mDirection.w = clamped;
        applyJointImpulse<Family, MovableA, MovableB>(jointRowArms<Family>(block, row.mDirection), clamped - lambda,
                                                      slotA, slotB);
    }
}

// The separation change of the anchors per unit impulse x: each moving side
// pushed by its mass and turned by its inertia.
KxVector4 anchorResponse(const JointRows& block, bool movesA, bool movesB, const KxVector4& x) {
    using namespace nJointMath;
    KxVector4 response = vec(0.0f, 0.0f, 0.0f);
    if (movesA) {
        const KxVector4 turn = cross3(mulRows(block.mInvInertiaA, cross3(block.mOffsetA, x)), block.mOffsetA);
        response = add3(scale3(x, block.mInvInertiaA[0].w), turn);
    }
    if (movesB) {
        const KxVector4 turn = cross3(mulRows(block.mInvInertiaB, cross3(block.mOffsetB, x)), block.mOffsetB);
        response = add3(response, add3(scale3(x, block.mInvInertiaB[0].w), turn));
    }
    return response;
}

// Solves K p = c by the 3 x 3 inverse; a singular K gives false.
bool solveAnchorImpulse(const JointRows& block, bool movesA, bool movesB, const KxVector4& c, KxVector4& p) {
    using namespace nJointMath;
    const KxVector4 k0 = anchorResponse(block, movesA, movesB, vec(1.0f, 0.0f, 0.0f));
    const KxVector4 k1 = anchorResponse(block, movesA, movesB, vec(0.0f, 1.0f, 0.0f));
    const KxVector4 k2 = anchorResponse(block, movesA, movesB, vec(0.0f, 0.0f, 1.0f));
    const KxVector4 c12 = cross3(k1, k2), c20 = cross3(k2, k0), c01 = cross3(k0, k1);
    const f32 det = dot3(k0, c12);
    if (!(std::fabs(det) > 1.0e-30f) || !std::isfinite(det)) return false;
    // With K's columns k0-k2, the rows of its inverse are their cross products.
    p = scale3(vec(dot3(c12, c), dot3(c20, c), dot3(c01, c)), 1.0f / det);
    return finite3(p);
}

// Moves and turns a body by a position impulse, as integration would by a velocity.
void shiftJointBody(SolverBody& body, const KxVector4& linear, const KxVector4& angular) {
    using namespace nJointMath;
    const KxVector4 at = add3(body.mPosition, linear);
    body.mPosition = {at.x, at.y, at.z, body.mPosition.w};
    const KxVector4 half = scale3(angular, 0.5f);
    const KxVector4 q = quatMul({half.x, half.y, half.z, 1.0f}, body.mOrientation);
    const f32 r = reciprocalSqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    body.mOrientation = {q.x * r, q.y * r, q.z * r, q.w * r};
}

constexpr JointFamilyKind kJointPointFamily = JointFamilyKind::point;
constexpr JointFamilyKind kJointAngularFamily = JointFamilyKind::angular;

}  // namespace

JointRowBuilder jointRowBuilder(u32 kind) {
    switch (kind) {
        case 0:
            return buildBallJointRows;
        case 1:
            return buildAxisRows;
        case 2:
            return buildConeTwistRows;
        case 3:
            return buildHingeRows;
        case 5:
            return buildMuscleRows;
        case 6:
            return buildMotorRows;
        default:
            return nullptr;
    }
}

void prepareJointLinear(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                        VelocityDelta& slotB, const SolverParam& param) {
    prepareJointRows<kJointPointFamily, true, true>(block, a, b, slotA, slotB, param);
}
void prepareJointLinearFixedB(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                              VelocityDelta& slotB, const SolverParam& param) {
    prepareJointRows<kJointPointFamily, true, false>(block, a, b, slotA, slotB, param);
}
void prepareJointLinearFixedA(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                              VelocityDelta& slotB, const SolverParam& param) {
    prepareJointRows<kJointPointFamily, false, true>(block, a, b, slotA, slotB, param);
}
void prepareJointAngular(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                         VelocityDelta& slotB, const SolverParam& param) {
    prepareJointRows<kJointAngularFamily, true, true>(block, a, b, slotA, slotB, param);
}
void prepareJointAngularFixedB(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                               VelocityDelta& slotB, const SolverParam& param) {
    prepareJointRows<kJointAngularFamily, true, false>(block, a, b, slotA, slotB, param);
}
void prepareJointAngularFixedA(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                               VelocityDelta& slotB, const SolverParam& param) {
    prepareJointRows<kJointAngularFamily, false, true>(block, a, b, slotA, slotB, param);
}

void solveJointLinear(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param) {
    solveJointRows<kJointPointFamily, true, true>(block, slotA, slotB, param);
}
void solveJointLinearFixedB(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param) {
    solveJointRows<kJointPointFamily, true, false>(block, slotA, slotB, param);
}
void solveJointLinearFixedA(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param) {
    solveJointRows<kJointPointFamily, false, true>(block, slotA, slotB, param);
}
void solveJointAngular(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param) {
    solveJointRows<kJointAngularFamily, true, true>(block, slotA, slotB, param);
}
void solveJointAngularFixedB(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param) {
    solveJointRows<kJointAngularFamily, true, false>(block, slotA, slotB, param);
}
void solveJointAngularFixedA(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param) {
    solveJointRows<kJointAngularFamily, false, true>(block, slotA, slotB, param);
}

void correctJointPosition(JointRows& block, SolverBody& a, SolverBody& b, u32 held) {
    using namespace nJointMath;
    if (block.kind() != 0 || block.rowCount() == 0) return;
    const u32 still = (block.kernelIndex() | held) & 3;
    const bool movesA = (still & 2) == 0, movesB = (still & 1) == 0;
    if (!movesA && !movesB) return;
    const KxVector4 rA = rotate(a.mOrientation, block.mJointParam0);
    const KxVector4 rB = rotate(b.mOrientation, block.mJointParam1);
    const KxVector4 gap = sub3(add3(a.mPosition, rA), add3(b.mPosition, rB));
    block.mOffsetA = rA;
    block.mOffsetB = rB;
    KxVector4 p;
    if (!finite3(gap) || !solveAnchorImpulse(block, movesA, movesB, scale3(gap, -1.0f), p)) return;
    if (movesA) shiftJointBody(a, scale3(p, block.mInvInertiaA[0].w), mulRows(block.mInvInertiaA, cross3(rA, p)));
    if (movesB) {
        shiftJointBody(b, scale3(p, -block.mInvInertiaB[0].w), scale3(mulRows(block.mInvInertiaB, cross3(rB, p)), -1.0f));
    }
}

void installJointKernels() {
    setJointKernels(JointRowFamily::point, 0, {prepareJointLinear, solveJointLinear});
    setJointKernels(JointRowFamily::point, 1, {prepareJointLinearFixedB, solveJointLinearFixedB});
    setJointKernels(JointRowFamily::point, 2, {prepareJointLinearFixedA, solveJointLinearFixedA});
    setJointKernels(JointRowFamily::angular, 0, {prepareJointAngular, solveJointAngular});
    setJointKernels(JointRowFamily::angular, 1, {prepareJointAngularFixedB, solveJointAngularFixedB});
    setJointKernels(JointRowFamily::angular, 2, {prepareJointAngularFixedA, solveJointAngularFixedA});
}

}  // namespace nPhysics
