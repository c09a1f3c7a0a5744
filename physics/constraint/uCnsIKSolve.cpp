// The IK unit's joint update: the chain frames, the effector target, the
// two- and three-bone solvers and the new joint matrices.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "physics/constraint/uCnsIK.h"
#include "physics/constraint/uCnsIKMath.h"
#include "model/resource/rModel.h"

using namespace nCnsIK;

namespace {

constexpr f32 PARALLEL_REAIM = 0.9999999f;

// A rotation about Z by the angle of cosine c and sine s, then a move of x along X.
KxMatrix44 bend(f32 c, f32 s, f32 x) {
    KxMatrix44 m;
    storeLanes(m, 0, Lanes{c, s, 0.0f, 0.0f});
    storeLanes(m, 1, Lanes{-s, c, 0.0f, 0.0f});
    storeLanes(m, 2, Lanes{0.0f, 0.0f, 1.0f, 0.0f});
    storeLanes(m, 3, Lanes{x, 0.0f, 0.0f, 1.0f});
    return m;
}

// bend(c, s, x) * b without the bend's zero and one terms: each row the
// same sum less terms that add only a zero (a zero's sign aside; a row of b
// that is not finite still reaches the result through its own row).
KxMatrix44 bent(f32 c, f32 s, f32 x, const KxMatrix44& b) {
    const Lanes b0 = lanesOf(b, 0), b1 = lanesOf(b, 1);
    KxMatrix44 m;
    storeLanes(m, 0, splat(c) * b0 + splat(s) * b1);
    storeLanes(m, 1, splat(-s) * b0 + splat(c) * b1);
    storeLanes(m, 2, lanesOf(b, 2));
    storeLanes(m, 3, splat(x) * b0 + lanesOf(b, 3));
    return m;
}

f32 rotationOf(f32 c, f32 s) { return std::atan2(s, c); }

// KxVector3's operations on lanes, the same operations in the same order, the
// fourth lane 0 in and out: the chain's frames are built from values still in
// registers, not from vectors stored in halves and read back whole.
// The fourth lane set by bit masks: the other lanes keep their bits, and a
// logic operation takes none of the shuffle unit the products load.
using LaneBits = s32 __attribute__((vector_size(16)));
Lanes withoutW(const Lanes& v) { return Lanes(LaneBits(v) & LaneBits{-1, -1, -1, 0}); }
Lanes withW1(const Lanes& v) { return Lanes(LaneBits(withoutW(v)) | LaneBits(Lanes{0.0f, 0.0f, 0.0f, 1.0f})); }
f32 dot3(const Lanes& a, const Lanes& b) {
    const Lanes p = a * b;
    return p[0] + lane<1>(p)[0] + lane<2>(p)[0];
}
// The rotations of x, y and z shuffled as integers, as lane does.
template <int i, int j, int k>
Lanes rotated(const Lanes& v) {
    const LaneWords w = LaneWords(v);
    return Lanes(__builtin_shufflevector(w, w, i, j, k, 3));
}
Lanes cross3(const Lanes& a, const Lanes& b) {
    return rotated<1, 2, 0>(a) * rotated<2, 0, 1>(b) - rotated<2, 0, 1>(a) * rotated<1, 2, 0>(b);
}
f32 length3(const Lanes& v) { return std::sqrt(dot3(v, v)); }
Lanes normalized3(const Lanes& v) {
    const f32 len = length3(v);
    return len >= KX_NORMALIZE_EPSILON ? v / splat(len) : v;
}
// As axisOf.
Lanes axisLanes(const KxMatrix44& m, s32 code) {
    if (!isAxisCode(code)) return splat(0.0f);
    const Lanes r = withoutW(lanesOf(m, u32(code % 3)));
    return code >= 3 ? withoutW(-r) : r;
}
// X along a and row `normalRow` along c; the third row completes the
// right-handed frame. Only the position when c vanishes. c . c comes back.
f32 axisFrameAlong(KxMatrix44& out, const Lanes& a, const Lanes& c, u32 normalRow, const Lanes& position) {
    const f32 normalSquared = dot3(c, c);
    if (normalSquared >= uConstraint::DEGENERATE) {
        const Lanes x = normalized3(a);
        const Lanes n = normalized3(c);
        storeLanes(out, 0, x);
        storeLanes(out, normalRow, n);
        storeLanes(out, 3 - normalRow, normalRow == 2 ? cross3(n, x) : cross3(x, n));
    }
    storeLanes(out, 3, position);
    return normalSquared;
}
// As uConstraint::makeAxisMatrixXY: X along a, Z along a x b, Y = Z x X.
void axisFrameXY(KxMatrix44& out, const Lanes& a, const Lanes& b, const Lanes& position) {
    axisFrameAlong(out, a, cross3(a, b), 2, position);
}
// As uConstraint::makeAxisMatrixXZ: X along a, Y along b x a, Z = X x Y;
// (b x a) . (b x a) comes back.
f32 axisFrameXZ(KxMatrix44& out, const Lanes& a, const Lanes& b, const Lanes& position) {
    return axisFrameAlong(out, a, cross3(b, a), 1, position);
}
Lanes lanes3(const KxVector3& v) { return Lanes{v.x, v.y, v.z, 0.0f}; }
void storeVector(KxVector3& v, const Lanes& l) { std::memcpy(static_cast<void*>(&v), &l, sizeof l); }
void storeIdentity(KxMatrix44& m) {
    storeLanes(m, 0, Lanes{1.0f, 0.0f, 0.0f, 0.0f});
    storeLanes(m, 1, Lanes{0.0f, 1.0f, 0.0f, 0.0f});
    storeLanes(m, 2, Lanes{0.0f, 0.0f, 1.0f, 0.0f});
    storeLanes(m, 3, Lanes{0.0f, 0.0f, 0.0f, 1.0f});
}

// The range of a middle or lower joint of the three-bone solve: its own
// limits when joint limits are on, and the half its bending side allows.
void sideRange(bool limits, bool reverse, f32 ownMin, f32 ownMax, f32& min, f32& max) {
    min = limits ? ownMin : -180.0f;
    max = limits ? ownMax : 180.0f;
    if (!reverse) {
        max = std::fmin(max, 0.0f);
        min = std::fmax(min, -180.0f);
    } else {
        min = std::fmax(min, 0.0f);
        max = std::fmin(max, 180.0f);
    }
}

// Every record's new world matrix is finite: v - v is 0 for every finite v
// and NaN otherwise, so the sum over all of them is 0 in every lane or NaN
// in one, which a sum of the lanes keeps.
bool worldsFinite(const uCnsIK::JointInfo* infos, s32 count) {
    Lanes sum = splat(0.0f);
    for (s32 i = 0; i < count; ++i) {
        for (u32 r = 0; r < 4; ++r) {
            const Lanes v = lanesOf(infos[i].mWorld, r);
            sum += v - v;
        }
    }
    const Lanes pairs = sum + __builtin_shufflevector(sum, sum, 2, 3, 0, 1);
    return (pairs + __builtin_shufflevector(pairs, pairs, 1, 0, 3, 2))[0] == 0.0f;
}

// The model's joints by index, number and parent, read once a chain build
// instead of through the model's checked look-ups for every joint.
class JointTable {
public:
    explicit JointTable(const uModel* model)
        : mpModel(model), mpBase(model->getJoint(0)), mNum(model->getJointNum()), mpMap(model->getJointMap()) {}
    uModel::Joint* at(u32 index) const { return index < mNum ? mpBase + index : nullptr; }
    uModel::Joint* find(u32 jointNo) const { return jointNo < rModel::JOINT_MAP_SIZE ? at(mpMap[jointNo]) : nullptr; }
    // As Joint::getParent.
    const uModel::Joint* parentOf(const uModel::Joint& joint) const {
        if (joint.mpOwner == nullptr || joint.mParent == uModel::NO_JOINT) return nullptr;
        return joint.mpOwner == mpModel ? at(joint.mParent) : joint.mpOwner->getJoint(joint.mParent);
    }

private:
    const uModel* mpModel;
    uModel::Joint* mpBase;
    u32 mNum;
    const u8* mpMap;
};

// Squared lengths and products within this of 1 and 0 are those of unit
// rows at right angles within rounding: dividing such rows by their roots
// would change them by rounding only.
constexpr f32 NEAR_UNIT = 1.0f / 1048576.0f;

// The sums of the four lanes of a, b and c in lanes 0-2 (lane 3 0).
Lanes laneSums(const Lanes& a, const Lanes& b, const Lanes& c) {
    const Lanes zero = splat(0.0f);
    const Lanes ab = __builtin_shufflevector(a, b, 0, 4, 1, 5) + __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Lanes cz = __builtin_shufflevector(c, zero, 0, 4, 1, 5) + __builtin_shufflevector(c, zero, 2, 6, 3, 7);
    return __builtin_shufflevector(ab, cz, 0, 1, 4, 5) + __builtin_shufflevector(ab, cz, 2, 3, 6, 7);
}
// Every lane 0-2 of v within NEAR_UNIT of `to` (a NaN is not).
bool near(const Lanes& v, f32 to) {
    const Lanes d = v - splat(to);
    const LaneWords inside = (d <= splat(NEAR_UNIT)) & (d >= splat(-NEAR_UNIT));
    return inside[0] != 0 && inside[1] != 0 && inside[2] != 0;
}
bool rowsNearUnit(const KxMatrix44& m) {
    const Lanes r0 = lanesOf(m, 0), r1 = lanesOf(m, 1), r2 = lanesOf(m, 2);
    return near(laneSums(r0 * r0, r1 * r1, r2 * r2), 1.0f);
}
// Rows 0-2 unit and at right angles within rounding, with fourth values 0.
bool rowsOrthonormal(const KxMatrix44& m) {
    const Lanes r0 = lanesOf(m, 0), r1 = lanesOf(m, 1), r2 = lanesOf(m, 2);
    if (r0[3] != 0.0f || r1[3] != 0.0f || r2[3] != 0.0f) return false;
    return near(laneSums(r0 * r0, r1 * r1, r2 * r2), 1.0f) && near(laneSums(r0 * r1, r0 * r2, r1 * r2), 0.0f);
}

// The joint's world matrix from its local pose under its parent's; `known`
// and `knownLengths`, when given, hold the parent's world matrix normalised
// as buildChain found it and the lengths it divided by.
void refreshWorldUnder(uModel* model, uModel::Joint& joint, const uModel::Joint* parentJoint,
                       const KxMatrix44* known, const f32* knownLengths, bool useScale) {
    const bool underRoot = parentJoint == nullptr;
    Lanes rotation[3];
    localRotation(joint.mQuat, rotation);
    const Lanes translation{joint.mTrans.x, joint.mTrans.y, joint.mTrans.z, 1.0f};
    if (!useScale) {
        const KxMatrix44& parent = underRoot ? *model->getJointMatrix(-1) : parentJoint->mWorldMatrix;
        joint.mWorldMatrix = productOfRows(rotation[0], rotation[1], rotation[2], translation, parent);
        return;
    }
    KxMatrix44 parent;
    f32 s[3] = {1.0f, 1.0f, 1.0f};
    if (known != nullptr) {
        parent = *known;
        for (u32 k = 0; k < 3; ++k) s[k] = knownLengths[k];
    } else {
        parent = underRoot ? *model->getJointMatrix(-1) : parentJoint->mWorldMatrix;
        for (u32 k = 0; k < 3; ++k) {
            const f32 length = rowLength4(parent, k);
            if (!underRoot) s[k] = length;
            if (length >= EPSILON) divideRow(parent, k, length);
        }
    }
    const f32 own[3] = {joint.mScale.x, joint.mScale.y, joint.mScale.z};
    // The fourth column stays (times 1).
    Lanes scaled[3];
    for (u32 k = 0; k < 3; ++k) {
        const f32 f = own[k] * s[k];
        scaled[k] = rotation[k] * Lanes{f, f, f, 1.0f};
    }
    joint.mWorldMatrix =
        productOfRows(scaled[0], scaled[1], scaled[2], translation * Lanes{s[0], s[1], s[2], 1.0f}, parent);
}

// The refresh under a parent whose normalised rows are orthonormal, for a
// unit rotation: the new rows are unit already, so their lengths are the
// joint's own scale times the parent's, and `normalised` takes the rows
// without a root or a division. False (nothing written) for any other joint.
bool refreshUnitRotation(uModel::Joint& joint, const KxMatrix44& parent, const f32 (&parentLengths)[3],
                         KxMatrix44& normalised, f32 (&lengths)[3]) {
    if (!(std::fabs(dot(joint.mQuat, joint.mQuat) - 1.0f) <= NEAR_UNIT)) return false;
    const Lanes factors =
        Lanes{joint.mScale.x, joint.mScale.y, joint.mScale.z, 1.0f} *
        Lanes{parentLengths[0], parentLengths[1], parentLengths[2], 1.0f};
    const LaneWords usable = (factors >= splat(EPSILON)) & (factors <= splat(FLT_MAX));
    if (usable[0] == 0 || usable[1] == 0 || usable[2] == 0) return false;
    Lanes rotation[3];
    localRotation(joint.mQuat, rotation);
    const Lanes translation =
        Lanes{joint.mTrans.x, joint.mTrans.y, joint.mTrans.z, 1.0f} *
        Lanes{parentLengths[0], parentLengths[1], parentLengths[2], 1.0f};
    const Lanes p0 = lanesOf(parent, 0), p1 = lanesOf(parent, 1), p2 = lanesOf(parent, 2), p3 = lanesOf(parent, 3);
    // The rotation rows' fourth values are 0: their products skip the parent's row 3.
    Lanes rows[4];
    for (u32 k = 0; k < 3; ++k) {
        rows[k] = lane<0>(rotation[k]) * p0 + lane<1>(rotation[k]) * p1 + lane<2>(rotation[k]) * p2;
    }
    rows[3] = rowTimes(translation, p0, p1, p2, p3);
    for (u32 k = 0; k < 4; ++k) storeLanes(normalised, k, rows[k]);
    storeLanes(joint.mWorldMatrix, 0, rows[0] * lane<0>(factors));
    storeLanes(joint.mWorldMatrix, 1, rows[1] * lane<1>(factors));
    storeLanes(joint.mWorldMatrix, 2, rows[2] * lane<2>(factors));
    storeLanes(joint.mWorldMatrix, 3, rows[3]);
    for (u32 k = 0; k < 3; ++k) lengths[k] = factors[k];
    return true;
}

// The rows an axis pair picks of an orthonormal world: X the row Dir names,
// Y the row Up names (at right angles to it already), Z the third row,
// signed to complete a right-handed frame as the cross products would.
struct AxisPicks {
    u32 mRows[3];
    f32 mSigns[3];
};

// The frame of such a world, and the offset from it to the world: rows 0-2
// the frame's axes, signed and in the world's order; row 3 the world's
// position in the frame.
void pickFrame(uCnsIK::JointInfo& info, const KxMatrix44& world, const AxisPicks& picks, const Lanes& position,
               bool withOffset) {
    Lanes axes[3];
    for (u32 k = 0; k < 3; ++k) {
        axes[k] = withoutW(lanesOf(world, picks.mRows[k])) * splat(picks.mSigns[k]);
        storeLanes(info.mFrame, k, axes[k]);
    }
    storeLanes(info.mFrame, 3, withW1(position));
    info.mOffsetPicksRows = withOffset;
    if (!withOffset) return;
    KxMatrix44& offset = info.mFrameOffset;
    for (u32 k = 0; k < 3; ++k) {
        const u32 r = picks.mRows[k];
        info.mOffsetRow[r] = u8(k);
        info.mOffsetSign[r] = picks.mSigns[k];
        Lanes unit = splat(0.0f);
        unit[k] = picks.mSigns[k];
        storeLanes(offset, r, unit);
    }
    const Lanes away = withoutW(lanesOf(world, 3)) - position;
    Lanes inFrame = laneSums(away * axes[0], away * axes[1], away * axes[2]);
    inFrame[3] = 1.0f;
    storeLanes(offset, 3, inFrame);
}

}  // namespace

// ---- The chain ----

bool uCnsIK::buildChain(uModel* model, JointInfo* infos, s32 count, s32 dirCode, s32 upCode) {
    if (model == nullptr || !isAxisCode(dirCode) || !isAxisCode(upCode)) return false;
    const JointTable joints(model);
    const u32 dirRow = u32(dirCode % 3), upRow = u32(upCode % 3);
    AxisPicks picks{{dirRow, upRow, 3 - dirRow - upRow}, {dirCode >= 3 ? -1.0f : 1.0f, upCode >= 3 ? -1.0f : 1.0f, 1.0f}};
    Lanes points[JOINT_RECORDS];
    // The joint's world matrix as normalised (under scale) and the lengths
    // divided by, and the previous joint's, which its child's refresh takes
    // when it is the child's parent: two of each, taking turns.
    KxMatrix44 even, odd;
    f32 lengths[2][3];
    bool previousKnown = false;
    // The joint's normalised world has orthonormal rows within rounding: its
    // frame is then signed rows of it, and its child's refresh needs no roots.
    bool orthonormal = false;
    for (s32 i = 0; i < count && i < s32(JOINT_RECORDS); ++i) {
        JointInfo& info = infos[i];
        info.mpJoint = joints.find(u32(info.mJntNo) & 0xFF);
        if (info.mpJoint == nullptr) return false;
        info.mCnsJoint.mIsEffector = i == count - 1;
        KxMatrix44& world = (i & 1) == 0 ? even : odd;
        f32 (&length)[3] = lengths[i & 1];
        const KxMatrix44& previousWorld = (i & 1) == 0 ? odd : even;
        const f32 (&previousLength)[3] = lengths[(i + 1) & 1];
        bool refreshedUnit = false;
        info.mpParentWorld = nullptr;
        if (i > 0) {
            const uModel::Joint* parent = joints.parentOf(*info.mpJoint);
            if (parent != nullptr && parent->mpOwner == model) {
                info.mpParentWorld = &parent->mWorldMatrix;
                info.mParentGeneration = model->getJointGeneration();
            }
            const bool reuse = previousKnown && parent != nullptr && parent == infos[i - 1].mpJoint;
            refreshedUnit = reuse && orthonormal &&
                            refreshUnitRotation(*info.mpJoint, previousWorld, previousLength, world, length);
            if (!refreshedUnit) {
                refreshWorldUnder(model, *info.mpJoint, parent, reuse ? &previousWorld : nullptr, previousLength,
                                  mUseScale);
            }
        }
        const KxMatrix44& evaluated = info.mpJoint->mWorldMatrix;
        const Lanes dir = axisLanes(evaluated, dirCode);
        const Lanes up = axisLanes(evaluated, upCode);
        if (!refreshedUnit) {
            world = evaluated;
            orthonormal = false;
            for (u32 k = 0; k < 3; ++k) length[k] = 1.0f;
            if (mUseScale) {
                // Rows unit within rounding stay as they are.
                const bool pickable = dirRow != upRow;
                orthonormal = pickable && rowsOrthonormal(world);
                if (!orthonormal && !rowsNearUnit(world)) {
                    for (u32 k = 0; k < 3; ++k) length[k] = rowLength4(world, k);
                    normalizeRows(world, length);
                    orthonormal = pickable && rowsOrthonormal(world);
                }
            }
            if (orthonormal) {
                const Lanes x = lanesOf(world, picks.mRows[0]), y = lanesOf(world, picks.mRows[1]);
                const f32 handed = dot3(cross3(x, y), lanesOf(world, picks.mRows[2]));
                picks.mSigns[2] = handed * (picks.mSigns[0] * picks.mSigns[1]) >= 0.0f ? 1.0f : -1.0f;
            }
        }
        previousKnown = false;
        if (!mUseScale) {
            info.mScale = vec(1.0f, 1.0f, 1.0f);
            info.mDirLength = 1.0f;
        } else {
            // With a zero fourth value the row's length is the direction's (squares add no sign).
            info.mDirLength = evaluated.m[dirRow][3] == 0.0f ? length[dirRow] : length3(dir);
            info.mScale = vec(length[0], length[1], length[2]);
            // The last joint has no child in the chain to hand its matrix to.
            previousKnown = i + 1 < count && !std::isnan(length[0]) && !std::isnan(length[1]) &&
                            !std::isnan(length[2]);
        }
        Lanes p = withoutW(lanesOf(world, 3));
        if (i > 0) {
            const KxMatrix44& before = infos[i - 1].mFrame;
            const Lanes q = withoutW(lanesOf(before, 3));
            const Lanes x = withoutW(lanesOf(before, 0));
            p = withoutW(q + withoutW(x * splat(dot3(p - q, x))));
        }
        points[i] = p;
        // The evaluated rows' cross product is theirs times the lengths: whether it spans a plane.
        const f32 spanned = length[dirRow] * length[upRow];
        if (orthonormal && spanned * spanned >= DEGENERATE) {
            pickFrame(info, world, picks, p, i + 1 < count);
        } else {
            info.mOffsetPicksRows = false;
            axisFrameXY(info.mFrame, dir, up, withW1(p));
            if (i + 1 < count) info.mFrameOffset = product(world, rigidInverse(info.mFrame));
        }
        // The effector's solved frame is its own frame, so its offset times that frame is this matrix.
        if (i + 1 == count) info.mWorld = world;
    }
    for (s32 i = 0; i + 1 < count; ++i) {
        JointInfo& info = infos[i];
        info.mLen = (length3(points[i + 1] - points[i]) + info.mOffset) * info.mScaleOffset;
        if (!(info.mLen > EPSILON)) return false;
    }
    infos[count - 1].mLen = 0.0f;
    return true;
}

void uCnsIK::writeJointMatrices(uModel*, JointInfo* infos, s32 count) {
    // Only the world matrices are read (the children copy or blend them in);
    // the effector's stays as buildChain left it.
    for (s32 i = 0; i + 1 < count; ++i) {
        JointInfo& info = infos[i];
        if (!info.mOffsetPicksRows) {
            info.mWorld = product(info.mFrameOffset, info.mSolvedFrame);
            continue;
        }
        const KxMatrix44& solved = info.mSolvedFrame;
        for (u32 k = 0; k < 3; ++k) {
            storeLanes(info.mWorld, k, lanesOf(solved, info.mOffsetRow[k]) * splat(info.mOffsetSign[k]));
        }
        storeLanes(info.mWorld, 3,
                   rowTimes(lanesOf(info.mFrameOffset, 3), lanesOf(solved, 0), lanesOf(solved, 1),
                            lanesOf(solved, 2), lanesOf(solved, 3)));
    }
}

// ---- The effector target ----

KxMatrix44 uCnsIK::animatedWorldOf(uModel* model, const uModel::Joint* joint) const {
    KxMatrix44 world;
    joint->getLocalMatrix(&world);
    u32 steps = 0;
    for (const uModel::Joint* at = joint->getParent(); at != nullptr && steps++ < model->getJointNum();
         at = at->getParent()) {
        KxMatrix44 local;
        at->getLocalMatrix(&local);
        world = world * local;
    }
    return world * *model->getJointMatrix(-1);
}

KxVector3 uCnsIK::centerReference(uModel* model) const {
    const KxMatrix44& own = *model->getJointMatrix(-1);
    KxVector3 c = row(own, 0) * mCenterPosOffset.x + row(own, 1) * mCenterPosOffset.y +
                  row(own, 2) * mCenterPosOffset.z;
    // The effector position is a world position: the reference joint's world position serves.
    const uModel::Joint* reference = mCenterRefJntNo >= 0 ? model->findJoint(u32(mCenterRefJntNo) & 0xFF) : nullptr;
    return c + (reference != nullptr ? row(reference->mWorldMatrix, 3) : model->mPos);
}

void uCnsIK::applyEffectorControl(uModel* model) {
    JointInfo& effector = mJointInfo[mEffNo];
    const KxMatrix44 m =
        (mEffectorControl & CONTROL_ANIMATED) != 0 ? animatedWorldOf(model, effector.mpJoint) : effector.mFrame;
    mEffectorPos = row(m, 3);
    if ((mEffectorControl & CONTROL_CENTER) != 0) {
        const KxMatrix44& own = *model->getJointMatrix(-1);
        const KxVector3 c = centerReference(model);
        const KxVector3 d = mEffectorPos - c;
        const KxVector3 scaled = row(own, 0) * (row(own, 0).dot(d) * mTransScale.x) +
                                 row(own, 1) * (row(own, 1).dot(d) * mTransScale.y) +
                                 row(own, 2) * (row(own, 2).dot(d) * mTransScale.z);
        mEffectorPos = c + scaled;
    }
    if ((mEffectorControl & CONTROL_OFFSET) != 0) {
        const KxVector3 delta = mEffectorPos - model->mPos;
        mEffectorPos.y += delta.x * mOffsetMat.m[0][1] + delta.z * mOffsetMat.m[2][1];
        mEffectorPos = mEffectorPos + row(mOffsetMat, 3);
    }
    if ((mEffectorControl & CONTROL_WRITE_EFFECTOR) == 0) {
        mEffectorRot = m;
    } else {
        effector.mpJoint->mWorldMatrix = m * mOffsetMat;
    }
}

void uCnsIK::formEffectorTarget(uModel* model, const KxVector3& effector, bool sharedTarget) {
    const KxVector3 saved = mEffectorPos;
    KxVector3 target = saved;
    if (!mManipulateEffectorPos && !mEffectorTargetModelEnable) target = effector;
    if (mEffectorControl != 0) {
        mEffectorPos = target;
        applyEffectorControl(model);
        target = mEffectorPos;
    }
    if (mEffectorTargetModelEnable && !sharedTarget) {
        if (const uModel::Joint* joint = effectorTargetJoint()) target = row(joint->mWorldMatrix, 3);
    }
    if (mManipulateEffectorPos) target = saved;
    // Stored whole: the solve reads it back at once.
    storeVector(mEffectorPos, lanes3(target));
}

const KxMatrix44& uCnsIK::formLimitFrame(uModel* model, const KxMatrix44& base, KxMatrix44& limit) {
    if (mLimitCoord != 1) return base;
    KxMatrix44 r;
    r.setRotationEulerXYZ(mLimitCoordOffset, KxVector3{});
    KxMatrix44 p;
    getRestWorldMatrix(&p, model, u32(mJointInfo[0].mJntNo) & 0xFF);
    KxMatrix44 q = r * p;
    setRow(q, 3, row(p, 3), 1.0f);
    limit = q;
    uConstraint::makeAxisMatrixXY(&limit, axisOf(q, mDir), axisOf(q, mUp), position(row(p, 3)));
    return limit;
}

bool uCnsIK::formSolveFrame(KxMatrix44& solve, KxVector3& toTarget, const KxMatrix44& base, const KxMatrix44& limit,
                            const KxVector3& root) {
    toTarget = mEffectorPos - root;
    mEffectorLimited = false;
    storeIdentity(solve);
    const KxVector3 up = row(base, 2);
    KxVector3 target = mEffectorPos;
    // (up x toTarget) . (up x toTarget): the frame without limits has worked it out already.
    f32 sideSquared = 0.0f;
    if (mEffectorLimitEnable) {
        const f32 s = mJointInfo[0].mDirLength;
        mEffectorLimited = limitEffector(solve, toTarget, target, up, mEffLimitMode == 0 ? &mEffLimitState : nullptr,
                                         limit, mEffPitchMin, mEffPitchMax, mEffRotMin, mEffRotMax, mEffDistMin * s,
                                         mEffDistMax * s);
        const KxVector3 side = up.cross(toTarget);
        sideSquared = side.dot(side);
    } else {
        sideSquared = axisFrameXZ(solve, lanes3(toTarget), withoutW(lanesOf(base, 2)), withW1(lanes3(root)));
    }
    if (!mManipulateEffectorPos) mEffectorPos = vec(target.x, target.y, target.z);
    // A target at the root, or one along the bend axis, gives the chain no plane to bend in.
    return toTarget.dot(toTarget) >= EPSILON && sideSquared >= EPSILON;
}

// ---- The joint update ----

void uCnsIK::updateJoint(uModel::Joint* joint, uModel* model) {
    mSolved = false;
    if (!mEnable || !(mBlendWeight > EPSILON) || model == nullptr) return;
    if ((mJointNum != 3 && mJointNum != 4) || !hasDistinctJoints()) return;
    mStatus = 0;
    if (!buildChain(model, mJointInfo, mJointNum, mDir, mUp)) return;
    JointInfo& root = mJointInfo[0];
    JointInfo& effector = mJointInfo[mEffNo];
    // The frames' rows as lanes, as KxVector3 reads them (w 0).
    const Lanes rootLanes = withoutW(lanesOf(root.mFrame, 3));
    const Lanes effectorLanes = withoutW(lanesOf(effector.mFrame, 3));
    const Lanes z0 = withoutW(lanesOf(root.mFrame, 2));
    KxVector3 r, e;
    storeVector(r, rootLanes);
    storeVector(e, effectorLanes);
    KxMatrix44 base = root.mFrame;
    axisFrameXZ(base, effectorLanes - rootLanes, z0, withW1(rootLanes));
    const bool sharedTarget = mEffectorTargetModelEnable && mUpVectorTargetModelEnable &&
                              mEffectorTargetJointNo == mUpVectorTargetJointNo;
    formEffectorTarget(model, e, sharedTarget);

    if (!mManipulateUpVector && !mUpVectorTargetModelEnable) {
        const Lanes target = lanes3(mEffectorPos);
        const Lanes side = cross3(z0, target - rootLanes);
        // Without a side direction the previous up vector stays.
        if (dot3(side, side) >= EPSILON) {
            storeVector(mUpVectorPos, (rootLanes + target) * splat(0.5f) + normalized3(side) * splat(100.0f));
        }
    } else if (mUpVectorTargetModelEnable && !sharedTarget) {
        if (const uModel::Joint* target = upVectorTargetJoint()) mUpVectorPos = row(target->mWorldMatrix, 3);
        uConstraint::makeAxisMatrixXY(&base, mEffectorPos - r, mUpVectorPos - r, position(r));
    } else if (mManipulateUpVector) {
        uConstraint::makeAxisMatrixXY(&base, mEffectorPos - r, mUpVectorPos - r, position(r));
    }
    mUpVectorPos.w = 0.0f;

    KxMatrix44 formed;
    const KxMatrix44& limit = formLimitFrame(model, base, formed);
    if (!mManipulateEffectorRot) mEffectorRot = effector.mpJoint->mWorldMatrix;
    effector.mSolvedFrame = effector.mFrame;
    if (mCollisionEnable && mCollisionMode == 0) {
        const s32 ground = checkGround(mEffectorPos, mGroundHit);
        if (ground == 1) mStatus |= STATUS_ON_GROUND | STATUS_NEAR_GROUND;
        if (ground == 2) mStatus |= STATUS_NEAR_GROUND;
    }
    KxMatrix44 solve;
    KxVector3 toTarget;
    if (!formSolveFrame(solve, toTarget, base, limit, r)) return;
    if (mJointNum == 3) {
        solveTwoBone(mJointInfo[0], mJointInfo[1], mJointInfo[2], toTarget, solve, limit);
    } else {
        solveThreeBone(mJointInfo[0], mJointInfo[1], mJointInfo[2], mJointInfo[3], toTarget, solve, limit);
    }
    writeJointMatrices(model, mJointInfo, mJointNum);
    if (!worldsFinite(mJointInfo, mJointNum)) return;
    mSolved = true;
    // Every check of the child's but its own switch has just passed.
    if (joint != nullptr && root.mCnsJoint.mEnable) root.mCnsJoint.writeSolved(joint, model);
}

// ---- The solvers ----

void uCnsIK::solveTwoBone(JointInfo& j0, JointInfo& j1, JointInfo&, const KxVector3& t, const KxMatrix44& s,
                          const KxMatrix44& limit) {
    const f32 l0 = j0.mLen, l1 = j1.mLen, d = t.length();
    if (l0 + l1 <= d) mStatus |= STATUS_OUT_OF_REACH;
    const f32 c0 = clampCosine((l0 * l0 + d * d - l1 * l1) / (2.0f * d * l0));
    const f32 c1 = clampCosine((l1 * l1 + l0 * l0 - d * d) / (2.0f * l1 * l0));
    f32 s0 = safeSqrt(1.0f - c0 * c0);
    f32 s1 = safeSqrt(1.0f - c1 * c1);
    if (j1.mReverse) {
        s0 = -s0;
    } else {
        s1 = -s1;
    }
    j0.mBend = bend(c0, s0, 0.0f);
    j1.mBend = bend(-c1, s1, l0);
    j0.mSolvedFrame = bent(c0, s0, 0.0f, s);
    j0.mLimited = false;
    j1.mLimited = false;
    if (!mJointLimitEnable) {
        j1.mSolvedFrame = bent(-c1, s1, l0, j0.mSolvedFrame);
        return;
    }
    KxVector3* state0 = mJointLimitMode == 0 ? &j0.mLimitState : nullptr;
    j0.mLimited = limitAngle(j0.mSolvedFrame, mLimitCoord == 1 ? limit : j0.mFrame, j0.mRotMin, j0.mRotMax, state0);
    j1.mSolvedFrame = bent(-c1, s1, l0, j0.mSolvedFrame);
    f32 min1 = j1.mRotMin, max1 = j1.mRotMax;
    if (!j1.mReverse) {
        max1 = std::fmin(max1, 0.0f);
    } else {
        min1 = std::fmax(min1, 0.0f);
    }
    if (j0.mLimited || mEffectorLimited) {
        // The lower bone aimed again from the middle joint at the target.
        const KxVector3 toward = t + row(j0.mSolvedFrame, 3) - row(j1.mSolvedFrame, 3);
        if (toward.length() < EPSILON) return;
        const KxVector3 v = toward.normalized();
        const KxVector3 u = row(j0.mSolvedFrame, 2);
        if (std::fabs(u.dot(v)) >= PARALLEL_REAIM) return;
        uConstraint::makeAxisMatrixZX(&j1.mSolvedFrame, u, v, row4(j1.mSolvedFrame, 3));
    }
    j1.mLimited = limitAngle(j1.mSolvedFrame, j0.mSolvedFrame, min1, max1,
                             mJointLimitMode == 0 ? &j1.mLimitState : nullptr);
}

void uCnsIK::solveThreeBone(JointInfo& j0, JointInfo& j1, JointInfo& j2, JointInfo& j3, const KxVector3& t,
                            const KxMatrix44& s, const KxMatrix44& limit) {
    const f32 l0 = j0.mLen, l1 = j1.mLen, l2 = j2.mLen, d = t.length();
    if (l0 + l1 + l2 <= d) mStatus |= STATUS_OUT_OF_REACH;
    const KxVector3 target = t + row(s, 3);
    const KxVector3 effector = row(j3.mFrame, 3);
    const f32 e = (effector - target).length();

    const f32 cA = clampCosine((l0 * l0 + d * d - (l1 + l2) * (l1 + l2)) / (2.0f * d * l0));
    const f32 cB = clampCosine(((l0 + l1) * (l0 + l1) + d * d - l2 * l2) / (2.0f * d * (l0 + l1)));
    f32 aA = rotationOf(cA, safeSqrt(1.0f - cA * cA));
    f32 aB = rotationOf(cB, safeSqrt(1.0f - cB * cB));
    if (j1.mReverse) aA = -aA;
    if (j2.mReverse) aB = -aB;

    const f32 span = mSplitDistMax - mSplitDistMin;
    const f32 clampedD = std::fmin(std::fmax(d, mSplitDistMin), mSplitDistMax);
    const f32 f = span != 0.0f ? (clampedD - mSplitDistMin) / span : 0.0f;
    const f32 wD = (1.0f - f) * mSplitRatioA + f * mSplitRatioB;

    KxMatrix44 current = s;
    uConstraint::makeAxisMatrixZX(&current, row(s, 2), effector - row(j0.mFrame, 3), KxVector4{0, 0, 0, 1});
    const KxVector3 x0 = row(j0.mFrame, 0);
    const f32 a0 = std::atan2(x0.dot(row(current, 1)), x0.dot(row(current, 0)));
    f32 fP = 1.0f;
    if (aB - aA != 0.0f) {
        fP = (a0 - aA) / (aB - aA);
        fP = fP < 0.0f ? 0.0f : std::fmin(fP, 1.0f);
    }
    mHalfChainLength = (l0 + l1 + l2 + j3.mLen) * 0.5f;
    const f32 g = std::fmin(std::fmax(e / mHalfChainLength, 0.0f), 1.0f);
    const f32 w = mFixedSplit ? wD : (1.0f - g) * fP + g * wD;
    const f32 a = (1.0f - w) * aA + w * aB;

    const f32 cosA = std::cos(a), sinA = std::sin(a);
    j0.mBend = bend(cosA, sinA, 0.0f);
    j0.mSolvedFrame = bent(cosA, sinA, 0.0f, s);
    j0.mLimited = false;
    if (mJointLimitEnable) {
        j0.mLimited = limitAngle(j0.mSolvedFrame, mLimitCoord == 1 ? limit : j0.mFrame, j0.mRotMin, j0.mRotMax,
                                 mJointLimitMode == 0 ? &j0.mLimitState : nullptr);
    }
    const KxVector3 p1 = row(j0.mSolvedFrame, 3) + row(j0.mSolvedFrame, 0) * l0;
    const KxVector3 v = target - p1;
    KxMatrix44 m = s;
    uConstraint::makeAxisMatrixZX(&m, row(s, 2), v, position(p1));

    const f32 d1Squared = v.dot(v);
    const f32 d1 = std::sqrt(d1Squared);
    const f32 c1 = clampCosine((d1Squared + l1 * l1 - l2 * l2) / (2.0f * d1 * l1));
    const f32 c2 = clampCosine((l2 * l2 + l1 * l1 - d1Squared) / (2.0f * l2 * l1));
    f32 s1 = safeSqrt(1.0f - c1 * c1);
    f32 s2 = safeSqrt(1.0f - c2 * c2);
    if (!j2.mReverse) {
        s2 = -s2;
    } else {
        s1 = -s1;
    }
    j1.mBend = bend(c1, s1, 0.0f);
    j2.mBend = bend(-c2, s2, l1);
    j1.mSolvedFrame = bent(c1, s1, 0.0f, m);

    f32 min = 0.0f, max = 0.0f;
    sideRange(mJointLimitEnable, j1.mReverse, j1.mRotMin, j1.mRotMax, min, max);
    j1.mLimited = limitAngle(j1.mSolvedFrame, j0.mSolvedFrame, min, max, nullptr);
    j2.mSolvedFrame = bent(-c2, s2, l1, j1.mSolvedFrame);
    if (j1.mLimited) {
        uConstraint::makeAxisMatrixZX(&j2.mSolvedFrame, row(j1.mSolvedFrame, 2), target - row(j2.mSolvedFrame, 3),
                                      row4(j2.mSolvedFrame, 3));
    }
    sideRange(mJointLimitEnable, j2.mReverse, j2.mRotMin, j2.mRotMax, min, max);
    j2.mLimited = limitAngle(j2.mSolvedFrame, j1.mSolvedFrame, min, max, nullptr);
}
