// The IK child constraint: writes the solved matrix of its record into its
// model joint, blended by the unit's weight, with the bone length kept, the
// effector's rotation set or fitted to the ground, and the scale restored.
#include "physics/constraint/uCnsIK.h"
#include "physics/constraint/uCnsIKMath.h"

using namespace nCnsIK;

namespace {

KxMatrix44 withTranslation(KxMatrix44 m, const KxVector3& t) {
    setRow(m, 3, t, 1.0f);
    return m;
}

// Spherical interpolation from a to b by w, not normalised.
KxQuaternion slerp(const KxQuaternion& a, const KxQuaternion& b, f32 w) {
    f32 d = dot(a, b);
    const f32 sign = d < 0.0f ? -1.0f : 1.0f;
    d = std::fabs(d);
    f32 wa = 1.0f - w;
    f32 wb = w;
    if (d < 0.99999988f) {
        const f32 theta = std::acos(d);
        const f32 s = std::sin(theta);
        wa = std::sin((1.0f - w) * theta) / s;
        wb = std::sin(w * theta) / s;
    }
    return combine(a, sign * wa, b, wb);
}

// The fast interpolation polynomial from a to b by w, not normalised.
KxQuaternion fastSlerp(const KxQuaternion& a, const KxQuaternion& b, f32 w) {
    const f32 d = dot(a, b);
    const f32 signedW = d < 0.0f ? -w : w;
    const f32 x = std::fabs(d);
    const f32 f = 1.0f / (x + 1.0f);
    const f32 A = ((0.0058487062f * x - 0.015671898f) * x + 0.014189627f) * x - 0.004354103f;
    const f32 B = ((0.043199494f * x - 0.17836577f) * x + 0.56429297f) * x + 1.5709944f;
    const f32 C = ((0.08610324f - 0.03465123f * x) * x + 0.5945658f) * x - 0.6461396f;
    const f32 D = ((0.10792796f - 0.014393978f * x) * x - 0.1730437f) * x + 0.07949824f;
    const f32 u = 1.0f - w;
    const f32 u2 = u * u;
    const f32 w2 = w * w;
    const f32 wa = ((((u2 * A + D) * u2 + C) * u2) + B) * u * f;
    const f32 wb = ((((w2 * A + D) * w2 + C) * w2) + B) * signedW * f;
    return combine(a, wa, b, wb);
}

// q divided by its length unless that is below EPSILON; true when it was.
bool normalize(KxQuaternion& q) {
    const f32 length = std::sqrt(dot(q, q));
    if (length < EPSILON) return false;
    q = {q.x / length, q.y / length, q.z / length, q.w / length};
    return true;
}

// Rows 0-2 of m times the factors of scale, in whole rows (row 3 stays).
void scaleRows(KxMatrix44& m, const KxVector3& scale) {
    const f32 factors[3] = {scale.x, scale.y, scale.z};
    for (u32 r = 0; r < 3; ++r) storeLanes(m, r, lanesOf(m, r) * splat(factors[r]));
}

// Rows 0-2 of m, each divided by its length, form an orthonormal block (to
// within ORTHOGONAL in every pairwise cosine, lengths well inside the
// normalisation's guard and far from overflow), and its fourth column is
// (0, 0, 0, 1): normalising its rows then gives a rigid matrix. `squares`
// takes the rows' squared lengths in lanes 0-2: with fourth values 0 they
// are the sums rowLength4 roots, to the bit.
constexpr f32 ORTHOGONAL = 2e-6f;
bool isScaledRigid(const KxMatrix44& m, Lanes& squares) {
    const RowColumns columns = columnsOfRows(m);
    const Lanes x = columns.mColumn[0], y = columns.mColumn[1], z = columns.mColumn[2], w = columns.mColumn[3];
    const Lanes zero = splat(0.0f);
    // Lanes 0-2: rows 0, 1, 2 against rows 1, 2, 0.
    const auto next = [](const Lanes& v) { return Lanes(__builtin_shufflevector(v, v, 1, 2, 0, 3)); };
    squares = x * x + y * y + z * z;
    const Lanes pairs = x * next(x) + y * next(y) + z * next(z);
    const LaneWords fits = (w == zero) & (squares > splat(4.0f * EPSILON * EPSILON)) & (squares < splat(1e18f)) &
                           (pairs * pairs <= splat(ORTHOGONAL * ORTHOGONAL) * (squares * next(squares)));
    return (fits[0] & fits[1] & fits[2]) != 0 && m.m[3][3] == 1.0f;
}
bool isScaledRigid(const KxMatrix44& m) {
    Lanes squares;
    return isScaledRigid(m, squares);
}

// The parent joint's world matrix, or the model's own under the model root, by
// reference: a rigid parent is read in place, not copied first.
const KxMatrix44& parentMatrixOf(const uModel::Joint* joint, uModel* model) {
    const uModel::Joint* parent = joint->getParent();
    return parent != nullptr ? parent->mWorldMatrix : *model->getJointMatrix(-1);
}

// Rows 0-2 of m in the order of a rotation's, not a mirror's.
bool isRightHanded(const KxMatrix44& m) { return row(m, 0).cross(row(m, 1)).dot(row(m, 2)) > 0.0f; }

}  // namespace

const KxMatrix44& uCnsIK::uCnsJoint::parentWorld(const uModel::Joint* joint, uModel* model) const {
    // The chain build found this joint's parent in this frame's solve, which
    // every write follows; records freed or refilled since then are looked up.
    const JointInfo& info = *mpJointInfo;
    if (joint == info.mpJoint && info.mpParentWorld != nullptr && model != nullptr &&
        model->getJointGeneration() == info.mParentGeneration)
        return *info.mpParentWorld;
    return parentMatrixOf(joint, model);
}

bool uCnsIK::uCnsJoint::rescalesBone(f32 squared) const { return squared > EPSILON && mpJointInfo->mIndex > 0; }

f32 uCnsIK::uCnsJoint::previousLength() const { return mpIK->mJointInfo[mpJointInfo->mIndex - 1].mLen; }

void uCnsIK::uCnsJoint::keepBoneLength(KxVector3& t) const {
    if (rescalesBone(t.dot(t))) t = t.normalized() * previousLength();
}

bool uCnsIK::uCnsJoint::writes(const uModel::Joint* joint, const uModel* model) const {
    const uCnsIK* unit = mpIK;
    if (unit == nullptr || mpJointInfo == nullptr || joint == nullptr || model == nullptr) return false;
    if (unit->mJointNum != 3 && unit->mJointNum != 4) return false;
    if (unit->mBlendWeight <= EPSILON || !unit->mEnable || !mEnable) return false;
    // A chain the unit did not solve this frame keeps its animated pose.
    return unit->mSolved && unit->hasDistinctJoints();
}

bool uCnsIK::uCnsJoint::replacesWorld(const uModel::Joint* joint, const uModel* model) const {
    // At full weight a joint before the effector takes the solved matrix as it is.
    return !mIsEffector && writes(joint, model) && mpIK->mBlendWeight == 1.0f;
}

void uCnsIK::uCnsJoint::updateJoint(uModel::Joint* joint, uModel* model) {
    if (writes(joint, model)) writeSolved(joint, model);
}

void uCnsIK::uCnsJoint::writeSolved(uModel::Joint* joint, uModel* model) {
    if (!mIsEffector) {
        // At full weight the solved matrix goes in as it is, scaled on the way.
        if (mpIK->mBlendWeight == 1.0f) {
            writeScaled(joint->mWorldMatrix, mpJointInfo->mWorld);
            return;
        }
        updateNonEffector(joint, model);
        writeScaled(joint->mWorldMatrix, joint->mWorldMatrix);
        return;
    }
    restoreEffectorScale(joint, model, updateEffector(joint, model));
}

void uCnsIK::uCnsJoint::updateNonEffector(uModel::Joint* joint, uModel* model) {
    const f32 w = mpIK->mBlendWeight;
    KxMatrix44 parent = parentWorld(joint, model);
    KxMatrix44 world = joint->mWorldMatrix;
    if (mpIK->mUseScale) {
        normalizeRows(parent);
        normalizeRows(world);
    }
    const KxMatrix44 parentInverse = rigidInverse(parent);
    const KxMatrix44 current = product(world, parentInverse);
    KxVector3 t = row(current, 3);
    keepBoneLength(t);
    const KxMatrix44 target = product(mpJointInfo->mWorld, parentInverse);
    const KxQuaternion q =
        slerp(uModel::Joint::quaternionOf(current), uModel::Joint::quaternionOf(target), w);
    KxMatrix44 local = KxMatrix44::identity();
    writeRotation(local, q);
    joint->mWorldMatrix = product(withTranslation(local, t), parent);
}

void uCnsIK::uCnsJoint::writeScaled(KxMatrix44& out, const KxMatrix44& from) const {
    if (!mpIK->mUseScale) {
        out = from;
        return;
    }
    // A Dir outside 0-5 names no row for the extra scale. Each factor is
    // picked in a register: a write to a factor at a computed index would
    // hold back the reads of the others.
    const u32 extraRow = isAxisCode(mpIK->mDir) ? u32(mpIK->mDir % 3) : 3u;
    const f32 extra = mpJointInfo->mScaleOffset;
    const KxVector3& own = mpJointInfo->mScale;
    const f32 factors[3] = {extraRow == 0 ? own.x * extra : own.x, extraRow == 1 ? own.y * extra : own.y,
                            extraRow == 2 ? own.z * extra : own.z};
    for (u32 r = 0; r < 3; ++r) storeLanes(out, r, lanesOf(from, r) * splat(factors[r]));
    storeLanes(out, 3, lanesOf(from, 3));
}

bool uCnsIK::uCnsJoint::updateEffector(uModel::Joint* joint, uModel*) {
    uCnsIK& unit = *mpIK;
    KxMatrix44& world = joint->mWorldMatrix;
    const bool setRotation = unit.mManipulateEffectorRot || unit.mEffectorBehavior == 1;
    if (!unit.mFit || (unit.mStatus & STATUS_NEAR_GROUND) == 0) {
        if (!setRotation) return false;
        const KxQuaternion q = fastSlerp(uModel::Joint::quaternionOf(world),
                                         uModel::Joint::quaternionOf(unit.mEffectorRot), unit.mBlendWeight);
        f32 lengths[3] = {rowLength4(world, 0), rowLength4(world, 1), rowLength4(world, 2)};
        writeRotation(world, q);
        if (unit.mUseScale) {
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c) world.m[r][c] *= lengths[r];
            }
        }
        return false;
    }
    // The evaluated matrix with its rows normalised, and its rotation, formed
    // only where they are read: an effector on the ground takes the ground
    // frame's rotation alone, and a frame that builds its rows needs none of them.
    const auto base = [&] {
        KxMatrix44 m = world;
        if (unit.mUseScale) normalizeRows(m);
        return m;
    };
    const auto baseRotation = [&] { return uModel::Joint::quaternionOf(setRotation ? unit.mEffectorRot : base()); };
    // A pair that names one row twice (or a code outside 0-5) builds no frame: the base rotation stays.
    if (isAxisCode(unit.mFitDir) && isAxisCode(unit.mFitUp)) {
        const u32 first = u32(unit.mFitDir % 3), second = u32(unit.mFitUp % 3);
        if (first != second) {
            const KxVector3 normal = unit.mFitDir >= 3 ? -unit.mGroundNormal : unit.mGroundNormal;
            KxMatrix44 frame;
            // Rows first and second as positive axis codes: the frame of that pair, built inline; without
            // one the base's rows stay under the position.
            const bool built = uConstraint::makeAxisMatrix(&frame, first + 1, second + 1, normal,
                                                           axisOf(world, unit.mFitUp), position(row(world, 3)));
            if (!built) {
                const KxMatrix44 rows = base();
                for (u32 r = 0; r < 3; ++r) storeLanes(frame, r, lanesOf(rows, r));
            }
            const f32 h = unit.mHeelHeight * unit.mJointInfo[0].mDirLength;
            if (h > 0.1f) {
                KxQuaternion qf = uModel::Joint::quaternionOf(frame);
                const KxQuaternion qb = baseRotation();
                const f32 t = (h - std::fmin(unit.mGroundDistance, h)) / h;
                if (dot(qf, qb) < 0.0f) qf = combine(qf, -1.0f, qf, 0.0f);
                KxQuaternion blend = combine(qb, 1.0f - t, qf, t);
                const bool unitLength = normalize(blend);
                writeRotation(world, blend);
                unit.mStatus |= STATUS_HEEL_BLENDED;
                return unitLength;
            }
            if ((unit.mStatus & STATUS_ON_GROUND) != 0) {
                // A built frame is orthonormal and right-handed: the rotation of its quaternion is the frame.
                if (built) {
                    for (u32 r = 0; r < 3; ++r) storeLanes(world, r, lanesOf(frame, r));
                    return true;
                }
                writeRotation(world, uModel::Joint::quaternionOf(frame));
                return false;
            }
        }
    }
    // The rotation of the quaternion of an orthonormal right-handed base is that base.
    Lanes squares;
    if (!setRotation && unit.mUseScale && isScaledRigid(world, squares) && isRightHanded(world)) {
        // The lengths are far above the normalisation's guard: every row is divided.
        const f32 lengths[3] = {std::sqrt(squares[0]), std::sqrt(squares[1]), std::sqrt(squares[2])};
        normalizeRows(world, lengths);
        return true;
    }
    writeRotation(world, baseRotation());
    return false;
}

void uCnsIK::uCnsJoint::restoreEffectorScale(uModel::Joint* joint, uModel* model, bool rowsUnit) {
    if (!mpIK->mUseScale) return;
    const KxMatrix44& parent = parentWorld(joint, model);
    KxMatrix44& world = joint->mWorldMatrix;
    if (!isScaledRigid(parent) || world.m[3][3] != 1.0f) {
        restoreUnder(parent, world);
        return;
    }
    // Under a rigid parent the rotation into its frame and back cancels: the
    // rows keep their directions, scaled, and the bone its direction from the
    // parent at the kept length.
    if (!rowsUnit) normalizeRows(world);
    scaleRows(world, mpJointInfo->mScale);
    // Both fourth values are 1: the bone's is 0, and the sum's 1 again. Past
    // rescalesBone the length is far above the guard of a normalisation.
    const Lanes origin = lanesOf(parent, 3);
    Lanes bone = lanesOf(world, 3) - origin;
    const Lanes squares = bone * bone;
    const f32 squared = squares[0] + squares[1] + squares[2];
    if (rescalesBone(squared)) bone = bone / splat(std::sqrt(squared)) * splat(previousLength());
    storeLanes(world, 3, origin + bone);
}

void uCnsIK::uCnsJoint::restoreUnder(const KxMatrix44& parentWorld, KxMatrix44& world) const {
    KxMatrix44 parent = parentWorld;
    normalizeRows(parent);
    KxMatrix44 normalized = world;
    normalizeRows(normalized);
    KxMatrix44 local = product(normalized, rigidInverse(parent));
    KxVector3 t = row(local, 3);
    keepBoneLength(t);
    setRow(local, 3, t, 1.0f);
    scaleRows(local, mpJointInfo->mScale);
    world = product(local, parent);
}
