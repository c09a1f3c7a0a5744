// The lane loops are free functions over plain pointers and a count, so that
// the compiler sees arrays that do not overlap and runs several lanes at
// once; every lane does the same operations in the same order as one node of
// the node-at-a-time pass, and selects are blends of bits, not branches.
#include "physics/chain/nChainSweep.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "physics/chain/nChainMath.h"

namespace nChain {

namespace {

u32 lanesFor(u32 nodes) { return (nodes + LinkSweep::LANE_GROUP - 1) / LinkSweep::LANE_GROUP * LinkSweep::LANE_GROUP; }

// a where mask is all ones, b where it is zero.
inline f32 pick(u32 mask, f32 a, f32 b) {
    return std::bit_cast<f32>((std::bit_cast<u32>(a) & mask) | (std::bit_cast<u32>(b) & ~mask));
}
inline u32 maskOf(bool on) { return 0u - u32(on); }

constexpr u32 FLOAT_LANES = LinkSweep::NODE_LANES + LinkSweep::MAX_LINKS * LinkSweep::LINK_LANES;

}  // namespace

u64 LinkSweep::bytesFor(u32 nodes) {
    const u64 capacity = lanesFor(nodes);
    return capacity * (FLOAT_LANES * sizeof(f32) + MAX_LINKS * sizeof(u32) + sizeof(u32));
}

void LinkSweep::bind(void* block, u32 capacity) {
    mCapacity = lanesFor(capacity);
    mpData = static_cast<f32*>(block);
    mpLinks = reinterpret_cast<u32*>(mpData + FLOAT_LANES * mCapacity);
    mpMoving = mpLinks + MAX_LINKS * mCapacity;
    mLanes = mLinks = 0;
}

void LinkSweep::begin(u32 nodes, u32 links) {
    mLanes = lanesFor(nodes);
    mLinks = links;
    mLoose = mBend = mDamping = false;
    // The node lanes and the lanes of the slots in use: the rest is not read.
    std::memset(mpData, 0, (NODE_LANES + links * LINK_LANES) * mCapacity * sizeof(f32));
    for (u32 slot = 0; slot < links; ++slot)
        for (u32 i = 0; i < mLanes; ++i) linkNodes(slot)[i] = i;
    std::memset(mpMoving, 0, mLanes * sizeof(u32));
}

void LinkSweep::run(u32 count, f32 h) {
    const u32 terms = (mLoose ? 1u : 0u) | (mBend ? 2u : 0u) | (mDamping ? 4u : 0u);
    switch (terms) {
        case 0: return runPasses<false, false, false>(count, h);
        case 1: return runPasses<true, false, false>(count, h);
        case 2: return runPasses<false, true, false>(count, h);
        case 3: return runPasses<true, true, false>(count, h);
        case 4: return runPasses<false, false, true>(count, h);
        case 5: return runPasses<true, false, true>(count, h);
        case 6: return runPasses<false, true, true>(count, h);
        default: return runPasses<true, true, true>(count, h);
    }
}

namespace {

// The spring force over the distance for a link of offset d: d times this
// is the spring term.
template <bool Loose>
inline f32 springPull(f32 dx, f32 dy, f32 dz, f32 length, f32 tolerance, f32 spring) {
    const f32 d2 = dx * dx + dy * dy + dz * dz;
    // Within EPSILON the stretch is 0: the term adds nothing.
    const u32 apart = maskOf(d2 > EPSILON);
    const f32 dist = std::sqrt(d2);
    f32 stretch = dist - length;
    if constexpr (Loose)
        stretch = pick(maskOf(std::fabs(stretch) < tolerance), 0.0f, stretch - std::copysign(tolerance, stretch));
    return pick(apart, stretch * spring / pick(apart, dist, 1.0f), 0.0f);
}

// The spring term of one link slot added to the sums; the first slot starts
// them from 0 and the weight.
template <bool First, bool Loose>
void springLanes(u32 n, const u32* __restrict linked, const f32* __restrict px, const f32* __restrict py,
                 const f32* __restrict pz, const f32* __restrict length, const f32* __restrict tolerance,
                 const f32* __restrict spring, const f32* __restrict weight, f32* __restrict sx,
                 f32* __restrict sy, f32* __restrict sz) {
    for (u32 i = 0; i < n; ++i) {
        const u32 l = linked[i];
        const f32 dx = px[l] - px[i];
        const f32 dy = py[l] - py[i];
        const f32 dz = pz[l] - pz[i];
        const f32 pull = springPull<Loose>(dx, dy, dz, length[i], tolerance[i], spring[i]);
        sx[i] = (First ? 0.0f : sx[i]) + dx * pull;
        sy[i] = (First ? weight[i] : sy[i]) + dy * pull;
        sz[i] = (First ? 0.0f : sz[i]) + dz * pull;
    }
}

// Toward the linked node less its offset, times the bend factor.
void bendLanes(u32 n, const u32* __restrict linked, const f32* __restrict p, const f32* __restrict offset,
               const f32* __restrict bend, f32* __restrict sum) {
    for (u32 i = 0; i < n; ++i) sum[i] += ((p[linked[i]] - offset[i]) - p[i]) * bend[i];
}

void dampingLanes(u32 n, const u32* __restrict linked, const f32* __restrict v, const f32* __restrict damping,
                  f32* __restrict sum) {
    for (u32 i = 0; i < n; ++i) sum[i] -= (v[i] - v[linked[i]]) * damping[i];
}

void moveLanes(u32 n, const u32* __restrict moving, const f32* __restrict accel, const f32* __restrict sum,
               const f32* __restrict exforce, f32* __restrict force, f32* __restrict velocity,
               f32* __restrict position, f32 h) {
    for (u32 i = 0; i < n; ++i) {
        const f32 f = sum[i] + exforce[i];
        const f32 v = velocity[i] + f * accel[i];
        const f32 p = position[i] + v * h;
        force[i] = pick(moving[i], f, force[i]);
        velocity[i] = pick(moving[i], v, velocity[i]);
        position[i] = pick(moving[i], p, position[i]);
    }
}

// One pass of a chain of one link a node: the spring term, the sum and the
// move of each lane in one go, from the positions p to q. Every array is a
// parameter of its own so that the compiler takes them as apart.
template <bool Loose>
void oneLinkLanes(u32 n, const u32* __restrict linked, const f32* __restrict px, const f32* __restrict py,
                  const f32* __restrict pz, f32* __restrict qx, f32* __restrict qy, f32* __restrict qz,
                  f32* __restrict vx, f32* __restrict vy, f32* __restrict vz, f32* __restrict fx,
                  f32* __restrict fy, f32* __restrict fz, const f32* __restrict ex, const f32* __restrict ey,
                  const f32* __restrict ez, const u32* __restrict moving, const f32* __restrict accel,
                  const f32* __restrict weight, const f32* __restrict spring, const f32* __restrict length,
                  const f32* __restrict tolerance, f32 h) {
    for (u32 i = 0; i < n; ++i) {
        const u32 l = linked[i];
        const f32 dx = px[l] - px[i];
        const f32 dy = py[l] - py[i];
        const f32 dz = pz[l] - pz[i];
        const f32 pull = springPull<Loose>(dx, dy, dz, length[i], tolerance[i], spring[i]);
        const f32 gx = (0.0f + dx * pull) + ex[i];
        const f32 gy = (weight[i] + dy * pull) + ey[i];
        const f32 gz = (0.0f + dz * pull) + ez[i];
        const f32 wx = vx[i] + gx * accel[i];
        const f32 wy = vy[i] + gy * accel[i];
        const f32 wz = vz[i] + gz * accel[i];
        const u32 m = moving[i];
        fx[i] = pick(m, gx, fx[i]);
        fy[i] = pick(m, gy, fy[i]);
        fz[i] = pick(m, gz, fz[i]);
        qx[i] = pick(m, px[i] + wx * h, px[i]);
        qy[i] = pick(m, py[i] + wy * h, py[i]);
        qz[i] = pick(m, pz[i] + wz * h, pz[i]);
        vx[i] = pick(m, wx, vx[i]);
        vy[i] = pick(m, wy, vy[i]);
        vz[i] = pick(m, wz, vz[i]);
    }
}

}  // namespace

template <bool Loose>
void LinkSweep::runOneLinkPasses(u32 count, f32 h) {
    f32* p[3] = {lane(POS_X), lane(POS_Y), lane(POS_Z)};
    f32* q[3] = {lane(NEXT_X), lane(NEXT_Y), lane(NEXT_Z)};
    for (u32 pass = 0; pass < count; ++pass) {
        oneLinkLanes<Loose>(mLanes, linkNodes(0), p[0], p[1], p[2], q[0], q[1], q[2], lane(VEL_X), lane(VEL_Y),
                            lane(VEL_Z), lane(FORCE_X), lane(FORCE_Y), lane(FORCE_Z), lane(EXFORCE_X),
                            lane(EXFORCE_Y), lane(EXFORCE_Z), mpMoving, lane(ACCEL), lane(WEIGHT), lane(SPRING),
                            linkLane(0, LENGTH), linkLane(0, TOLERANCE), h);
        for (u32 c = 0; c < 3; ++c) std::swap(p[c], q[c]);
    }
    // The passes end in the position lanes.
    if (count % 2 != 0)
        for (u32 c = 0; c < 3; ++c) std::memcpy(q[c], p[c], mLanes * sizeof(f32));
}

template <bool Loose, bool Bend, bool Damping>
void LinkSweep::runPasses(u32 count, f32 h) {
    if constexpr (!Bend && !Damping) {
        if (mLinks == 1) return runOneLinkPasses<Loose>(count, h);
    }
    for (u32 pass = 0; pass < count; ++pass) {
        if (mLinks == 0) {
            std::memset(lane(SUM_X), 0, mLanes * sizeof(f32));
            std::memcpy(lane(SUM_Y), lane(WEIGHT), mLanes * sizeof(f32));
            std::memset(lane(SUM_Z), 0, mLanes * sizeof(f32));
        }
        for (u32 slot = 0; slot < mLinks; ++slot) addLinkForces<Loose, Bend, Damping>(slot);
        for (u32 c = 0; c < 3; ++c)
            moveLanes(mLanes, mpMoving, lane(ACCEL), lane(Lane(SUM_X + c)), lane(Lane(EXFORCE_X + c)),
                      lane(Lane(FORCE_X + c)), lane(Lane(VEL_X + c)), lane(Lane(POS_X + c)), h);
    }
}

template <bool Loose, bool Bend, bool Damping>
void LinkSweep::addLinkForces(u32 slot) {
    const u32* linked = linkNodes(slot);
    const auto spring = slot == 0 ? springLanes<true, Loose> : springLanes<false, Loose>;
    spring(mLanes, linked, lane(POS_X), lane(POS_Y), lane(POS_Z), linkLane(slot, LENGTH), linkLane(slot, TOLERANCE),
           lane(SPRING), lane(WEIGHT), lane(SUM_X), lane(SUM_Y), lane(SUM_Z));
    for (u32 c = 0; c < 3; ++c) {
        if constexpr (Bend)
            bendLanes(mLanes, linked, lane(Lane(POS_X + c)), linkLane(slot, LinkLane(OFFSET_X + c)),
                      linkLane(slot, BEND), lane(Lane(SUM_X + c)));
        if constexpr (Damping)
            dampingLanes(mLanes, linked, lane(Lane(VEL_X + c)), linkLane(slot, DAMPING), lane(Lane(SUM_X + c)));
    }
}

}  // namespace nChain
