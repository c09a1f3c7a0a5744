#include "physics/rigid/nPhysicsBroadPhase.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/system/KxErrorReporter.h"
#include "physics/rigid/nPhysicsFrameArena.h"
#include "physics/rigid/nPhysicsKeySort.h"
#include "physics/rigid/nPhysicsPairSort.h"
#include "physics/rigid/nPhysicsPhantom.h"

namespace nPhysics {

namespace {

constexpr f32 kProxyScale = 32767.0f;
constexpr s16 kProxyMaxFourth = 32767;
constexpr u32 kBoxOutOfWorldFlag = nBodyFlag::LEFT_WORLD;

f32 boxLane(const KxVector4& v, u32 axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

u32 boxLaneBits(f32 value) { return std::bit_cast<u32>(value); }

// The nearest integer, packed to 16 bits with signed saturation.
s16 quantiseProxyValue(f32 q) {
    const f32 scaled = std::nearbyint(q * kProxyScale);
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<s16>(scaled);
}

void checkSweepAxis(u32 axis) {
    if (axis >= SWEEP_AXIS_NUM) kxFatalError("physics: bad sweep axis %u", axis);
}

}  // namespace

void SweepStatistics::add(const BoxRecord* boxes, u32 boxNum) {
    for (u32 i = 0; i < boxNum; ++i) {
        for (u32 axis = 0; axis < SWEEP_AXIS_NUM; ++axis) {
            const f64 centre =
                (static_cast<f64>(boxLane(boxes[i].mMax, axis)) + boxLane(boxes[i].mMin, axis)) * 0.5;
            mSum[axis] += centre;
            mSquareSum[axis] += centre * centre;
        }
    }
}

void SweepStatistics::add(const SweepStatistics& other) {
    for (u32 axis = 0; axis < SWEEP_AXIS_NUM; ++axis) {
        mSum[axis] += other.mSum[axis];
        mSquareSum[axis] += other.mSquareSum[axis];
    }
}

KxVector4 SweepStatistics::variance(u32 boxNum) const {
    if (boxNum == 0) return {};
    f32 lanes[SWEEP_AXIS_NUM];
    for (u32 axis = 0; axis < SWEEP_AXIS_NUM; ++axis) {
        const f64 mean = mSum[axis] / boxNum;
        lanes[axis] = static_cast<f32>(mSquareSum[axis] / boxNum - mean * mean);
    }
    return {lanes[0], lanes[1], lanes[2], 0.0f};
}

u32 chooseSweepAxis(const KxVector4& variance) {
    if (variance.x > variance.y) return variance.x > variance.z ? 0 : 2;
    return variance.y > variance.z ? 1 : 2;
}

void quantiseBodies(QuantiseJob& job) {
    checkSweepAxis(job.mAxis);
    job.mProxyNum = 0;
    job.mOutOfBoxNum = 0;
    for (u32 i = 0; i < job.mBoxNum; ++i) {
        const BoxRecord& box = job.mpBoxes[i];
        f32 qMin[SWEEP_AXIS_NUM];
        f32 qMax[SWEEP_AXIS_NUM];
        bool inBox = true;
        for (u32 axis = 0; axis < SWEEP_AXIS_NUM; ++axis) {
            const f32 origin = boxLane(job.mOrigin, axis);
            const f32 inverse = boxLane(job.mInverseExtent, axis);
            qMin[axis] = (boxLane(box.mMin, axis) - origin) * inverse;
            qMax[axis] = (boxLane(box.mMax, axis) - origin) * inverse;
            // Written so that a NaN counts as out: saturation would hide it.
            inBox = inBox && qMin[axis] >= -1.0f && qMax[axis] <= 1.0f;
        }
        const u32 slot = boxLaneBits(box.mMax.w);
        const u32 flags = boxLaneBits(box.mMin.w);
        if (!inBox) {
            job.mpOutOfBox[job.mOutOfBoxNum++] = slot;
            if (job.mpBoxesOut != nullptr) job.mpBoxesOut[i].mMin.w = std::bit_cast<f32>(flags | kBoxOutOfWorldFlag);
            continue;
        }
        Proxy& proxy = job.mpProxies[job.mProxyNum++];
        for (u32 axis = 0; axis < SWEEP_AXIS_NUM; ++axis) {
            proxy.mMin[axis] = quantiseProxyValue(qMin[axis]);
            proxy.mMax[axis] = quantiseProxyValue(qMax[axis]);
        }
        proxy.mMin[3] = 0;
        proxy.mMax[3] = kProxyMaxFourth;
        proxy.mSlot = slot;
        proxy.mFlags = flags;
        proxy.mSpare = 0;
        proxy.mKey = static_cast<u32>(static_cast<s32>(proxy.mMin[job.mAxis]) + static_cast<s32>(PROXY_KEY_BIAS));
    }
}

void setProxyPhantom(Proxy& proxy, const Phantom* phantom) {
    static_assert(sizeof(phantom) <= 2 * sizeof(u32), "the address fills the flag and spare words");
    u32 words[2] = {};
    std::memcpy(words, &phantom, sizeof(phantom));
    proxy.mFlags = words[0];
    proxy.mSpare = words[1];
}

Phantom* proxyPhantom(const Proxy& proxy) {
    const u32 words[2] = {proxy.mFlags, proxy.mSpare};
    Phantom* phantom = nullptr;
    std::memcpy(&phantom, words, sizeof(phantom));
    return phantom;
}

void setBoxPhantom(BoxRecord& box, const Phantom* phantom) {
    box.mExtra = {};
    std::memcpy(static_cast<void*>(&box.mExtra), &phantom, sizeof(phantom));
}

Phantom* boxPhantom(const BoxRecord& box) {
    Phantom* phantom = nullptr;
    std::memcpy(&phantom, static_cast<const void*>(&box.mExtra), sizeof(phantom));
    return phantom;
}

void quantisePhantoms(PhantomQuantiseJob& job) {
    checkSweepAxis(job.mAxis);
    for (u32 i = 0; i < job.mBoxNum; ++i) {
        const BoxRecord& box = job.mpBoxes[i];
        Proxy& proxy = job.mpProxies[i];
        for (u32 axis = 0; axis < SWEEP_AXIS_NUM; ++axis) {
            const f32 origin = boxLane(job.mOrigin, axis);
            const f32 inverse = boxLane(job.mInverseExtent, axis);
            const f32 qMin = (boxLane(box.mMin, axis) - origin) * inverse;
            const f32 qMax = (boxLane(box.mMax, axis) - origin) * inverse;
            // fmax/fmin take the bound over a NaN: a broken box spans the world box
            // on that axis and the phantom's shape test decides.
            proxy.mMin[axis] = quantiseProxyValue(std::fmax(qMin, -1.0f));
            proxy.mMax[axis] = quantiseProxyValue(std::fmin(qMax, 1.0f));
        }
        proxy.mMin[3] = 0;
        proxy.mMax[3] = kProxyMaxFourth;
        proxy.mSlot = boxLaneBits(box.mMax.w);
        setProxyPhantom(proxy, boxPhantom(box));
        proxy.mKey = static_cast<u32>(static_cast<s32>(proxy.mMin[job.mAxis]) + static_cast<s32>(PROXY_KEY_BIAS));
    }
}

bool filtersPass(const CollisionFilter& a, const CollisionFilter& b) {
    bool test[4] = {};
    for (u32 lane = 1; lane < 4; ++lane) {
        test[lane] = ((a.mGroups[lane] & b.mMasks[lane]) | (b.mGroups[lane] & a.mMasks[lane])) != 0;
    }
    return a.mGroups[0] == b.mGroups[0] ? test[1] : (test[2] && test[3]);
}

bool proxiesOverlap(const Proxy& a, const Proxy& b) {
    bool overlap = true;
    for (u32 axis = 0; axis < SWEEP_AXIS_NUM; ++axis) {
        overlap = overlap && a.mMin[axis] <= b.mMax[axis] && b.mMin[axis] <= a.mMax[axis];
    }
    return overlap;
}

u32 pairKey(u32 slotA, u32 slotB) {
    const u32 a = slotA > 0xFFFF ? 0xFFFF : slotA;
    const u32 b = slotB > 0xFFFF ? 0xFFFF : slotB;
    return a | (b << 16);
}

void detectBodyPairs(BodyPairJob& job) {
    checkSweepAxis(job.mAxis);
    job.mPairNum = 0;
    job.mLostNum = 0;
    const u32 axis = job.mAxis;
    for (u32 i = 0; i < job.mChunkNum && i < job.mProxyNum; ++i) {
        const Proxy& first = job.mpProxies[i];
        for (u32 j = i + 1; j < job.mProxyNum && job.mpProxies[j].mMin[axis] <= first.mMax[axis]; ++j) {
            const Proxy& second = job.mpProxies[j];
            if (!filtersPass(job.mpFilters[i], job.mpFilters[j]) || !proxiesOverlap(first, second)) continue;
            if (job.mPairNum == job.mPairMax) {
                ++job.mLostNum;
                continue;
            }
            const bool firstIsA = first.mSlot < second.mSlot;
            const Proxy& a = firstIsA ? first : second;
            const Proxy& b = firstIsA ? second : first;
            Pair& pair = job.mpPairs[job.mPairNum++];
            pair = Pair{};
            pair.mBodyA = a.mSlot;
            pair.mBodyB = b.mSlot;
            pair.mFlagsA = a.mFlags;
            pair.mFlagsB = b.mFlags;
            pair.mKey = pairKey(a.mSlot, b.mSlot);
        }
    }
}

void detectPhantomPairs(PhantomPairJob& job) {
    checkSweepAxis(job.mAxis);
    job.mPairNum = 0;
    job.mLostNum = 0;
    const u32 axis = job.mAxis;
    for (u32 i = 0; i < job.mPhantomNum; ++i) {
        const Proxy& phantom = job.mpPhantomProxies[i];
        const CollisionFilter& filter = job.mpPhantomFilters[i];
        for (u32 j = 0; j < job.mBodyNum && job.mpBodyProxies[j].mMin[axis] <= phantom.mMax[axis]; ++j) {
            const Proxy& body = job.mpBodyProxies[j];
            if (!filtersPass(filter, job.mpBodyFilters[j]) || !proxiesOverlap(phantom, body)) continue;
            if (job.mPairNum == job.mPairMax) {
                ++job.mLostNum;
                continue;
            }
            job.mpPairs[job.mPairNum++] = {static_cast<u16>(phantom.mSlot), static_cast<u16>(body.mSlot)};
        }
    }
}

void sortRecords(FrameArena& arena, void* records, u32 count, const char* label) {
    static_cast<void>(label);  // names the array for profiling only
    if (count == 0) return;
    const u32 padded = (count + KEY_SORT_MULTIPLE - 1) / KEY_SORT_MULTIPLE * KEY_SORT_MULTIPLE;
    padRecordKeys(records, count, padded);
    const u32 depth = arena.depth();
    auto* keys = static_cast<u32*>(arena.push(padded * 4, 16));
    auto* payloads = static_cast<u32*>(arena.push(padded * 4, 16));
    auto* sortedKeys = static_cast<u32*>(arena.push(padded * 4, 16));
    void* copy = arena.push(padded * static_cast<u32>(sizeof(Pair)), 16);
    copyRecordKeys(records, padded, keys);
    for (u32 i = 0; i < padded; ++i) payloads[i] = i;
    // Afterwards keys holds the record indices in key order.
    sortKeys(keys, payloads, sortedKeys, padded);
    reorderRecords(records, keys, padded, copy);
    while (arena.depth() > depth) arena.pop();
}

}  // namespace nPhysics
