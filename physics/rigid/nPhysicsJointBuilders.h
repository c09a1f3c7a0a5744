#pragma once
// The row builders of the six joint kinds, called by the joint prepare
// kernels each step. Each checks its inputs first: a block whose bodies or
// parameters are not finite, or whose axis or frame has zero length, gets no
// rows for the step (the joint acts as disabled) and its impulses are cleared.
#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

// The row count a joint was configured with, in the block's first builder
// word; the builders write it to `mRowInfo` on every step they can build.
inline constexpr u32 JOINT_CONFIGURED_ROWS_WORD = 0;

void buildBallJointRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                        f32 velocityError[4]);
void buildAxisRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                   f32 velocityError[4]);
void buildConeTwistRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                        f32 velocityError[4]);
void buildHingeRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                    f32 velocityError[4]);
void buildMuscleRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                     f32 velocityError[4]);
void buildMotorRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                    f32 velocityError[4]);

void setJointRowCount(JointRows& block, u32 rows);

}  // namespace nPhysics
