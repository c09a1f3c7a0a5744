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

// Enters the twelve kernels in the dispatch tables (start-up, before a step).
void installJointKernels();

}  // namespace nPhysics
