#include "physics/rigid/nPhysicsContactKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "physics/rigid/nPhysicsEstimate.h"
#include "physics/rigid/nPhysicsJointMath.h"

namespace nPhysics {

namespace {

enum class ContactFamily { plain, curve };

// About 12 significant bits, as the hardware estimate gives them.
constexpr u32 kContactEstimateBits = 11;
constexpr f32 kContactBiasFactor = 0.3f;
constexpr f32 kContactCurveSlideSquaredMin = 1.0f;
constexpr u32 kContactSlideAll = 0xFFFFFFFFu;


f32 contactSqrtOfProduct(ContactFamily family, f32 x) {
    if (family == ContactFamily::plain) return std::sqrt(x);
    return x > 0.0f ? x * nJointMath::reciprocalSqrt(x) : 0.0f;
}

// 1 / k; a row that neither body can move along gets 0, so its impulse
// stays finite.
f32 contactEffectiveMass(ContactFamily family, f32 k) {
    if (!(k > 0.0f) || !std::isfinite(k)) return 0.0f;
    const f32 m = family == ContactFamily::plain ? reciprocalEstimate(k, kContactEstimateBits)
                                                  : nJointMath::reciprocal(k);
    return std::isfinite(m) ? m : 0.0f;
}

// The curve family's friction multiplier from how much the pair slides at
// the mean contact point against how fast the bodies move apart sideways.
template <bool MovableA, bool MovableB>
f32 contactCurveMultiplier(const ContactManifold& manifold, const SolverBody& a, const SolverBody& b,
                           const SolverParam& param) {
    const u32 count = std::min(manifold.pointNum(), ContactManifold::POINT_MAX);
    if (count == 0) return 1.0f;
    KxVector4 normalSum = nJointMath::vec(0.0f, 0.0f, 0.0f), meanA = normalSum, meanB = normalSum;
    for (u32 i = 0; i < count; ++i) {
        normalSum = nJointMath::add3(normalSum, manifold.row(i, 0).mDirection);
        meanA = nJointMath::add3(meanA, manifold.mOffsetA[i]);
        meanB = nJointMath::add3(meanB, manifold.mOffsetB[i]);
    }
    const KxVector4 normal = nJointMath::normalise3(normalSum);
    meanA = nJointMath::scale3(meanA, 1.0f / f32(count));
    meanB = nJointMath::scale3(meanB, 1.0f / f32(count));
    KxVector4 u;
    if constexpr (MovableA && MovableB) {
        u = nJointMath::sub3(nJointMath::pointVelocity(a.mLinearVelocity, a.mAngularVelocity, meanA),
                             nJointMath::pointVelocity(b.mLinearVelocity, b.mAngularVelocity, meanB));
    } else {
        // With a fixed partner the second body's rotation enters with the
        // opposite sign.
        const KxVector4 atA = nJointMath::pointVelocity(a.mLinearVelocity, a.mAngularVelocity, meanA);
        u = nJointMath::add3(nJointMath::sub3(atA, b.mLinearVelocity), nJointMath::cross3(b.mAngularVelocity, meanB));
    }
    const KxVector4 slide = nJointMath::tangentialPart(u, normal);
    const f32 slideSquared = nJointMath::dot3(slide, slide);
    if (!(slideSquared > kContactCurveSlideSquaredMin)) return 1.0f;
    const KxVector4 apart = nJointMath::tangentialPart(nJointMath::sub3(a.mLinearVelocity, b.mLinearVelocity), normal);
    const f32 apartSquared = nJointMath::dot3(apart, apart);
    f32 ratio;
    if constexpr (MovableA && MovableB) {
        ratio = std::sqrt(slideSquared / std::max(slideSquared, apartSquared));
    } else {
        const f32 slideSpeed = slideSquared * nJointMath::reciprocalSqrt(slideSquared);
        const f32 apartSpeed = apartSquared > 0.0f ? apartSquared * nJointMath::reciprocalSqrt(apartSquared) : 0.0f;
        ratio = std::fabs(apartSpeed - slideSpeed) * nJointMath::reciprocal(std::max(slideSpeed, apartSpeed));
    }
    return 2.0f * param.mFrictionCurve.evaluate(ratio);
}

template <ContactFamily Family, bool MovableA, bool MovableB>
void writeContactFriction(ContactManifold& manifold, const SolverBody& a, const SolverBody& b,
                          const SolverParam& param, const KxVector4& combined) {
    if constexpr (Family == ContactFamily::plain) {
        const f32 mu = manifold.slideMask() != 0 ? combined.z : combined.y;
        manifold.mFrictionBound = {mu, -mu, mu, -mu};
    } else {
        const f32 mu = combined.y * contactCurveMultiplier<MovableA, MovableB>(manifold, a, b, param);
        manifold.mFrictionBound = {mu, mu, mu, mu};
    }
}

template <ContactFamily Family, bool MovableA, bool MovableB>
void prepareContactRows(ContactManifold& manifold, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                        VelocityDelta& slotB, const SolverParam& param) {
    const LevelScaledMass mass = kernelMass<MovableA, MovableB>(a, b, param.mLevelMassScale);
    const KxVector4 combined{contactSqrtOfProduct(Family, a.mMaterial.x * b.mMaterial.x),
                             contactSqrtOfProduct(Family, a.mMaterial.y * b.mMaterial.y),
                             contactSqrtOfProduct(Family, a.mMaterial.z * b.mMaterial.z), 0.0f};
    writeContactFriction<Family, MovableA, MovableB>(manifold, a, b, param, combined);
    manifold.mSlideAndMasses.z = mass.mInvMassA;
    manifold.mSlideAndMasses.w = mass.mInvMassB;
    const u32 count = std::min(manifold.pointNum(), ContactManifold::POINT_MAX);
    for (u32 i = 0; i < count; ++i) {
        const KxVector4& rA = manifold.mOffsetA[i];
        const KxVector4& rB = manifold.mOffsetB[i];
        // A fixed body may move: its own velocities still enter.
        const KxVector4 u = nJointMath::sub3(nJointMath::pointVelocity(a.mLinearVelocity, a.mAngularVelocity, rA),
                                             nJointMath::pointVelocity(b.mLinearVelocity, b.mAngularVelocity, rB));
        const f32 bias = std::max(0.0f, param.mBiasOffset - kContactBiasFactor * manifold.depth(i));
        for (u32 axis = 0; axis < 3; ++axis) {
            ContactRow& row = manifold.row(i, axis);
            const KxVector4& d = row.mDirection;
            const f32 lambda = d.w;
            f32 k = mass.mInvMassA + mass.mInvMassB;
            if constexpr (MovableA) {
                const KxVector4 armA = nJointMath::cross3(rA, d);
                const KxVector4 angularA = nJointMath::mulRows(mass.mInvInertiaA, armA);
                k += nJointMath::dot3(armA, angularA);
                row.mAngularA = {angularA.x, angularA.y, angularA.z, row.mAngularA.w};
                slotA.mLinear = nJointMath::add3(slotA.mLinear, nJointMath::scale3(d, mass.mInvMassA * lambda));
                slotA.mAngular = nJointMath::add3(slotA.mAngular, nJointMath::scale3(angularA, lambda));
            }
            if constexpr (MovableB) {
                const KxVector4 armB = nJointMath::cross3(rB, d);
                const KxVector4 angularB = nJointMath::mulRows(mass.mInvInertiaB, armB);
                k += nJointMath::dot3(armB, angularB);
                row.mAngularB = {angularB.x, angularB.y, angularB.z, row.mAngularB.w};
                slotB.mLinear = nJointMath::sub3(slotB.mLinear, nJointMath::scale3(d, mass.mInvMassB * lambda));
                slotB.mAngular = nJointMath::sub3(slotB.mAngular, nJointMath::scale3(angularB, lambda));
            }
            const f32 m = contactEffectiveMass(Family, k);
            const f32 change = -combined.x * nJointMath::dot3(u, d) + (axis == 0 ? bias : 0.0f);
            row.mAngularA.w = change * m;
            row.mAngularB.w = m;
        }
    }
}

// The velocity change along d at the point, from the slots.
template <bool ReadA, bool ReadB>
f32 contactSlotVelocity(const ContactManifold& manifold, u32 point, const KxVector4& d, const VelocityDelta& slotA,
                        const VelocityDelta& slotB) {
    KxVector4 v = nJointMath::vec(0.0f, 0.0f, 0.0f);
    if constexpr (ReadA) v = nJointMath::pointVelocity(slotA.mLinear, slotA.mAngular, manifold.mOffsetA[point]);
    if constexpr (ReadB) {
        v = nJointMath::sub3(v, nJointMath::pointVelocity(slotB.mLinear, slotB.mAngular, manifold.mOffsetB[point]));
    }
    return nJointMath::dot3(v, d);
}

template <bool MovableA, bool MovableB>
void applyContactImpulse(const ContactManifold& manifold, const ContactRow& row, f32 delta, VelocityDelta& slotA,
                         VelocityDelta& slotB) {
    if constexpr (MovableA) {
        slotA.mLinear = nJointMath::add3(slotA.mLinear, nJointMath::scale3(row.mDirection, manifold.mSlideAndMasses.z * delta));
        slotA.mAngular = nJointMath::add3(slotA.mAngular, nJointMath::scale3(row.mAngularA, delta));
    }
    if constexpr (MovableB) {
        slotB.mLinear = nJointMath::sub3(slotB.mLinear, nJointMath::scale3(row.mDirection, manifold.mSlideAndMasses.w * delta));
        slotB.mAngular = nJointMath::sub3(slotB.mAngular, nJointMath::scale3(row.mAngularB, delta));
    }
}

f32 contactCandidate(const ContactRow& row, f32 v) { return row.mDirection.w + row.mAngularA.w - row.mAngularB.w * v; }

// The normal row of one point; answers its new impulse.
template <bool ReadA, bool ReadB, bool MovableA, bool MovableB>
f32 solveContactNormal(ContactManifold& manifold, u32 point, VelocityDelta& slotA, VelocityDelta& slotB) {
    ContactRow& row = manifold.row(point, 0);
    const f32 v = contactSlotVelocity<ReadA, ReadB>(manifold, point, row.mDirection, slotA, slotB);
    const f32 lambda = row.mDirection.w;
    const f32 next = std::max(0.0f, contactCandidate(row, v));
    row.mDirection.w = next;
    applyContactImpulse<MovableA, MovableB>(manifold, row, next - lambda, slotA, slotB);
    return next;
}

template <bool MovableA, bool MovableB>
void solvePlainContactRows(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB) {
    bool sliding = false;
    const u32 count = std::min(manifold.pointNum(), ContactManifold::POINT_MAX);
    for (u32 i = 0; i < count; ++i) {
        const f32 normal = solveContactNormal<MovableA, MovableB, MovableA, MovableB>(manifold, i, slotA, slotB);
        const f32 hi = manifold.mFrictionBound.x * normal;
        const f32 lo = manifold.mFrictionBound.y * normal;
        for (u32 axis = 1; axis < 3; ++axis) {
            ContactRow& row = manifold.row(i, axis);
            const f32 v = contactSlotVelocity<MovableA, MovableB>(manifold, i, row.mDirection, slotA, slotB);
            const f32 lambda = row.mDirection.w;
            const f32 candidate = contactCandidate(row, v);
            const f32 next = std::max(std::min(candidate, hi), lo);
            if (candidate > hi || candidate < lo) sliding = true;
            row.mDirection.w = next;
            applyContactImpulse<MovableA, MovableB>(manifold, row, next - lambda, slotA, slotB);
        }
    }
    manifold.mSlideAndMasses.x = std::bit_cast<f32>(sliding ? kContactSlideAll : 0u);
}

// The curve family reads the fixed partner's slot too (which no kernel
// changes) and clamps both friction rows to a circle together.
template <bool MovableA, bool MovableB>
void solveCurveContactRows(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB) {
    const u32 count = std::min(manifold.pointNum(), ContactManifold::POINT_MAX);
    for (u32 i = 0; i < count; ++i) {
        const f32 normal = solveContactNormal<true, true, MovableA, MovableB>(manifold, i, slotA, slotB);
        ContactRow& first = manifold.row(i, 1);
        ContactRow& second = manifold.row(i, 2);
        f32 c1 = contactCandidate(first, contactSlotVelocity<true, true>(manifold, i, first.mDirection, slotA, slotB));
        f32 c2 =
            contactCandidate(second, contactSlotVelocity<true, true>(manifold, i, second.mDirection, slotA, slotB));
        const f32 bound = manifold.mFrictionBound.y * normal;
        const f32 lengthSquared = c1 * c1 + c2 * c2;
        if (bound * bound < lengthSquared) {
            const f32 scale = bound * cutMantissa(1.0f / std::sqrt(lengthSquared), kContactEstimateBits);
            c1 *= scale;
            c2 *= scale;
        }
        const f32 delta1 = c1 - first.mDirection.w, delta2 = c2 - second.mDirection.w;
        first.mDirection.w = c1;
        second.mDirection.w = c2;
        applyContactImpulse<MovableA, MovableB>(manifold, first, delta1, slotA, slotB);
        applyContactImpulse<MovableA, MovableB>(manifold, second, delta2, slotA, slotB);
    }
}

constexpr ContactFamily kContactPlain = ContactFamily::plain;
constexpr ContactFamily kContactCurve = ContactFamily::curve;

}  // namespace

void prepareContact(ContactManifold& manifold, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                    VelocityDelta& slotB, const SolverParam& param) {
    prepareContactRows<kContactPlain, true, true>(manifold, a, b, slotA, slotB, param);
}
void prepareContactFixedB(ContactManifold& manifold, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                          VelocityDelta& slotB, const SolverParam& param) {
    prepareContactRows<kContactPlain, true, false>(manifold, a, b, slotA, slotB, param);
}
void prepareContactFixedA(ContactManifold& manifold, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                          VelocityDelta& slotB, const SolverParam& param) {
    prepareContactRows<kContactPlain, false, true>(manifold, a, b, slotA, slotB, param);
}
void prepareContactCurve(ContactManifold& manifold, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                         VelocityDelta& slotB, const SolverParam& param) {
    prepareContactRows<kContactCurve, true, true>(manifold, a, b, slotA, slotB, param);
}
void prepareContactCurveFixedB(ContactManifold& manifold, const SolverBody& a, const SolverBody& b,
                               VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param) {
    prepareContactRows<kContactCurve, true, false>(manifold, a, b, slotA, slotB, param);
}
void prepareContactCurveFixedA(ContactManifold& manifold, const SolverBody& a, const SolverBody& b,
                               VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param) {
    prepareContactRows<kContactCurve, false, true>(manifold, a, b, slotA, slotB, param);
}

void solveContact(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam&) {
    solvePlainContactRows<true, true>(manifold, slotA, slotB);
}
void solveContactFixedB(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam&) {
    solvePlainContactRows<true, false>(manifold, slotA, slotB);
}
void solveContactFixedA(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam&) {
    solvePlainContactRows<false, true>(manifold, slotA, slotB);
}
void solveContactCurve(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam&) {
    solveCurveContactRows<true, true>(manifold, slotA, slotB);
}
void solveContactCurveFixedB(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB,
                             const SolverParam&) {
    solveCurveContactRows<true, false>(manifold, slotA, slotB);
}
void solveContactCurveFixedA(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB,
                             const SolverParam&) {
    solveCurveContactRows<false, true>(manifold, slotA, slotB);
}

void installContactKernels() {
    setContactKernels(0, {prepareContact, solveContact});
    setContactKernels(1, {prepareContactFixedB, solveContactFixedB});
    setContactKernels(2, {prepareContactFixedA, solveContactFixedA});
    setContactKernels(4, {prepareContactCurve, solveContactCurve});
    setContactKernels(5, {prepareContactCurveFixedB, solveContactCurveFixedB});
    setContactKernels(6, {prepareContactCurveFixedA, solveContactCurveFixedA});
}

}  // namespace nPhysics
