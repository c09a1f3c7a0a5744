// The full-body IK solver: the nodes pulled toward their effectors, the trunk
// relaxed in fixed small steps toward out-of-reach hand and foot targets, the
// root target and the gaze, and the result written into the trunk nodes and
// the work matrices. The limbs themselves are bent later by the rig.
//
// Everything lives on the stack: a solve allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/unit/uCoord.h"
#include "model/animated/MotionMath.h"
#include "physics/constraint/uCnsIKMath.h"
#include "physics/fbik/FbikNodeSetup.h"
#include "physics/fbik/FbikRotation.h"
#include "physics/fbik/uFullbodyIKHuman2.h"
#include "physics/secondary/ChainRotation.h"

namespace {

using nMotionMath::kIdentity;
using nMotionMath::multiply;
// Matrix products as operator* sums them, in lanes.
using nCnsIK::product;

constexpr u32 RIGHT_HAND = 3, LEFT_HAND = 6, RIGHT_FOOT = 9, LEFT_FOOT = 12, ROOT = 0, PELVIS = 23;

bool isHandOrFootJoint(u32 joint) { return joint == 13 || joint == 23 || joint == 32 || joint == 42; }

// Any bit of the mask set, by its two halves.
bool anyLane(const FbikLaneMask& m) {
    u64 half[2];
    std::memcpy(half, &m, sizeof half);
    return (half[0] | half[1]) != 0;
}

// Every element of the effector matrix, its aim point and its weight finite:
// v - v is 0 for a finite v and NaN otherwise, so one sum in lanes checks all.
bool effectorFinite(const KxMatrix44& eff, const FbikLanes& p, f32 weight) {
    const FbikLanes own = fbikSelect(FbikLaneMask{0, 0, 0, -1}, nCnsIK::splat(weight), p);
    FbikLanes sum = own - own;
    for (u32 r = 0; r < 4; ++r) {
        const FbikLanes v = nCnsIK::lanesOf(eff, r);
        sum += v - v;
    }
    return !anyLane(sum != nCnsIK::splat(0.0f));
}

void setRow3(KxMatrix44& m, const KxVector3& p) {
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    m.m[3][3] = 1.0f;
}

// The rotation rows of a and b and the points pa and pb equal, compared a
// row at a time in lanes with the scalar comparison's outcome (0 equals -0,
// a NaN equals nothing).
// The points are (x, y, z, 0) in lanes.
bool samePlacement(const KxMatrix44& a, const FbikLanes& pa, const KxMatrix44& b, const FbikLanes& pb) {
    using nCnsIK::lanesOf;
    const FbikLaneMask differ = (lanesOf(a, 0) != lanesOf(b, 0)) | (lanesOf(a, 1) != lanesOf(b, 1)) |
                                (lanesOf(a, 2) != lanesOf(b, 2)) | (pa != pb);
    return !anyLane(differ);
}

// -offset through the effector with the perspective divide: the joint is
// aimed at the effector moved back by its offset in the effector's own frame.
KxVector3 offsetTarget(const KxMatrix44& m, const KxVector3& o) {
    const f32 w = -o.x * m.m[0][3] - o.y * m.m[1][3] - o.z * m.m[2][3] + m.m[3][3];
    const f32 factor = w != 0.0f ? 1.0f / w : 0.0f;
    KxVector3 p;
    for (int j = 0; j < 3; ++j) (&p.x)[j] = (-o.x * m.m[0][j] - o.y * m.m[1][j] - o.z * m.m[2][j] + m.m[3][j]) * factor;
    p.w = 0.0f;
    return p;
}

// Rows 0 to 2 of m, row 3 (0, 0, 0, 1).
KxMatrix44 rotationPart(const KxMatrix44& m) {
    KxMatrix44 r = m;
    setRow3(r, {0.0f, 0.0f, 0.0f, 0.0f});
    return r;
}

// rot(m) x r, m's translation row kept.
KxMatrix44 turnedRows(const KxMatrix44& m, const KxMatrix44& r) {
    KxMatrix44 out = product(rotationPart(m), r);
    for (int c = 0; c < 4; ++c) out.m[3][c] = m.m[3][c];
    return out;
}

// nMotionMath::normalised in each lane: the identity for a length that is
// not positive and finite.
FbikQuatLanes normalisedLanes(const FbikQuatLanes& b) {
    const FbikLanes zero{0.0f, 0.0f, 0.0f, 0.0f}, one{1.0f, 1.0f, 1.0f, 1.0f};
    const FbikLanes length = fbikSqrt(b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w);
    const FbikLaneMask usable = (length > 0.0f) & (length <= std::numeric_limits<f32>::max());
    const FbikLanes scale = 1.0f / length;
    return fbikSelect(usable, FbikQuatLanes{b.x * scale, b.y * scale, b.z * scale, b.w * scale},
                      FbikQuatLanes{zero, zero, zero, one});
}

// nMotionMath::blendShorter in each lane, every part summed in its order:
// to turned onto from's side, the weighted step, then normalised.
FbikQuatLanes blendShorterLanes(const FbikQuatLanes& q, const FbikQuatLanes& r, const FbikLanes& w) {
    // Negation is a flip of the sign bit.
    const FbikLaneMask flip = (q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w < 0.0f) & s32(0x80000000u);
    const auto side = [&flip](const FbikLanes& v) { return (FbikLanes)((FbikLaneMask)v ^ flip); };
    const FbikQuatLanes s{side(r.x), side(r.y), side(r.z), side(r.w)};
    const FbikQuatLanes b{q.x + (s.x - q.x) * w, q.y + (s.y - q.y) * w, q.z + (s.z - q.z) * w, q.w + (s.w - q.w) * w};
    return normalisedLanes(b);
}

// chainQuatMatrix's rotation rows of the quaternion in each lane, each
// element summed as there: rows[r][k] is row r (w 0) of lane k's matrix.
void quatMatrixLanes(const FbikQuatLanes& q, FbikLanes rows[3][4]) {
    const FbikLanes &x = q.x, &y = q.y, &z = q.z, &w = q.w;
    const FbikLanes zero{0.0f, 0.0f, 0.0f, 0.0f};
    fbikTranspose(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), zero, rows[0]);
    fbikTranspose(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), zero, rows[1]);
    fbikTranspose(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), zero, rows[2]);
}

// The tracked trunk points of the iterations, in body-frame coordinates.
struct Trunk {
    KxVector3 ar, al, cr, cl, hr, hl, base, spine[5], chest, pivot;
};
// The trunk points the steps turn, kept in lanes from step to step: spines
// 0 to 3; spine 4, the collars and the chest; the arm roots and the hips.
// Each group's pivots are a shuffle or two away.
struct TrunkLanes {
    FbikPointLanes spine, upper, side;
};

// The running rotation totals of the iterations, by their slots.
enum TotalSlot : u32 { UPPER, LOWER, SPINE_UP, SPINE_0 };

struct SpineWeights {
    f32 up = 0.0f, spine[5] = {}, total = 0.0f;
    bool upCounts = false, counts[5] = {};
};

// One hand's collar blends: the front/back and up/down choices by the signs
// of the turn's y and z.
struct CollarBlends {
    f32 rot, yPositive, yNegative, zPositive, zNegative;
};

class Solver {
public:
    explicit Solver(uFullbodyIKHuman2& unit) : mUnit(unit), mT(unit.mBodyMat) {
        for (u32 r = 0; r < 4; ++r) mRow[r] = nCnsIK::lanesOf(mT, r);
        for (u32 c = 0; c < 3; ++c) mColumn[c] = FbikLanes{mT.m[0][c], mT.m[1][c], mT.m[2][c], 0.0f};
    }

    void run() {
        mUnit.mState = 0;
        blendEffectors();
        computeReach();
        toBodyFrame();
        computeSpineWeights();
        prepareSpineFractions();
        prepareLimbLanes();
        prepareTrunkRates();
        const u32 steps = std::min(mUnit.mIteration, uFullbodyIKHuman2::MAX_ITERATIONS);
        packTrunk();
        for (u32 i = 0; i < steps; ++i) step(i);
        unpackTrunk();
        writeResult();
    }

private:
    uFullbodyIKHuman2::Node& node(u32 n) { return mUnit.getNode(n); }

    // ---- Effector blend ----

    // The nodes whose matrix moves toward their effector, gathered so that
    // the blends and matrices are taken four at a time: each node is read
    // and written only by its own blend, so the order does not matter. The
    // quaternions and points are kept as plain lanes, which start
    // uninitialised: only the gathered entries are written and read.
    struct EffectorBlends {
        static constexpr u32 CAPACITY = (FBIK_NODE_COUNT + 3) / 4 * 4;
        u32 node[CAPACITY];
        FbikLanes from[CAPACITY], to[CAPACITY];
        f32 weight[CAPACITY];
        FbikLanes position[CAPACITY];
        u32 count = 0;
    };

    void blendEffectors() {
        mUnit.mIgnoredEffectors = 0;
        EffectorBlends blends;
        for (u32 n = 0; n < FBIK_NODE_COUNT; ++n) {
            const bool usable = blendEffector(n, blends);
            if (!usable) mUnit.mIgnoredEffectors |= 1u << n;
            mActive[n] = usable && node(n).mActive;
        }
        writeBlends(blends);
    }

    // False for an effector that is not finite: it is left out for the frame.
    bool blendEffector(u32 n, EffectorBlends& blends) {
        uFullbodyIKHuman2::Node& nd = node(n);
        // The translations as (x, y, z, 0) in lanes.
        const FbikLaneMask point{-1, -1, -1, 0};
        const FbikLanes pE = isHandOrFootJoint(nd.mFBIKJntNo) ? lanesOf(offsetTarget(nd.mEff, nd.mEffOffset))
                                                                : fbikMasked(nCnsIK::lanesOf(nd.mEff, 3), point);
        if (!effectorFinite(nd.mEff, pE, nd.mBlend)) return false;
        const FbikLanes pW = fbikMasked(nCnsIK::lanesOf(nd.mWMat, 3), point);
        if (samePlacement(nd.mEff, pE, nd.mWMat, pW)) return true;
        const u32 k = blends.count++;
        blends.node[k] = n;
        blends.from[k] = lanesOf(uCoord::quaternionOf(nd.mWMat));
        blends.to[k] = lanesOf(uCoord::quaternionOf(nd.mEff));
        blends.weight[k] = nd.mBlend;
        blends.position[k] = pW + (pE - pW) * nCnsIK::splat(nd.mBlend);
        return true;
    }

    // Each gathered node's matrix: chainQuatMatrix of
    // nMotionMath::blendShorter(from, to, weight), row 3 at its position.
    void writeBlends(EffectorBlends& b) {
        for (u32 k = b.count; k % 4 != 0; ++k) b.from[k] = b.to[k] = lanesOf(kIdentity), b.weight[k] = 0.0f;
        for (u32 g = 0; g < b.count; g += 4) {
            const FbikQuatLanes from = transposed(b.from[g], b.from[g + 1], b.from[g + 2], b.from[g + 3]);
            const FbikQuatLanes to = transposed(b.to[g], b.to[g + 1], b.to[g + 2], b.to[g + 3]);
            const FbikLanes weight{b.weight[g], b.weight[g + 1], b.weight[g + 2], b.weight[g + 3]};
            FbikLanes rows[3][4];
            quatMatrixLanes(blendShorterLanes(from, to, weight), rows);
            for (u32 k = g; k < std::min(g + 4, b.count); ++k) {
                KxMatrix44& out = node(b.node[k]).mWMat;
                for (u32 r = 0; r < 3; ++r) nCnsIK::storeLanes(out, r, rows[r][k - g]);
                const FbikLanes& p = b.position[k];
                setRow3(out, {p[0], p[1], p[2], 0.0f});
            }
        }
    }

    // ---- Limb reach ----

    void computeReach() {
        for (u32 limb = 0; limb < uFullbodyIKHuman2::LIMB_COUNT; ++limb) {
            const u32 r = 1 + 3 * limb;
            const KxVector3 oR = chainTranslation(node(r).mOrgMat), oM = chainTranslation(node(r + 1).mOrgMat);
            const KxVector3 oE = chainTranslation(node(r + 2).mOrgMat);
            const f32 length = (oM - oR).length() + (oE - oM).length();
            const f32 resist = node(r + 2).mResist;
            if (resist == 0.0f) {
                mReach[limb] = length;
                continue;
            }
            const f32 d0 = (oE - oR).length();
            const f32 dt = (chainTranslation(node(r + 2).mWMat) - oR).length();
            const f32 g = d0 + (dt - d0) * (1.0f - resist);
            mReach[limb] = g >= d0 ? std::min(g, length) : d0;
        }
    }

    // ---- Body-frame coordinates ----

    // Lane r of local() is (p - T) . row r, lane c of world() p . column c
    // + T: each summed from the left as the scalar forms.
    KxVector3 local(const KxVector3& p) const {
        const f32 vx = p.x - mT.m[3][0], vy = p.y - mT.m[3][1], vz = p.z - mT.m[3][2];
        const FbikLanes l = nCnsIK::splat(vx) * mColumn[0] + nCnsIK::splat(vy) * mColumn[1] + nCnsIK::splat(vz) * mColumn[2];
        return {l[0], l[1], l[2], 0.0f};
    }
    KxVector3 world(const KxVector3& p) const {
        const FbikLanes w =
            nCnsIK::splat(p.x) * mRow[0] + nCnsIK::splat(p.y) * mRow[1] + nCnsIK::splat(p.z) * mRow[2] + mRow[3];
        return {w[0], w[1], w[2], 0.0f};
    }
    KxVector3 localOf(u32 n) const { return local(chainTranslation(mUnit.mNode[n].mWMat)); }
    KxVector3 localOrgOf(u32 n) const { return local(chainTranslation(mUnit.mNode[n].mOrgMat)); }

    void toBodyFrame() {
        mTrunk.ar = localOf(1);
        mTrunk.al = localOf(4);
        mTrunk.hr = localOf(7);
        mTrunk.hl = localOf(10);
        mTrunk.cr = localOf(15);
        mTrunk.cl = localOf(16);
        for (u32 k = 0; k < 5; ++k) mTrunk.spine[k] = localOf(17 + k);
        mTrunk.base = localOf(22);
        mTrunk.pivot = localOf(PELVIS);
        mTrunk.chest = chainTranslation(mUnit.mChestLocal);
        mTarget[0] = localOf(RIGHT_HAND);
        mTarget[1] = localOf(LEFT_HAND);
        mTarget[2] = localOf(RIGHT_FOOT);
        mTarget[3] = localOf(LEFT_FOOT);
        mRootTarget = localOf(ROOT);
        mLookTarget = localOf(FBIK_NODE_LOOK_AT);
        mHandOrg[0] = localOrgOf(RIGHT_HAND);
        mHandOrg[1] = localOrgOf(LEFT_HAND);
        mLookOrg = localOrgOf(FBIK_NODE_LOOK_AT);
    }

    // ---- Spine weights ----

    void computeSpineWeights() {
        if (!mUnit.mUseSpineRot) return;
        const f32 rates[5] = {mUnit.mSpine0RotRate, mUnit.mSpine1RotRate, mUnit.mSpine2RotRate, mUnit.mSpine3RotRate,
                              mUnit.mSpine4RotRate};
        mWeights.upCounts = mUnit.mSpineUpperRotRate != 0.0f;
        f32 sum = mWeights.upCounts ? mUnit.mSpineUpperRotRate : 0.0f;
        for (u32 k = 0; k < 5; ++k) {
            mWeights.counts[k] = rates[k] != 0.0f && node(17 + k).mAssigned;
            if (mWeights.counts[k]) sum += rates[k];
        }
        if (sum == 0.0f) {
            mWeights = SpineWeights{};
            return;
        }
        mWeights.total = 1.0f;
        mWeights.up = mUnit.mSpineUpperRotRate / sum;
        for (u32 k = 0; k < 5; ++k) mWeights.spine[k] = rates[k] / sum;
    }

    // ---- Trunk correction steps ----

    struct StepRotations {
        KxQuaternion cr = kIdentity, cl = kIdentity, lu = kIdentity, ll = kIdentity;
    };

    // The step's limb pulls: their turns (the body on the limb's side, the
    // other side), then the gaze's. The limbs are jobs 0 to 3 in the order
    // of LIMB_LANE, so that a side's turns are read in lanes; the gaze takes
    // the first job no limb took.
    struct Pulls {
        static constexpr u32 NONE = 0xFFFFFFFF;
        // Jobs 0 to 3, X into X when no limb pulled, and their turns
        // by the two fractions; job 4, the gaze's when every limb pulled, in every lane.
        FbikArcLanes arcs = idleArcs(), extra;
        FbikQuatLanes turns[2];
        // Set in the lanes of the limbs that pulled.
        FbikLaneMask pulling{0, 0, 0, 0};

        static FbikArcLanes idleArcs() {
            const FbikLanes zero{0.0f, 0.0f, 0.0f, 0.0f}, one{1.0f, 1.0f, 1.0f, 1.0f};
            return {{one, zero, zero}, {one, zero, zero}, zero, zero};
        }

        u32 freeJob() const {
            u32 k = 0;
            while (k < 4 && pulling[k] != 0) ++k;
            return k;
        }
    };

    [[gnu::always_inline]] void step(u32 i) {
        // The pivot is read and written in whole lanes only, so that each
        // read takes the value of one earlier write.
        const FbikLanes p0 = mPivot;
        StepRotations s;
        // In step 0 only the collars lean toward the hand targets.
        if (i == 0) leanCollars(s);
        // The limbs' and the gaze's turns are taken together once every pull is known.
        Pulls pulls;
        pullLimbs(i == 0, p0, pulls);
        if (mActive[ROOT]) root(p0);
        const u32 gaze = mActive[FBIK_NODE_LOOK_AT] ? lookAt(p0, pulls) : Pulls::NONE;
        const FbikLaneMask& pulling = pulls.pulling;
        if ((pulling[0] | pulling[1] | pulling[2] | pulling[3]) != 0 || gaze < 4) fbikArcLanes(pulls.arcs, pulls.turns);
        if (gaze < 4) {
            s.lu = fbikLaneOf(pulls.turns[0], gaze);
            s.ll = fbikLaneOf(pulls.turns[1], gaze);
        } else if (gaze != Pulls::NONE) {
            FbikQuatLanes looks[2];
            fbikArcLanes(pulls.extra, looks);
            s.lu = fbikLaneOf(looks[0], 0);
            s.ll = fbikLaneOf(looks[1], 0);
        }
        const FbikQuatLanes body = bodyTurns(pulls, s);
        waistFloor();
        turnCollars(s, i == 0);
        // The trunk then moves with the pivot; the turns leave the pivot as it is.
        const FbikLanes d = mPivot - p0;
        // The upper step's turn in lane 0, qL in lane 2.
        FbikQuatLanes trunk = body;
        if (mUnit.mUseSpineRot) {
            trunk = turnSpine(body, p0, d);
        } else {
            unpackTrunk();
            const KxQuaternion qL = fbikLaneOf(body, 2);
            FbikTurnBatch turns;
            const KxVector3 pivot = pointOf(p0);
            const u32 hips = turns.add(qL, mTrunk.hr, pivot);
            turns.add(qL, mTrunk.hl, pivot);
            turnUpperRigid(fbikLaneOf(body, 0), turns);
            mTrunk.hr = turns.result(hips);
            mTrunk.hl = turns.result(hips + 1);
            translateTrunk(pointOf(d));
            packTrunk();
        }
        // The slots in order: the upper and lower body's turns, the upper
        // spine turn and the five spines'. A collar leans only in step 0, so
        // its total is that lean.
        if (i == 0) mCollarTotal[0] = s.cr, mCollarTotal[1] = s.cl;
        const FbikQuatLanes &lo = mSpineTurns[0], &hi = mSpineTurns[1];
        const auto low = [](const FbikLanes& b, const FbikLanes& l) {
            return __builtin_shufflevector(b, l, 0, 2, 4, 5);
        };
        const auto high = [](const FbikLanes& l, const FbikLanes& h) {
            return __builtin_shufflevector(l, h, 2, 3, 4, 5);
        };
        mTotals.multiplyIn(0, {low(trunk.x, lo.x), low(trunk.y, lo.y), low(trunk.z, lo.z), low(trunk.w, lo.w)});
        mTotals.multiplyIn(1, {high(lo.x, hi.x), high(lo.y, hi.y), high(lo.z, hi.z), high(lo.w, hi.w)});
    }

    // The sides' turns u, h, a, bq in four lanes, each the product of its
    // limbs' turns in the order they pulled (the right limb's first, the
    // hands' into u and h, the feet's into a and bq); then qU = (lu bq) u
    // in lane 0 and qL = (ll h) a in lane 2.
    FbikQuatLanes bodyTurns(const Pulls& pulls, const StepRotations& s) const {
        const FbikLanes zero{0.0f, 0.0f, 0.0f, 0.0f}, one{1.0f, 1.0f, 1.0f, 1.0f};
        FbikQuatLanes sides{zero, zero, zero, one};
        const FbikLaneMask& p = pulls.pulling;
        for (u32 side = 0; side < 2; ++side) {
            // Lanes of a limb that did not pull are not taken.
            const FbikLaneMask taken =
                side == 0 ? __builtin_shufflevector(p, p, 0, 0, 1, 1) : __builtin_shufflevector(p, p, 2, 2, 3, 3);
            if ((taken[0] | taken[2]) == 0) continue;
            // The first side's turns over the identity are the turns themselves.
            const FbikQuatLanes turns = side == 0 ? sideTurns<0>(pulls.turns) : sideTurns<1>(pulls.turns);
            sides = fbikSelect(taken, side == 0 ? turns : fbikHamiltonPaired(turns, sides), sides);
        }
        // The gaze's turns over bq and h where those stand, zero quaternions
        // (plain numbers) beside them; the two products then moved over u and a.
        const FbikQuatLanes looks{FbikLanes{0.0f, s.ll.x, 0.0f, s.lu.x}, FbikLanes{0.0f, s.ll.y, 0.0f, s.lu.y},
                                  FbikLanes{0.0f, s.ll.z, 0.0f, s.lu.z}, FbikLanes{0.0f, s.ll.w, 0.0f, s.lu.w}};
        const FbikQuatLanes over = fbikHamiltonPaired(looks, sides);
        const auto moved = [](const FbikLanes& v) { return __builtin_shufflevector(v, v, 3, 3, 1, 1); };
        return fbikHamiltonPaired({moved(over.x), moved(over.y), moved(over.z), moved(over.w)}, sides);
    }

    // A side's hand turns (t0, t1) and foot turns (t0, t1), one to a lane.
    template <int side>
    static FbikQuatLanes sideTurns(const FbikQuatLanes turns[2]) {
        const FbikQuatLanes &a = turns[0], &b = turns[1];
        const auto pick = [](const FbikLanes& u, const FbikLanes& v) {
            return __builtin_shufflevector(u, v, 2 * side, 4 + 2 * side, 2 * side + 1, 5 + 2 * side);
        };
        return {pick(a.x, b.x), pick(a.y, b.y), pick(a.z, b.z), pick(a.w, b.w)};
    }

    // A collar leans only in step 0; after that its turn is the identity,
    // which leaves a finite point where it is (pivot + (point - pivot) up to
    // rounding) and so is skipped; a point not finite still takes the turn.
    void turnCollars(const StepRotations& s, bool leaned) {
        const bool right = mCollarsWanted[0] != 0, left = mCollarsWanted[1] != 0;
        if (!right && !left) return;
        if (!leaned) {
            // The arm roots in lanes 0 and 1 of the side's points less their
            // collars in lanes 1 and 2 of the upper points; v - v is 0 for
            // finite components and NaN otherwise.
            const FbikPointLanes &u = mLanes.upper, &a = mLanes.side;
            const auto arm = [](const FbikLanes& p, const FbikLanes& c) {
                const FbikLanes v = p - __builtin_shufflevector(c, c, 1, 2, 2, 3);
                return v - v;
            };
            const FbikLanes finite = fbikMasked((arm(a.x, u.x) + arm(a.y, u.y)) + arm(a.z, u.z), mCollarsWanted);
            if (finite[0] + finite[1] == 0.0f) return;
        }
        unpackTrunk();
        KxVector3* points[2] = {&mTrunk.ar, &mTrunk.al};
        const KxVector3* pivots[2] = {&mTrunk.cr, &mTrunk.cl};
        const KxQuaternion* turnsOf[2] = {&s.cr, &s.cl};
        const bool wanted[2] = {right, left};
        FbikTurnBatch turns;
        u32 jobs[2] = {0, 0};
        bool batched[2] = {false, false};
        for (u32 k = 0; k < 2; ++k) {
            if (!wanted[k]) continue;
            const FbikLanes v = lanesOf(*points[k]) - lanesOf(*pivots[k]);
            const FbikLanes finite = v - v;
            if (!leaned && (finite[0] + finite[1]) + finite[2] == 0.0f) continue;
            jobs[k] = turns.add(*turnsOf[k], *points[k], *pivots[k]);
            batched[k] = true;
        }
        if (turns.size() == 0) return;
        turns.run();
        for (u32 k = 0; k < 2; ++k) {
            if (batched[k]) *points[k] = turns.result(jobs[k]);
        }
        packTrunk();
    }

    void leanCollars(StepRotations& s) const {
        const CollarBlends right{mUnit.mRCollarRotBlend, mUnit.mRCollarFrontBlend, mUnit.mRCollarBackBlend,
                                 mUnit.mRCollarDownBlend, mUnit.mRCollarUpBlend};
        const CollarBlends left{mUnit.mLCollarRotBlend, mUnit.mLCollarBackBlend, mUnit.mLCollarFrontBlend,
                                mUnit.mLCollarUpBlend, mUnit.mLCollarDownBlend};
        const CollarBlends* blends[2] = {&right, &left};
        const KxVector3* armRoots[2] = {&mTrunk.ar, &mTrunk.al};
        KxQuaternion* collars[2] = {&s.cr, &s.cl};
        const bool leans[2] = {mActive[RIGHT_HAND] && right.rot != 0.0f, mActive[LEFT_HAND] && left.rot != 0.0f};
        if (!leans[0] && !leans[1]) return;
        // Both collars' arcs in lanes 0 (right) and 1 (left) of one batch,
        // each lane as fbikQuaternionBetween takes it.
        FbikArcLanes arcs = Pulls::idleArcs();
        for (u32 k = 0; k < 2; ++k) {
            if (!leans[k]) continue;
            const KxVector3 from = mHandOrg[k] - *armRoots[k], to = mTarget[k] - *armRoots[k];
            arcs.from.x[k] = from.x, arcs.from.y[k] = from.y, arcs.from.z[k] = from.z;
            arcs.to.x[k] = to.x, arcs.to.y[k] = to.y, arcs.to.z[k] = to.z;
            arcs.t0[k] = arcs.t1[k] = mUnit.mNode[k == 0 ? RIGHT_HAND : LEFT_HAND].mBlend * blends[k]->rot;
        }
        FbikQuatLanes turns[2];
        fbikArcLanes(arcs, turns);
        for (u32 k = 0; k < 2; ++k) {
            if (leans[k]) *collars[k] = collarLean(fbikLaneOf(turns[0], k), *blends[k]);
        }
    }

    // What the limbs' pulls read that stays the same every step, each limb
    // in its LIMB_LANE. A limb turns the body on its side by its rot rate and
    // the other side by sync x rot, and pulls the pivot by its trans rate,
    // each rate with the limb's blend in it.
    // The lanes of the limbs (right hand, left hand, right foot, left foot):
    // a side's hand and foot side by side.
    static constexpr u32 LIMB_LANE[4] = {0, 2, 1, 3};
    struct LimbLanes {
        FbikPointLanes target;
        FbikLanes reach, reachInverse, rotBlend, syncRotBlend, transBlend;
        FbikLaneMask active, handsOff;
    };

    void prepareLimbLanes() {
        const u32 nodes[4] = {RIGHT_HAND, LEFT_HAND, RIGHT_FOOT, LEFT_FOOT};
        const f32 upperRot = mUnit.mUpperBodyRotRate, lowerRot = mUnit.mLowerBodyRotRate;
        const f32 upperSync = mUnit.mLowerBodySyncRate * upperRot, lowerSync = mUnit.mUpperBodySyncRate * lowerRot;
        LimbLanes& l = mLimbs;
        FbikLanes blend;
        l.target = pointLanes(mTarget[0], mTarget[2], mTarget[1], mTarget[3]);
        for (u32 limb = 0; limb < 4; ++limb) {
            const u32 k = LIMB_LANE[limb];
            l.reach[k] = mReach[limb];
            blend[k] = node(nodes[limb]).mBlend;
            l.active[k] = mActive[nodes[limb]] ? -1 : 0;
        }
        // A zero reach gives an infinite ratio, clamped to 1, as dividing by it would.
        l.reachInverse = 1.0f / l.reach;
        // Taken once, so that a step's fractions and pulls are one product each.
        l.rotBlend = FbikLanes{upperRot, lowerRot, upperRot, lowerRot} * blend;
        l.syncRotBlend = FbikLanes{upperSync, lowerSync, upperSync, lowerSync} * blend;
        l.transBlend = FbikLanes{mUnit.mUpperBodyTransRate, mUnit.mLowerBodyTransRate, mUnit.mUpperBodyTransRate,
                                 mUnit.mLowerBodyTransRate} *
                       blend;
        l.handsOff = l.active & FbikLaneMask{0, -1, 0, -1};
    }

    // Every limb at once, each in its LIMB_LANE and as that job: a target beyond
    // reach turns the body and pulls the pivot toward it; the hands pull
    // from step 1 on. Out of line, as turnSpine: the step around them then
    // keeps fewer lanes in registers, and spills less.
    [[gnu::noinline]] void pullLimbs(bool first, const FbikLanes& p0, Pulls& pulls) {
        const LimbLanes& l = mLimbs;
        // The arm roots and the hips in the order of LIMB_LANE.
        const auto roots = [](const FbikLanes& side) { return __builtin_shufflevector(side, side, 0, 2, 1, 3); };
        const FbikPointLanes& t = mLanes.side;
        const FbikPointLanes root{roots(t.x), roots(t.y), roots(t.z)};
        const FbikPointLanes pivot = pointInEveryLane(p0);
        const FbikPointLanes x{l.target.x - root.x, l.target.y - root.y, l.target.z - root.z};
        const FbikPointLanes w{root.x - pivot.x, root.y - pivot.y, root.z - pivot.z};
        const FbikLanes d = fbikSqrt(x.x * x.x + x.y * x.y + x.z * x.z), e = d - l.reach;
        const FbikLaneMask pulling = (first ? l.handsOff : l.active) & (e > 0.0f);
        // Each limb's bit in its LIMB_LANE.
        const FbikLaneMask bits = pulling & FbikLaneMask{1, 4, 2, 8};
        const u32 pulled = u32((bits[0] | bits[1]) | (bits[2] | bits[3]));
        if (pulled == 0) return;
        const FbikLanes one{1.0f, 1.0f, 1.0f, 1.0f}, ratio = e * l.reachInverse;
        const FbikLanes f = fbikSelect(one < ratio, one, ratio);
        // Every limb's arc is taken: those of the limbs that did not pull are
        // finite and left out where the turns are read.
        pulls.arcs = {w, x, f * l.rotBlend, f * l.syncRotBlend};
        // The pulls summed in pairs, a limb that did not pull adding nothing
        // (its lanes cleared).
        const FbikLanes k = (e / d) * l.transBlend;
        const auto taken = [&pulling](const FbikLanes& v) { return (FbikLanes)((FbikLaneMask)v & pulling); };
        FbikLanes pull[4];
        fbikPointsOf({taken(x.x * k), taken(x.y * k), taken(x.z * k)}, pull);
        mUnit.mState |= pulled;
        mPivot = mPivot + ((pull[0] + pull[1]) + (pull[2] + pull[3]));
        pulls.pulling = pulling;
    }

    // The collar's turn from its arc q, by the blends of q's direction.
    static KxQuaternion collarLean(const KxQuaternion& q, const CollarBlends& bl) {
        const f32 y = q.y, z = q.z;
        const f32 fb = y > 0.0f ? bl.yPositive : (y < 0.0f ? bl.yNegative : 0.0f);
        const f32 ud = z > 0.0f ? bl.zPositive : (z < 0.0f ? bl.zNegative : 0.0f);
        const f32 sum = std::fabs(y) + std::fabs(z);
        f32 t = 0.0f;
        if (sum != 0.0f) {
            const f32 k = std::fabs(y) / sum;
            t = (1.0f - k) * ud + k * fb;
        }
        return fbikSlerpFromIdentity(q, t);
    }

    // What the root pull, the gaze and the waist floor read that stays the
    // same every step.
    void prepareTrunkRates() {
        prepareHorizontal();
        mCollarsWanted = FbikLaneMask{mUnit.mRCollarRotBlend != 0.0f ? -1 : 0, mUnit.mLCollarRotBlend != 0.0f ? -1 : 0, 0, 0};
        mRootRate = mUnit.mLowerBodyTransRate * node(ROOT).mBlend;
        const f32 b = node(FBIK_NODE_LOOK_AT).mBlend;
        mLookRates[0] = b * mUnit.mUpperBodyLookAtRate;
        mLookRates[1] = b * mUnit.mLowerBodyLookAtRate;
        mWaistLimited = mUnit.mWaistHeightLimit >= 0.0f;
        if (mWaistLimited) mWaistFloor = mUnit.mWaistHeightLimit + (mTarget[2].y + mTarget[3].y) / 2.0f;
    }

    void root(const FbikLanes& p0) {
        const FbikLanes v = lanesOf(mRootTarget) - p0, vv = v * v;
        if ((vv[0] + vv[1]) + vv[2] > 0.0f) mPivot = mPivot + v * nCnsIK::splat(mRootRate);
    }

    // The direction from p0 to p without its vertical part, the world's or
    // the body frame's, is linear in p - p0: the gaze's two points are
    // taken through it once and p0 each step.
    FbikLanes horizontal(const KxVector3& p) const {
        using nCnsIK::splat;
        return (splat(p.x) * mHorizontal[0] + splat(p.y) * mHorizontal[1]) + splat(p.z) * mHorizontal[2];
    }
    // Row i of the map is row i of the body frame's rotation with its y part
    // dropped in the world, turned back into the body frame.
    void prepareHorizontal() {
        if (!mUnit.mLookAtWorldCoordRot) {
            mHorizontal[0] = FbikLanes{1.0f, 0.0f, 0.0f, 0.0f};
            mHorizontal[1] = FbikLanes{0.0f, 0.0f, 0.0f, 0.0f};
            mHorizontal[2] = FbikLanes{0.0f, 0.0f, 1.0f, 0.0f};
        } else {
            using nCnsIK::splat;
            for (u32 i = 0; i < 3; ++i) mHorizontal[i] = splat(mT.m[i][0]) * mColumn[0] + splat(mT.m[i][2]) * mColumn[2];
        }
        mLookOrgFlat = horizontal(mLookOrg);
        mLookTargetFlat = horizontal(mLookTarget);
    }

    // The job of the upper and lower body's turns toward the gaze.
    u32 lookAt(const FbikLanes& p0, Pulls& pulls) {
        using nCnsIK::splat;
        const FbikLanes flat = horizontal(pointOf(p0));
        const FbikPointLanes w = pointInEveryLane(mLookOrgFlat - flat);
        const FbikPointLanes x = pointInEveryLane(mLookTargetFlat - flat);
        const u32 job = pulls.freeJob();
        const FbikLanes t0 = splat(mLookRates[0]), t1 = splat(mLookRates[1]);
        if (job == 4) {
            pulls.extra = {w, x, t0, t1};
            return job;
        }
        // Put into the job's lane by a mask, whole lanes at once.
        const FbikLaneMask at = FbikLaneMask{0, 1, 2, 3} == s32(job);
        FbikArcLanes& a = pulls.arcs;
        a = {fbikSelect(at, w, a.from), fbikSelect(at, x, a.to), fbikSelect(at, t0, a.t0), fbikSelect(at, t1, a.t1)};
        return job;
    }

    void waistFloor() {
        if (!mWaistLimited || mPivot[1] >= mWaistFloor) return;
        mPivot = fbikSelect(FbikLaneMask{0, -1, 0, 0}, nCnsIK::splat(mWaistFloor), mPivot);
        mUnit.mState |= 0x10;
    }

    // The fractions of qU a spine step takes, the same every step: the upper
    // turn, the counted spines, the base. The turns not wanted are the identity.
    void prepareSpineFractions() {
        const SpineWeights& w = mWeights;
        const f32 fractions[8] = {w.up, w.spine[0], w.spine[1], w.spine[2], w.spine[3], w.spine[4], w.total, 0.0f};
        const bool use[8] = {w.upCounts, w.counts[0], w.counts[1], w.counts[2],
                             w.counts[3], w.counts[4], w.total != 0.0f, false};
        for (u32 g = 0; g < 2; ++g) mSpineFractions[g] = fbikSlerpLanes(&fractions[4 * g], &use[4 * g]);
    }

    // Four quaternions or points (x, y, z, w each) into lanes by one transpose.
    template <class T>
    static FbikQuatLanes transposed(const T& a, const T& b, const T& c, const T& d) {
        FbikLanes r[4];
        fbikTranspose(lanesOf(a), lanesOf(b), lanesOf(c), lanesOf(d), r);
        return {r[0], r[1], r[2], r[3]};
    }
    static FbikQuatLanes everyLane(const KxQuaternion& q) {
        return {nCnsIK::splat(q.x), nCnsIK::splat(q.y), nCnsIK::splat(q.z), nCnsIK::splat(q.w)};
    }
    static FbikPointLanes everyLane(const KxVector3& p) {
        return {nCnsIK::splat(p.x), nCnsIK::splat(p.y), nCnsIK::splat(p.z)};
    }
    // A point in lanes (x, y, z, w), each part in every lane.
    static FbikPointLanes pointInEveryLane(const FbikLanes& p) {
        return {nCnsIK::lane<0>(p), nCnsIK::lane<1>(p), nCnsIK::lane<2>(p)};
    }

    static FbikPointLanes pointLanes(const KxVector3& a, const KxVector3& b, const KxVector3& c, const KxVector3& d) {
        const FbikQuatLanes t = transposed(a, b, c, d);
        return {t.x, t.y, t.z};
    }

    // The step's twelve turns in three groups of lanes. Every spine turn and
    // the base's is a fraction of qU, a turn (a u, b) about qU's own axis u:
    // such turns multiply as their pairs (a, b), and turn a point by cross
    // products with u that are taken while the weights are. Each spine point
    // turns about the one below it by the counted turns below it over the
    // upper turn (group 0 and lane 0 of group 1), the upper points about the
    // top of the spine by the base's, the hips by qL about p0. A spine point
    // moves by its own turn's shift and those of the points below it, the
    // upper points by theirs and the whole spine's; every point is left
    // moved by d.
    [[gnu::noinline]] FbikQuatLanes turnSpine(const FbikQuatLanes& body, const FbikLanes& p0, const FbikLanes& d) {
        const KxQuaternion qU = fbikLaneOf(body, 0);
        // qU on the side of a positive w; the sign is exact in any factor.
        const f32 sign = qU.w >= 0.0f ? 1.0f : -1.0f;
        const KxVector3 u{qU.x * sign, qU.y * sign, qU.z * sign, 0.0f};
        const f32 uu = (u.x * u.x + u.y * u.y) + u.z * u.z;
        // Lanes: the upper turn and spines 0 to 2; spines 3 and 4, the base, none.
        const FbikAxialLanes lo = fbikSlerpsAlong(std::fabs(qU.w), uu, mSpineFractions[0]);
        const FbikAxialLanes hi = fbikSlerpsAlong(std::fabs(qU.w), uu, mSpineFractions[1]);
        mSpineTurns[0] = {lo.a * u.x, lo.a * u.y, lo.a * u.z, lo.b};
        mSpineTurns[1] = {hi.a * u.x, hi.a * u.y, hi.a * u.z, hi.b};

        TrunkLanes& t = mLanes;
        const FbikPointLanes axis = everyLane(u), base = everyLane(mTrunk.base), pivot = pointInEveryLane(p0);
        // Each point's pivot: the spine point below it, the base below the
        // first, the top of the spine below the upper points, p0 below the hips.
        const auto below0 = [](const FbikLanes& spine, const FbikLanes& b) { return shiftedIn<1>(spine, b); };
        const auto below1 = [](const FbikLanes& spine, const FbikLanes& upper) {
            const FbikLanes t = __builtin_shufflevector(spine, upper, 3, 3, 4, 4);
            return __builtin_shufflevector(t, t, 0, 2, 2, 2);
        };
        const auto below2 = [](const FbikLanes& upper, const FbikLanes& p) {
            return __builtin_shufflevector(upper, p, 0, 0, 4, 4);
        };
        const FbikAxialArms arms0 = fbikAxialArms(
            axis, armsOf(t.spine, {below0(t.spine.x, base.x), below0(t.spine.y, base.y), below0(t.spine.z, base.z)}));
        const FbikAxialArms arms1 = fbikAxialArms(
            axis, armsOf(t.upper, {below1(t.spine.x, t.upper.x), below1(t.spine.y, t.upper.y),
                                   below1(t.spine.z, t.upper.z)}));
        const FbikPointLanes pivot2{below2(t.upper.x, pivot.x), below2(t.upper.y, pivot.y), below2(t.upper.z, pivot.z)};
        // The running products by a scan over the lanes, the identity shifted
        // in; the scales 2 / |turn|^2 likewise from the turns' own norms.
        const FbikAxialLanes pairs = fbikAxialProduct(lo, axialShifted<1>(lo));
        const FbikAxialLanes cum = fbikAxialProduct(pairs, axialShifted<2>(pairs));
        const FbikAxialLanes top = fbikAxialProduct(hi, {lane<3>(cum.a), lane<3>(cum.b), lane<3>(cum.g)});
        const FbikLanes one{1.0f, 1.0f, 1.0f, 1.0f};
        const FbikLanes loInverse = one / fbikAxialNorms(lo), hiInverse = one / fbikAxialNorms(hi);
        const FbikLanes pairInverse = loInverse * shiftedIn<1>(loInverse, one);
        const FbikLanes cumInverse = pairInverse * shiftedIn<2>(pairInverse, one);
        const FbikLanes topInverse = hiInverse * lane<3>(cumInverse);
        // Lane 0 the top spine's turn, the others the base's.
        const auto upper = [](const FbikLanes& t, const FbikLanes& h) {
            return __builtin_shufflevector(t, h, 0, 6, 6, 6);
        };
        const FbikAxialLanes turns1{upper(top.a, hi.a), upper(top.b, hi.b), upper(top.g, hi.g)};
        const FbikPointLanes shift0 = fbikAxialShifts(arms0, cum, cumInverse * 2.0f);
        const FbikPointLanes shift1 = fbikAxialShifts(arms1, turns1, upper(topInverse, hiInverse) * 2.0f);
        // The base's turn in the lanes of the collar and chest, qL in the hips'.
        const auto baseAndLower = [](const FbikLanes& h, const FbikLanes& b) {
            return __builtin_shufflevector(h, b, SPINE_TURN_BASE - 4, SPINE_TURN_BASE - 4, 6, 6);
        };
        const FbikQuatLanes& qHi = mSpineTurns[1];
        const FbikQuatLanes turns2{baseAndLower(qHi.x, body.x), baseAndLower(qHi.y, body.y),
                                   baseAndLower(qHi.z, body.z), baseAndLower(qHi.w, body.w)};
        const FbikPointLanes shift2 = shiftsOf(turns2, fbikTurnScales(turns2), t.side, pivot2);
        setPoint(mTrunk.base, lanesOf(mTrunk.base) + d);
        // Each spine point moves by the shifts of those up to it, a scan over
        // the lanes; the upper points by theirs and the whole spine's, the
        // hips by their own.
        const FbikLanes zero{0.0f, 0.0f, 0.0f, 0.0f};
        const FbikLaneMask upperPoints{0, -1, -1, -1}, armRoots{-1, -1, 0, 0};
        const FbikPointLanes dl = pointInEveryLane(d);
        const auto move = [&](FbikLanes& spine, FbikLanes& up, FbikLanes& side, const FbikLanes& d, const FbikLanes& s0,
                              const FbikLanes& s1, const FbikLanes& s2) {
            const FbikLanes pairs = s0 + shiftedInZero(s0);
            const FbikLanes moved = pairs + shiftedIn<2>(pairs, zero);
            const FbikLanes whole = lane<3>(moved) + lane<0>(s1);
            spine = (spine + d) + moved;
            up = (up + d) + (whole + fbikMasked(s1, upperPoints));
            side = (side + d) + (s2 + fbikMasked(whole, armRoots));
        };
        move(t.spine.x, t.upper.x, t.side.x, dl.x, shift0.x, shift1.x, shift2.x);
        move(t.spine.y, t.upper.y, t.side.y, dl.y, shift0.y, shift1.y, shift2.y);
        move(t.spine.z, t.upper.z, t.side.z, dl.z, shift0.z, shift1.z, shift2.z);
        // The upper step is the base's turn, in lane 0 beside qL in lane 2.
        return turns2;
    }

    static FbikPointLanes armsOf(const FbikPointLanes& point, const FbikPointLanes& pivot) {
        return {point.x - pivot.x, point.y - pivot.y, point.z - pivot.z};
    }
    // v's lanes moved up by `by`, fill in the lanes left below.
    // Each a two-source shuffle of two lanes from either side, as SSE2 has them.
    template <int by>
    static FbikLanes shiftedIn(const FbikLanes& v, const FbikLanes& fill) {
        if constexpr (by == 1) {
            const FbikLanes t = __builtin_shufflevector(fill, v, 0, 0, 4, 4);
            return __builtin_shufflevector(t, v, 0, 2, 5, 6);
        } else {
            return __builtin_shufflevector(fill, v, 0, 1, 4, 5);
        }
    }
    // v's lanes moved up by one, 0 shifted in: one byte shift.
    static FbikLanes shiftedInZero(const FbikLanes& v) {
        return __builtin_shufflevector(v, FbikLanes{0.0f, 0.0f, 0.0f, 0.0f}, 4, 0, 1, 2);
    }
    template <int by>
    static FbikAxialLanes axialShifted(const FbikAxialLanes& q) {
        const FbikLanes zero{0.0f, 0.0f, 0.0f, 0.0f}, one{1.0f, 1.0f, 1.0f, 1.0f};
        if constexpr (by == 1) return {shiftedInZero(q.a), shiftedIn<1>(q.b, one), shiftedInZero(q.g)};
        else return {shiftedIn<by>(q.a, zero), shiftedIn<by>(q.b, one), shiftedIn<by>(q.g, zero)};
    }
    template <int k>
    static FbikLanes lane(const FbikLanes& v) { return __builtin_shufflevector(v, v, k, k, k, k); }

    static FbikPointLanes shiftsOf(const FbikQuatLanes& q, const FbikLanes& scale, const FbikPointLanes& point,
                                   const FbikPointLanes& pivot) {
        return fbikTurnShifts(q, scale, {point.x - pivot.x, point.y - pivot.y, point.z - pivot.z});
    }

    template <class T>
    static FbikLanes lanesOf(const T& v) {
        static_assert(sizeof(T) == sizeof(FbikLanes));
        FbikLanes l;
        std::memcpy(&l, &v, sizeof l);
        return l;
    }
    static void setPoint(KxVector3& v, const FbikLanes& l) { std::memcpy(static_cast<void*>(&v), &l, sizeof l); }
    static KxVector3 pointOf(const FbikLanes& l) {
        KxVector3 v;
        setPoint(v, l);
        return v;
    }

    // Runs the batch with the step's other turns in it.
    void turnUpperRigid(const KxQuaternion& qU, FbikTurnBatch& turns) {
        const u32 upper = addUpperPoints(turns, qU, mTrunk.base);
        turns.run();
        u32 job = upper;
        for (KxVector3* p : upperPoints()) *p = turns.result(job++);
    }

    u32 addUpperPoints(FbikTurnBatch& turns, const KxQuaternion& q, const KxVector3& pivot) {
        const u32 first = turns.size();
        for (KxVector3* p : upperPoints()) turns.add(q, *p, pivot);
        return first;
    }

    struct PointList {
        KxVector3* items[5];
        KxVector3** begin() { return items; }
        KxVector3** end() { return items + 5; }
    };
    PointList upperPoints() { return {{&mTrunk.ar, &mTrunk.al, &mTrunk.cr, &mTrunk.cl, &mTrunk.chest}}; }

    // mTrunk's turned points and pivot into mLanes and mPivot and back; the
    // base stays in mTrunk.
    void packTrunk() {
        const Trunk& t = mTrunk;
        mPivot = lanesOf(t.pivot);
        mLanes = {pointLanes(t.spine[0], t.spine[1], t.spine[2], t.spine[3]), pointLanes(t.spine[4], t.cr, t.cl, t.chest),
                  pointLanes(t.ar, t.al, t.hr, t.hl)};
    }
    void unpackTrunk() {
        Trunk& t = mTrunk;
        setPoint(t.pivot, mPivot);
        FbikLanes p[3][4];
        fbikPointsOf(mLanes.spine, p[0]);
        fbikPointsOf(mLanes.upper, p[1]);
        fbikPointsOf(mLanes.side, p[2]);
        KxVector3* points[12] = {&t.spine[0], &t.spine[1], &t.spine[2], &t.spine[3], &t.spine[4], &t.cr,
                                 &t.cl,       &t.chest,    &t.ar,       &t.al,       &t.hr,       &t.hl};
        for (u32 k = 0; k < 12; ++k) setPoint(*points[k], p[k / 4][k % 4]);
    }

    void translateTrunk(const KxVector3& d) {
        KxVector3* points[] = {&mTrunk.ar, &mTrunk.al, &mTrunk.cr, &mTrunk.cl, &mTrunk.chest, &mTrunk.hr, &mTrunk.hl,
                               &mTrunk.base};
        for (KxVector3* p : points) *p = *p + d;
        for (KxVector3& p : mTrunk.spine) p = p + d;
    }

    // ---- The result in the trunk nodes ----

    void writeResult() {
        const KxVector3 pw = world(mTrunk.pivot);
        const KxMatrix44 tRot = rotationPart(mT);
        setRow3(mUnit.mRootOrgMat, pw);
        node(ROOT).mWMat = mUnit.mRootOrgMat;

        ResultRotations turns;
        gatherResultTurns(turns);
        const KxMatrix44 lowerInBody = product(product(fbikRigidInverse(tRot), turns.matrix[ResultRotations::LOWER]), tRot);
        mUnit.mPelvisRefMat = turnedRows(mUnit.mPelvisRefMat, lowerInBody);
        setRow3(mUnit.mPelvisRefMat, pw);
        node(PELVIS).mWMat = product(mUnit.mPelvisLocal, mUnit.mPelvisRefMat);

        KxMatrix44 body = product(turns.matrix[ResultRotations::BODY], tRot);
        setRow3(body, pw);
        mUnit.mBodyMat = body;
        node(22).mWMat = product(mUnit.mSpineBaseLocal, body);

        const KxMatrix44 upperTurn = product(turns.matrix[ResultRotations::UPPER], tRot);
        if (mUnit.mUseSpineRot) {
            for (u32 k = 0; k < 5; ++k) {
                const KxMatrix44& spine = turns.matrix[ResultRotations::SPINE_0 + k];
                node(17 + k).mWMat = placed(mUnit.mSpineLocal[k], product(spine, tRot), world(mTrunk.spine[k]));
            }
            node(FBIK_NODE_CHEST).mWMat = placed(mUnit.mChestLocal, upperTurn, world(mTrunk.chest));
        } else {
            for (u32 k = 0; k < 5; ++k) node(17 + k).mWMat = product(mUnit.mSpineLocal[k], body);
            node(FBIK_NODE_CHEST).mWMat = product(mUnit.mChestLocal, body);
        }
        turnCollar(node(15).mWMat, mUnit.mRCollarLocal, turns.matrix[ResultRotations::RIGHT_COLLAR], upperTurn);
        turnCollar(node(16).mWMat, mUnit.mLCollarLocal, turns.matrix[ResultRotations::LEFT_COLLAR], upperTurn);
    }

    // The rotations the result is built from, each chainQuatMatrix of its
    // total normalised, taken four to a group of lanes. The products of the
    // slightly long quaternions the slerp approximation gives grow with the
    // step count; a matrix of such a product would scale the joints, so the
    // totals are normalised first.
    struct ResultRotations {
        enum : u32 { LOWER, BODY, UPPER, RIGHT_COLLAR, LEFT_COLLAR, SPINE_0, COUNT = SPINE_0 + 5 };
        static constexpr u32 CAPACITY = (COUNT + 3) / 4 * 4;
        KxMatrix44 matrix[CAPACITY];
    };

    void gatherResultTurns(ResultRotations& out) const {
        KxQuaternion q[ResultRotations::CAPACITY];
        for (KxQuaternion& turn : q) turn = kIdentity;
        q[ResultRotations::LOWER] = mTotals.total(LOWER);
        q[ResultRotations::BODY] = mTotals.total(mUnit.mUseSpineRot ? SPINE_UP : UPPER);
        q[ResultRotations::UPPER] = mTotals.total(UPPER);
        q[ResultRotations::RIGHT_COLLAR] = mCollarTotal[0];
        q[ResultRotations::LEFT_COLLAR] = mCollarTotal[1];
        if (mUnit.mUseSpineRot) {
            // Each spine carries the turns of those below it.
            KxQuaternion c = mTotals.total(SPINE_UP);
            for (u32 k = 0; k < 5; ++k) {
                if (mWeights.counts[k]) c = multiply(mTotals.total(SPINE_0 + k), c);
                q[ResultRotations::SPINE_0 + k] = c;
            }
        }
        for (u32 g = 0; g < ResultRotations::CAPACITY; g += 4) {
            FbikLanes rows[3][4];
            quatMatrixLanes(normalisedLanes(transposed(q[g], q[g + 1], q[g + 2], q[g + 3])), rows);
            for (u32 k = 0; k < 4; ++k) {
                KxMatrix44& m = out.matrix[g + k];
                for (u32 r = 0; r < 3; ++r) nCnsIK::storeLanes(m, r, rows[r][k]);
                nCnsIK::storeLanes(m, 3, FbikLanes{0.0f, 0.0f, 0.0f, 1.0f});
            }
        }
    }

    // rot(local) x turn with the translation row at p.
    static KxMatrix44 placed(const KxMatrix44& localMat, const KxMatrix44& turn, const KxVector3& p) {
        KxMatrix44 m = product(rotationPart(localMat), turn);
        setRow3(m, p);
        return m;
    }

    // The collar's own lean first, then the upper-body turn; the translation
    // row is not part of the result and stays.
    static void turnCollar(KxMatrix44& out, const KxMatrix44& localMat, const KxMatrix44& lean,
                           const KxMatrix44& upperTurn) {
        const KxMatrix44 rows = product(product(rotationPart(localMat), lean), upperTurn);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) out.m[r][c] = rows.m[r][c];
        }
    }

    uFullbodyIKHuman2& mUnit;
    const KxMatrix44 mT;
    // mT's rows, and its rotation's columns, in lanes.
    FbikLanes mRow[4], mColumn[3];
    bool mActive[FBIK_NODE_COUNT] = {};
    f32 mReach[uFullbodyIKHuman2::LIMB_COUNT] = {};
    Trunk mTrunk{};
    TrunkLanes mLanes{};
    // The pivot (x, y, z, 0) while the steps run.
    FbikLanes mPivot{0.0f, 0.0f, 0.0f, 0.0f};
    // Set in lane 0 for a right collar that turns, lane 1 for a left one.
    FbikLaneMask mCollarsWanted{0, 0, 0, 0};
    LimbLanes mLimbs{};
    KxVector3 mTarget[4], mRootTarget, mLookTarget, mHandOrg[2], mLookOrg;
    // The gaze's horizontal map and its two points through it.
    FbikLanes mHorizontal[3], mLookOrgFlat, mLookTargetFlat;
    f32 mRootRate = 0.0f, mLookRates[2] = {}, mWaistFloor = 0.0f;
    bool mWaistLimited = false;
    SpineWeights mWeights;
    // A spine step's turns, one to a lane: the upper one, the five spines',
    // the base's and an identity; all the identity without spine turns.
    static constexpr u32 SPINE_TURN_BASE = 6;
    FbikQuatLanes mSpineTurns[2] = {everyLane(kIdentity), everyLane(kIdentity)};
    FbikSlerpLanes mSpineFractions[2] = {};
    FbikTurnTotals mTotals;
    KxQuaternion mCollarTotal[2] = {kIdentity, kIdentity};
};

}  // namespace

void uFullbodyIKHuman2::solve() { Solver(*this).run(); }
