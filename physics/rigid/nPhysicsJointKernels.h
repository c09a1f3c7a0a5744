#pragma once
// The twelve joint kernels: prepare and solve for point rows (kinds 0, 1) and
// angular rows (kinds 2, 3, 5, 6), each for two movable bodies, B fixed and
// A fixed. The prepare kernels call the kind's row builder first.
#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

// Fills the block's rows, bounds and (point rows) offsets from the bodies,
// and per row a position error and a velocity term. A block it cannot build
// (not-finite input, zero-length axis or frame) gets a row count of 0.
using JointRowBuilder = void (*)(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                                 f32 velocityError[4]);
// Null for kind 4 and kinds past 6.
JointRowBuilder jointRowBuilder(u32 kind);

void prepareJointLinear(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                        VelocityDelta& slotB, const SolverParam& param);
void prepareJointLinearFixedB(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                              VelocityDelta& slotB, const SolverParam& param);
void prepareJointLinearFixedA(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                              VelocityDelta& slotB, const SolverParam& param);
void prepareJointAngular(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                         VelocityDelta& slotB, const SolverParam& param);
void prepareJointAngularFixedB(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                               VelocityDelta& slotB, const SolverParam& param);
void prepareJointAngularFixedA(JointRows& block, const SolverBody& a, const SolverBody& b, VelocityDelta& slotA,
                               VelocityDelta& slotB, const SolverParam& param);

void solveJointLinear(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);
void solveJointLinearFixedB(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);
void solveJointLinearFixedA(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);
void solveJointAngular(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);
void solveJointAngularFixedB(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);
void solveJointAngularFixedA(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);

// After integration: moves and turns the bodies of a ball-joint block (kind
// 0, also the point block of the cone-twist and hinge joints) so that its
// anchors meet, by the masses and inertia its prepare stored. The velocity
// rows cannot close a gap that the step's rotation opens, and pushing it
// shut by velocity feeds a chain energy. `held` (bit 1 A, bit 0 B, as the
// kernel index's fixed bits) keeps a movable side where it is too. Other
// kinds, blocks without rows and pairs that cannot move are left alone.
void correctJointPosition(JointRows& block, SolverBody& a, SolverBody& b, u32 held = 0);

// Enters the twelve kernels in the dispatch tables (start-up, before a step).
void installJointKernels();

}  // namespace nPhysics
