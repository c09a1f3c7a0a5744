#pragma once
// The twelve contact kernels: prepare and solve for the plain family (each
// friction row clamped on its own, sticking or sliding coefficient) and the
// curve family (one coefficient scaled by how much the pair slides, both
// friction rows clamped to a circle), each for two movable bodies, B fixed
// and A fixed.
#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

void prepareContact(ContactManifold& manifold, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                    VelocityDelta& slotB, const SolverParam& param);
void prepareContactFixedB(ContactManifold& manifold, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                          VelocityDelta& slotB, const SolverParam& param);
void prepareContactFixedA(ContactManifold& manifold, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                          VelocityDelta& slotB, const SolverParam& param);
void prepareContactCurve(ContactManifold& manifold, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                         VelocityDelta& slotB, const SolverParam& param);
void prepareContactCurveFixedB(ContactManifold& manifold, const SolverBody& a, const SolverBody& b,
                               VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);
void prepareContactCurveFixedA(ContactManifold& manifold, const SolverBody& a, const SolverBody& b,
                               VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);

void solveContact(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);
void solveContactFixedB(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB,
                        const SolverParam& param);
void solveContactFixedA(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB,
                        const SolverParam& param);
void solveContactCurve(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB,
                       const SolverParam& param);
void solveContactCurveFixedB(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB,
                             const SolverParam& param);
void solveContactCurveFixedA(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB,
                             const SolverParam& param);

// Enters the twelve kernels in the dispatch tables (start-up, before a step).
void installContactKernels();

}  // namespace nPhysics
