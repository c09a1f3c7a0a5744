#pragma once
// The sweep-and-prune kernels: the sweep axis from the spread of the box
// centres, 16-bit proxies of the boxes in world-box units, and the body pair
// sweep over proxies sorted by their minimum on that axis.
#include "physics/rigid/nPhysicsBodyRecords.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

class FrameArena;

// Written by body preparation: maximum with the slot in its fourth lane (as
// bits), minimum with the flag word in its fourth lane (as bits).
struct BoxRecord {
    KxVector4 mMax;
    KxVector4 mMin;
    KxVector4 mExtra;
};

struct Proxy {
    s16 mMin[4] = {};  // x, y, z, 0
    s16 mMax[4] = {};  // x, y, z, 32767
    u32 mSlot = 0;
    u32 mFlags = 0;
    u32 mSpare = 0;
    u32 mKey = 0;  // quantised minimum on the sweep axis + 0x8000
};
static_assert(sizeof(Proxy) == 32, "proxies are sorted as 32-byte records");

inline constexpr u32 SWEEP_AXIS_NUM = 3;
inline constexpr u32 PROXY_KEY_BIAS = 0x8000;

// Sums of the box centres and of their squares over one chunk.
struct SweepStatistics {
    f64 mSum[3] = {};
    f64 mSquareSum[3] = {};
    void add(const BoxRecord* boxes, u32 boxNum);
    void add(const SweepStatistics& other);
    KxVector4 variance(u32 boxNum) const;
};

// 0 when x spreads most, then 1 over 2, ties going to the later axis.
u32 chooseSweepAxis(const KxVector4& variance);

struct QuantiseJob {
    const BoxRecord* mpBoxes = nullptr;
    BoxRecord* mpBoxesOut = nullptr;  // the flag word copy gets 0x20 when out; may alias mpBoxes
    u32 mBoxNum = 0;
    u32 mAxis = 0;
    KxVector4 mOrigin;
    KxVector4 mInverseExtent;
    Proxy* mpProxies = nullptr;  // in-box proxies, packed
    u32* mpOutOfBox = nullptr;   // slots of the bodies out of the world box
    u32 mProxyNum = 0;
    u32 mOutOfBoxNum = 0;
};
// A box with any coordinate outside the world box, or not finite, is out.
void quantiseBodies(QuantiseJob& job);

// Phantom proxies carry the phantom's number as slot and its address in the
// flag and spare words.
struct PhantomQuantiseJob {
    const BoxRecord* mpBoxes = nullptr;
    u32 mBoxNum = 0;
    u32 mAxis = 0;
    KxVector4 mOrigin;
    KxVector4 mInverseExtent;
    Proxy* mpProxies = nullptr;  // one per box
};
// Every phantom box is clamped to the world box and written.
void quantisePhantoms(PhantomQuantiseJob& job);
void setProxyPhantom(Proxy& proxy, const Phantom* phantom);
// A phantom's box record holds its address in the third vector.
void setBoxPhantom(BoxRecord& box, const Phantom* phantom);
Phantom* boxPhantom(const BoxRecord& box);
Phantom* proxyPhantom(const Proxy& proxy);

bool filtersPass(const CollisionFilter& a, const CollisionFilter& b);
// Touching boxes overlap.
bool proxiesOverlap(const Proxy& a, const Proxy& b);
u32 pairKey(u32 slotA, u32 slotB);

struct BodyPairJob {
    const Proxy* mpProxies = nullptr;  // from the chunk's start to the end of the sweep
    const CollisionFilter* mpFilters = nullptr;  // entry k belongs to proxy k
    u32 mProxyNum = 0;
    u32 mChunkNum = 0;  // proxies of the chunk itself
    u32 mAxis = 0;
    Pair* mpPairs = nullptr;
    u32 mPairMax = 0;
    u32 mPairNum = 0;
    u32 mLostNum = 0;  // pairs found past mPairMax
};
void detectBodyPairs(BodyPairJob& job);

struct PhantomPairJob {
    const Proxy* mpPhantomProxies = nullptr;  // the chunk's
    const CollisionFilter* mpPhantomFilters = nullptr;  // entry k belongs to phantom proxy k
    u32 mPhantomNum = 0;
    const Proxy* mpBodyProxies = nullptr;  // all of the sweep, sorted
    const CollisionFilter* mpBodyFilters = nullptr;  // entry k belongs to body proxy k
    u32 mBodyNum = 0;
    u32 mAxis = 0;
    PhantomPair* mpPairs = nullptr;
    u32 mPairMax = 0;
    u32 mPairNum = 0;
    u32 mLostNum = 0;
};
void detectPhantomPairs(PhantomPairJob& job);

// The records of the stages' jobs that wrap the kernels' own.
struct SumCentresRecord {
    const BoxRecord* mpBoxes = nullptr;
    u32 mBoxNum = 0;
    SweepStatistics mStatistics;
};

struct QuantizeRecord {
    u32 mAxis = 0;
    QuantiseJob mBodies;
    PhantomQuantiseJob mPhantoms;
};

// Sorts 32-byte records in place by their last word. The array must hold
// count rounded up to 32 records: the padding gets the key 0xFFFFFFFF.
// The work buffers come from the arena, given back before the return.
void sortRecords(FrameArena& arena, void* records, u32 count, const char* label);

}  // namespace nPhysics
