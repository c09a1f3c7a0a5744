#include "physics/rigid/nPhysicsJointBuilders.h"

#include <algorithm>
#include <cmath>

#include "physics/rigid/nPhysicsJointMath.h"

namespace nPhysics {

namespace {

// An angular limit's error starts 3 degrees past it; a slider's 1 unit past.
constexpr f32 kJointAngleSlack = 0.05235988f;
constexpr f32 kJointSlideSlack = 1.0f;
// Below this squared length an axis, frame or sum of axes has no direction.
constexpr f32 kJointDirectionSquaredMin = 1.0e-12f;
constexpr f32 kJointSwingAngleMin = 1.1920929e-7f;  // 2^-23
constexpr f32 kMuscleSwingMin = 0.001f;
constexpr f32 kMuscleIdentityW = 0.999999f;
constexpr f32 kMuscleAxisSquaredMin = 1.0000001e-6f;
// The slider's damping speed: the step rate the damping curve was tuned for.
constexpr f32 kAxisStepsPerSecond = 60.0f;
const KxVector4 kJointTwistAxis{0.0f, 0.0f, 1.0f, 0.0f};

bool jointBodyFinite(const SolverBody& body) {
    using namespace nJointMath;
    // The velocities' w lanes carry the level and flags, not numbers.
    return finite3(body.mPosition) && finite4(body.mOrientation) && finite3(body.mLinearVelocity) &&
           finite3(body.mAngularVelocity);
}

bool jointBodiesFinite(const SolverBody& a, const SolverBody& b) { return jointBodyFinite(a) && jointBodyFinite(b); }

bool jointHasDirection(const KxVector4& v) { return nJointMath::dot3(v, v) > kJointDirectionSquaredMin; }
bool jointHasFrame(const KxVector4& q) { return q.dot(q) > kJointDirectionSquaredMin; }

// No rows this step; the impulses go too, since the rows they belong to are
// not defined.
void skipJointStep(JointRows& block) {
    block.mRowInfo = u16(block.mRowInfo & ~JointRows::ROW_COUNT_MASK);
    for (JointRow& row : block.mRows) row.mDirection.w = 0.0f;
}

u32 jointConfiguredRows(const JointRows& block) {
    return std::min(block.mBuilderWords[JOINT_CONFIGURED_ROWS_WORD], JointRows::ROW_MAX);
}

void takeConfiguredRows(JointRows& block) {
    block.mRowInfo = u16((block.mRowInfo & ~JointRows::ROW_COUNT_MASK) | jointConfiguredRows(block));
}

// Keeps the row's impulse in the w lane.
void setJointRowDirection(JointRow& row, const KxVector4& d) { row.mDirection = {d.x, d.y, d.z, row.mDirection.w}; }

void setJointRowBounds(JointRow& row, f32 lower, f32 upper) {
    row.mLowerBound = lower;
    row.mUpperBound = upper;
}

void setJointRowUnbounded(JointRow& row) { setJointRowBounds(row, -JOINT_UNBOUNDED, JOINT_UNBOUNDED); }

// The point's velocity on each body, A's less B's.
KxVector4 jointAnchorVelocity(const SolverBody& a, const SolverBody& b, const KxVector4& rA, const KxVector4& rB) {
    using namespace nJointMath;
    return sub3(add3(a.mLinearVelocity, cross3(a.mAngularVelocity, rA)),
                add3(b.mLinearVelocity, cross3(b.mAngularVelocity, rB)));
}

// A rotation split into the swing carrying Z onto its image and the twist
// about Z left after it (made w >= 0).
struct JointSwingTwist {
    KxVector4 mSwing;
    KxVector4 mTwist;
    KxVector4 mSwungZ;
};

JointSwingTwist splitSwingTwist(const KxVector4& rotation) {
    using namespace nJointMath;
    JointSwingTwist split;
    split.mSwungZ = rotate(rotation, kJointTwistAxis);
    const f32 s = std::sqrt(std::max(2.0f * (1.0f + split.mSwungZ.z), 0.0f));
    if (s > 1.0e-6f) {
        const KxVector4 axis = scale3(cross3(kJointTwistAxis, split.mSwungZ), 1.0f / s);
        split.mSwing = {axis.x, axis.y, axis.z, 0.5f * s};
    } else {
        // Z turned onto -Z: half a turn about X.
        split.mSwing = {1.0f, 0.0f, 0.0f, 0.0f};
    }
    split.mTwist = positiveW(quatMul(conj(split.mSwing), rotation));
    return split;
}

f32 jointSignedTwist(f32 angle, const KxVector4& twist) { return twist.z < 0.0f ? -angle : angle; }

// Twist limits (cone-twist) and the hinge's limits share this rule: past the
// upper limit the row pushes only back, past the lower one only forward.
f32 jointLimitAngleRow(JointRow& row, f32 angle, f32 friction, f32 lower, f32 upper, bool inclusive) {
    const bool aboveUpper = inclusive ? angle >= upper : angle > upper;
    const bool belowLower = inclusive ? -angle >= lower : -angle > lower;
    if (aboveUpper) {
        setJointRowBounds(row, -friction, JOINT_UNBOUNDED);
        return std::min(-(angle - upper - kJointAngleSlack), 0.0f);
    }
    if (belowLower) {
        setJointRowBounds(row, -JOINT_UNBOUNDED, friction);
        return std::max(-angle - lower - kJointAngleSlack, 0.0f);
    }
    setJointRowBounds(row, -friction, friction);
    return 0.0f;
}

void jointAngularVelocityErrors(const JointRows& block, const KxVector4& relative, u32 rows, f32 velocityError[4]) {
    using namespace nJointMath;
    for (u32 i = 0; i < rows; ++i) velocityError[i] = dot3(block.mRows[i].mDirection, relative);
}

// Against the target relative angular velocity in parameter 7.
void targetedAngularErrors(const JointRows& block, const SolverBody& a, const SolverBody& b, f32 velocityError[4]) {
    using namespace nJointMath;
    const KxVector4 relative = sub3(sub3(a.mAngularVelocity, b.mAngularVelocity), block.mJointParam7);
    jointAngularVelocityErrors(block, relative, 3, velocityError);
}

// The step's rows when the inputs hold, else none.
bool startJointRows(JointRows& block, bool inputsHold) {
    if (!inputsHold) {
        skipJointStep(block);
        return false;
    }
    takeConfiguredRows(block);
    return true;
}

// Hinge and motor: an axis in each body's frame in parameters 0 and 1.
bool startAxisPairRows(JointRows& block, const SolverBody& a, const SolverBody& b, bool restFinite) {
    using namespace nJointMath;
    const KxVector4& inA = block.mJointParam0;
    const KxVector4& inB = block.mJointParam1;
    return startJointRows(block, restFinite && jointBodiesFinite(a, b) && finite3(inA) && finite3(inB) &&
                                     jointHasDirection(inA) && jointHasDirection(inB));
}

f32 muscleHalfAngle(const KxVector4& q) {
    using namespace nJointMath;
    if (std::fabs(q.w) >= kMuscleIdentityW || dot3(q, q) <= kMuscleAxisSquaredMin) return 0.0f;
    return std::acos(std::clamp(q.w, -1.0f, 1.0f));
}

// The slider's spring-damper row: a spring through the preload, and damping
// that grows from slow to fast with the slide speed.
void buildAxisSpringRow(JointRows& block, f32 slide) {
    const f32 stiffness = block.mJointParam4.x;
    const f32 preload = block.mJointParam5.w;
    const KxVector4& damping = block.mJointParam7;  // fast -, fast +, slow -, slow +
    const f32 moved = slide - block.mJointParam4.y;
    f32 lower = 0.0f;
    f32 upper = 0.0f;
    if (slide > 0.0f) {
        lower = -stiffness * slide - preload;
    } else {
        upper = preload - stiffness * slide;
    }
    const f32 speed = moved * kAxisStepsPerSecond * 0.01f;
    if (speed > 0.0f) {
        const f32 c = speed < 0.1f   ? damping.w
                      : speed > 0.3f ? damping.y
                                     : damping.w + (damping.y - damping.w) * (5.0f * speed - 0.5f);
        lower -= c * moved;
    } else {
        const f32 c = speed > -0.1f   ? damping.z
                      : speed < -0.3f ? damping.x
                                      : damping.z + (damping.x - damping.z) * (-5.0f * speed - 0.5f);
        upper -= c * moved;
    }
    setJointRowBounds(block.mRows[3], std::min(lower, 0.0f), std::max(upper, 0.0f));
    block.mJointParam4.y = slide;
}

// The slider's row 0: free between the limits, one-sided past them.
f32 axisLimitRow(JointRow& row, f32 slide, f32 lower, f32 upper) {
    if (slide < lower) {
        setJointRowBounds(row, 0.0f, JOINT_UNBOUNDED);
        return std::min(slide - lower + kJointSlideSlack, 0.0f);
    }
    if (slide > upper) {
        setJointRowBounds(row, -JOINT_UNBOUNDED, 0.0f);
        return std::max(slide - upper - kJointSlideSlack, 0.0f);
    }
    setJointRowBounds(row, 0.0f, 0.0f);
    return 0.0f;
}

}  // namespace

void setJointRowCount(JointRows& block, u32 rows) {
    block.mBuilderWords[JOINT_CONFIGURED_ROWS_WORD] = std::min(rows, JointRows::ROW_MAX);
    takeConfiguredRows(block);
}

void buildBallJointRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                        f32 velocityError[4]) {
    using namespace nJointMath;
    const bool finite = jointBodiesFinite(a, b) && finite3(block.mJointParam0) && finite3(block.mJointParam1) &&
                        finite3(block.mJointParam7);
    if (!startJointRows(block, finite)) return;
    const KxVector4 rA = rotate(a.mOrientation, block.mJointParam0);
    const KxVector4 rB = rotate(b.mOrientation, block.mJointParam1);
    block.mOffsetA = rA;
    block.mOffsetB = rB;
    const KxVector4 gap = sub3(add3(a.mPosition, rA), add3(b.mPosition, rB));
    const KxVector4 drift = sub3(jointAnchorVelocity(a, b, rA, rB), block.mJointParam7);
    const f32 gapLanes[3] = {gap.x, gap.y, gap.z};
    const f32 driftLanes[3] = {drift.x, drift.y, drift.z};
    for (u32 i = 0; i < 3; ++i) {
        positionError[i] = gapLanes[i];
        velocityError[i] = driftLanes[i];
        setJointRowUnbounded(block.mRows[i]);
    }
}

void buildAxisRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                   f32 velocityError[4]) {
    using namespace nJointMath;
    const bool finite = jointBodiesFinite(a, b) && finite3(block.mJointParam0) && finite3(block.mJointParam1) &&
                        finite4(block.mJointParam4) && finite4(block.mJointParam5) &&
                        finite3(block.mJointParam6) && finite4(block.mJointParam7);
    const bool directed = jointHasDirection(block.mJointParam5) && jointHasDirection(block.mJointParam6);
    if (!startJointRows(block, finite && directed)) return;
    const KxVector4 rA = rotate(a.mOrientation, block.mJointParam0);
    const KxVector4 rB = rotate(b.mOrientation, block.mJointParam1);
    block.mOffsetA = rA;
    block.mOffsetB = rB;
    const KxVector4 gap = sub3(add3(a.mPosition, rA), add3(b.mPosition, rB));
    const KxVector4 m = rotate(a.mOrientation, block.mJointParam5);
    const KxVector4 t = rotate(a.mOrientation, block.mJointParam6);
    const KxVector4 n = cross3(m, t);
    const KxVector4 g = jointAnchorVelocity(a, b, rA, rB);
    const KxVector4 directions[4] = {m, t, n, m};
    for (u32 i = 0; i < 4; ++i) setJointRowDirection(block.mRows[i], directions[i]);
    setJointRowUnbounded(block.mRows[1]);
    setJointRowUnbounded(block.mRows[2]);
    const f32 slide = dot3(gap, m);
    positionError[0] = axisLimitRow(block.mRows[0], slide, -block.mJointParam4.z, -block.mJointParam4.w);
    positionError[1] = dot3(gap, t);
    positionError[2] = dot3(gap, n);
    velocityError[0] = dot3(g, m);
    velocityError[1] = dot3(g, t);
    velocityError[2] = dot3(g, n);
    if (block.rowCount() == 4) {
        positionError[3] = slide;
        velocityError[3] = slide - block.mJointParam4.y;
        buildAxisSpringRow(block, slide);
    }
}

void buildConeTwistRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                        f32 velocityError[4]) {
    using namespace nJointMath;
    const KxVector4& frameA = block.mJointParam0;
    const KxVector4& frameB = block.mJointParam1;
    const KxVector4& limits = block.jointParam2();  // cone, friction, lower twist, upper twist
    const bool finite = jointBodiesFinite(a, b) && finite4(frameA) && finite4(frameB) && finite4(limits) &&
                        finite3(block.mJointParam7);
    if (!startJointRows(block, finite && jointHasFrame(frameA) && jointHasFrame(frameB))) return;
    const KxVector4 worldA = quatMul(a.mOrientation, frameA);
    const KxVector4 worldB = quatMul(b.mOrientation, frameB);
    const JointSwingTwist split = splitSwingTwist(quatMul(conj(worldA), worldB));
    const f32 swing = rotationAngle(split.mSwing);
    const f32 twist = jointSignedTwist(rotationAngle(split.mTwist), split.mTwist);

    const KxVector4 halfway = add3(kJointTwistAxis, split.mSwungZ);
    if (jointHasDirection(halfway)) setJointRowDirection(block.mRows[1], rotate(worldA, normalise3(halfway)));
    const KxVector4 swingAxis = cross3(rotate(worldB, kJointTwistAxis), rotate(worldA, kJointTwistAxis));
    if (swing >= kJointSwingAngleMin && jointHasDirection(swingAxis)) {
        setJointRowDirection(block.mRows[0], normalise3(swingAxis));
    }
    setJointRowDirection(block.mRows[2], cross3(block.mRows[0].mDirection, block.mRows[1].mDirection));

    const f32 cone = limits.x;
    const f32 friction = limits.y;
    if (swing >= cone) {
        setJointRowBounds(block.mRows[0], -JOINT_UNBOUNDED, 0.0f);
        positionError[0] = std::max(swing - cone - kJointAngleSlack, 0.0f);
    } else {
        setJointRowBounds(block.mRows[0], -friction, friction);
        positionError[0] = 0.0f;
    }
    positionError[1] = jointLimitAngleRow(block.mRows[1], twist, friction, limits.z, limits.w, true);
    setJointRowBounds(block.mRows[2], -friction, friction);
    positionError[2] = 0.0f;
    targetedAngularErrors(block, a, b, velocityError);
}

void buildHingeRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                    f32 velocityError[4]) {
    using namespace nJointMath;
    if (!startAxisPairRows(block, a, b, finite4(block.jointParam2()))) return;
    const KxVector4 localAxisA = normalise3(block.mJointParam0);
    const KxVector4 aA = rotate(a.mOrientation, localAxisA);
    const KxVector4 aB = rotate(b.mOrientation, normalise3(block.mJointParam1));
    const OrthonormalBasis basis = orthonormalBasis(aA);
    setJointRowDirection(block.mRows[0], basis.mP);
    setJointRowDirection(block.mRows[1], basis.mQ);
    const KxVector4 bisector = add3(aA, aB);
    setJointRowDirection(block.mRows[2], jointHasDirection(bisector) ? normalise3(bisector) : aA);
    setJointRowUnbounded(block.mRows[0]);
    setJointRowUnbounded(block.mRows[1]);
    const KxVector4 e = cross3(aA, aB);
    positionError[0] = dot3(basis.mP, e);
    positionError[1] = dot3(basis.mQ, e);

    const KxVector4 relativeTurn = positiveW(quatMul(conj(a.mOrientation), b.mOrientation));
    f32 angle = rotationAngle(relativeTurn);
    if (angle != 0.0f && dot3(relativeTurn, localAxisA) < 0.0f) angle = -angle;
    const KxVector4& limits = block.jointParam2();  // -, friction, lower, upper
    positionError[2] = jointLimitAngleRow(block.mRows[2], angle, limits.y, limits.z, limits.w, false);
    jointAngularVelocityErrors(block, sub3(a.mAngularVelocity, b.mAngularVelocity), 3, velocityError);
}

void buildMuscleRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                     f32 velocityError[4]) {
    using namespace nJointMath;
    const KxVector4& frameA = block.mJointParam0;
    const KxVector4& frameB = block.mJointParam1;
    const KxVector4& target = block.jointParam2();
    const bool finite = jointBodiesFinite(a, b) && finite4(frameA) && finite4(frameB) && finite4(target) &&
                        finite3(block.jointParam3()) && finite3(block.mJointParam7);
    const bool framed = jointHasFrame(frameA) && jointHasFrame(frameB) && jointHasFrame(target);
    if (!startJointRows(block, finite && framed)) return;
    const KxVector4 worldA = quatMul(a.mOrientation, frameA);
    const KxVector4 worldTarget = quatMul(quatMul(a.mOrientation, target), frameA);
    const KxVector4 worldB = quatMul(b.mOrientation, frameB);
    const JointSwingTwist split = splitSwingTwist(quatMul(conj(worldTarget), worldB));
    const f32 swing = 2.0f * muscleHalfAngle(split.mSwing);
    const f32 twist = jointSignedTwist(2.0f * muscleHalfAngle(split.mTwist), split.mTwist);
    const KxVector4 zT = rotate(worldTarget, kJointTwistAxis);
    const KxVector4 zB = rotate(worldB, kJointTwistAxis);

    const KxVector4 bisector = add3(rotate(worldA, kJointTwistAxis), zB);
    if (jointHasDirection(bisector)) setJointRowDirection(block.mRows[2], normalise3(bisector));
    const KxVector4 oldRow0 = block.mRows[0].mDirection;
    const KxVector4 oldRow1 = block.mRows[1].mDirection;
    const KxVector4 swingAxis = cross3(zB, zT);
    positionError[0] = 0.0f;
    if (swing >= kMuscleSwingMin && jointHasDirection(swingAxis)) {
        setJointRowDirection(block.mRows[0], normalise3(swingAxis));
        setJointRowDirection(block.mRows[1], cross3(block.mRows[2].mDirection, block.mRows[0].mDirection));
        positionError[0] = std::max(swing - kJointAngleSlack, 0.0f);
    }
    const KxVector4 carried = add3(scale3(oldRow0, oldRow0.w), scale3(oldRow1, oldRow1.w));
    block.mRows[0].mDirection.w = dot3(block.mRows[0].mDirection, carried);
    block.mRows[1].mDirection.w = dot3(block.mRows[1].mDirection, carried);

    positionError[1] = 0.0f;
    positionError[2] = twist > kJointAngleSlack    ? -(twist - kJointAngleSlack)
                       : twist < -kJointAngleSlack ? -(twist + kJointAngleSlack)
                                                   : 0.0f;
    const KxVector4& bound = block.jointParam3();
    const f32 bounds[3] = {bound.x, bound.y, bound.z};
    for (u32 i = 0; i < 3; ++i) setJointRowBounds(block.mRows[i], -bounds[i], bounds[i]);
    targetedAngularErrors(block, a, b, velocityError);
}

void buildMotorRows(JointRows& block, const SolverBody& a, const SolverBody& b, f32 positionError[4],
                    f32 velocityError[4]) {
    using namespace nJointMath;
    if (!startAxisPairRows(block, a, b, finite3(block.jointParam2()))) return;
    const KxVector4 aA = rotate(a.mOrientation, normalise3(block.mJointParam0));
    const KxVector4 aB = rotate(b.mOrientation, normalise3(block.mJointParam1));
    block.jointParam3() = aA;
    block.mJointParam4 = aB;
    const OrthonormalBasis basis = orthonormalBasis(aA);
    const KxVector4 e = cross3(aA, aB);
    setJointRowDirection(block.mRows[0], basis.mP);
    setJointRowDirection(block.mRows[1], basis.mQ);
    setJointRowDirection(block.mRows[2], normalise3(aA));
    setJointRowUnbounded(block.mRows[0]);
    setJointRowUnbounded(block.mRows[1]);
    setJointRowBounds(block.mRows[2], -block.jointParam2().x, -block.jointParam2().y);
    positionError[0] = dot3(basis.mP, e);
    positionError[1] = dot3(basis.mQ, e);
    positionError[2] = block.jointParam2().z;
    jointAngularVelocityErrors(block, sub3(a.mAngularVelocity, b.mAngularVelocity), 3, velocityError);
}

}  // namespace nPhysics
