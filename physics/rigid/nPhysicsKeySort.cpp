#include "physics/rigid/nPhysicsKeySort.h"

#include <utility>

namespace nPhysics {

namespace {

constexpr u32 kKeySortLanes = 4;
constexpr float kKeySortShrink = 0.7692308f;  // 1 / 1.3

struct KeySortVector {
    u32 mLane[kKeySortLanes];
};

KeySortVector loadKeySortVector(const u32* at) {
    KeySortVector v;
    for (u32 l = 0; l < kKeySortLanes; ++l) v.mLane[l] = at[l];
    return v;
}

void storeKeySortVector(u32* at, const KeySortVector& v) {
    for (u32 l = 0; l < kKeySortLanes; ++l) at[l] = v.mLane[l];
}

// All ones where x > y as unsigned: the signed compare, flipped where the
// sign bits differ.
u32 keySortGreaterMask(u32 x, u32 y) {
    const u32 signedGreater = static_cast<s32>(x) > static_cast<s32>(y) ? 0xFFFFFFFFu : 0u;
    const u32 signsDiffer = static_cast<u32>(static_cast<s32>(x ^ y) >> 31);
    return signedGreater ^ signsDiffer;
}

// Smaller key (with its payload) to the lower vector, in the first laneCount lanes.
// Returns the lanes that moved.
u32 compareExchangeKeyVectors(KeySortVector& lowKey, KeySortVector& lowPay, KeySortVector& highKey,
                              KeySortVector& highPay, u32 laneCount) {
    u32 moved = 0;
    for (u32 l = 0; l < laneCount; ++l) {
        const u32 swapMask = keySortGreaterMask(lowKey.mLane[l], highKey.mLane[l]);
        const u32 keyFlip = (lowKey.mLane[l] ^ highKey.mLane[l]) & swapMask;
        const u32 payFlip = (lowPay.mLane[l] ^ highPay.mLane[l]) & swapMask;
        lowKey.mLane[l] ^= keyFlip;
        highKey.mLane[l] ^= keyFlip;
        lowPay.mLane[l] ^= payFlip;
        highPay.mLane[l] ^= payFlip;
        moved |= swapMask;
    }
    return moved;
}

// Lanes 1, 2, 3 and then 0; rotating three more times turns it back.
KeySortVector rotateKeySortVector(const KeySortVector& v) {
    return KeySortVector{{v.mLane[1], v.mLane[2], v.mLane[3], v.mLane[0]}};
}

KeySortVector rotateKeySortVectorBack(const KeySortVector& v) {
    return KeySortVector{{v.mLane[3], v.mLane[0], v.mLane[1], v.mLane[2]}};
}

// Vector i against vector j lane by lane; when wrapped, vector j is taken one
// lane on (the next column of the sequence) and lane 3 stays out.
u32 compareExchangeKeyPair(u32* keys, u32* payloads, u32 i, u32 j, bool wrapped) {
    KeySortVector lowKey = loadKeySortVector(keys + i * kKeySortLanes);
    KeySortVector lowPay = loadKeySortVector(payloads + i * kKeySortLanes);
    KeySortVector highKey = loadKeySortVector(keys + j * kKeySortLanes);
    KeySortVector highPay = loadKeySortVector(payloads + j * kKeySortLanes);
    if (wrapped) {
        highKey = rotateKeySortVector(highKey);
        highPay = rotateKeySortVector(highPay);
    }
    const u32 moved = compareExchangeKeyVectors(lowKey, lowPay, highKey, highPay, wrapped ? 3 : 4);
    if (wrapped) {
        highKey = rotateKeySortVectorBack(highKey);
        highPay = rotateKeySortVectorBack(highPay);
    }
    storeKeySortVector(keys + i * kKeySortLanes, lowKey);
    storeKeySortVector(payloads + i * kKeySortLanes, lowPay);
    storeKeySortVector(keys + j * kKeySortLanes, highKey);
    storeKeySortVector(payloads + j * kKeySortLanes, highPay);
    return moved;
}

void transposeKeyBlock(u32* block) {
    for (u32 r = 0; r < kKeySortLanes; ++r) {
        for (u32 c = r + 1; c < kKeySortLanes; ++c) {
            std::swap(block[r * kKeySortLanes + c], block[c * kKeySortLanes + r]);
        }
    }
}

u32 keySortGap(u32 gap) { return static_cast<u32>(static_cast<float>(gap) * kKeySortShrink); }

}  // namespace

void sortKeyBlocks(u32* keys, u32* payloads, u32 count) {
    static constexpr u32 kBlockExchanges[5][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
    const u32 vectorNum = count / kKeySortLanes;
    for (u32 first = 0; first + kKeySortLanes <= vectorNum; first += kKeySortLanes) {
        for (const auto& exchange : kBlockExchanges) {
            compareExchangeKeyPair(keys, payloads, first + exchange[0], first + exchange[1], false);
        }
        transposeKeyBlock(keys + first * kKeySortLanes);
        transposeKeyBlock(payloads + first * kKeySortLanes);
    }
}

void combSortKeys(u32* keys, u32* payloads, u32 count) {
    const u32 vectorNum = count / kKeySortLanes;
    if (vectorNum == 0) return;
    for (u32 gap = keySortGap(vectorNum); gap > 1; gap = keySortGap(gap)) {
        for (u32 j = 0; j + gap < vectorNum; ++j) compareExchangeKeyPair(keys, payloads, j, j + gap, false);
        for (u32 i = vectorNum - gap; i < vectorNum; ++i) {
            compareExchangeKeyPair(keys, payloads, i, i + gap - vectorNum, true);
        }
    }
    u32 moved = 1;
    while (moved != 0) {
        moved = 0;
        for (u32 i = 0; i + 1 < vectorNum; ++i) moved |= compareExchangeKeyPair(keys, payloads, i, i + 1, false);
        moved |= compareExchangeKeyPair(keys, payloads, vectorNum - 1, 0, true);
    }
}

void unpackSortedKeys(u32* keys, u32* payloads, u32* sortedKeys, u32 count) {
    const u32 vectorNum = count / kKeySortLanes;
    // Keys first, so the first array is free to take the payloads.
    for (u32 q = 0; q < count; ++q) sortedKeys[q] = keys[(q % vectorNum) * kKeySortLanes + q / vectorNum];
    for (u32 q = 0; q < count; ++q) keys[q] = payloads[(q % vectorNum) * kKeySortLanes + q / vectorNum];
}

bool sortKeys(u32* keys, u32* payloads, u32* sortedKeys, u32 count) {
    if (count % KEY_SORT_MULTIPLE != 0) return false;
    if (count == 0) return true;
    sortKeyBlocks(keys, payloads, count);
    combSortKeys(keys, payloads, count);
    unpackSortedKeys(keys, payloads, sortedKeys, count);
    return true;
}

void mergeFront(const u32* keysA, const u32* payA, const u32* keysB, const u32* payB, u32* outKeys,
                u32* outPay, u32 count) {
    u32 a = 0;
    u32 b = 0;
    for (u32 out = 0; out < count; ++out) {
        const bool takeA = b == count || (a < count && keysA[a] <= keysB[b]);
        outKeys[out] = takeA ? keysA[a] : keysB[b];
        outPay[out] = takeA ? payA[a] : payB[b];
        a += takeA ? 1 : 0;
        b += takeA ? 0 : 1;
    }
}

void mergeBack(const u32* keysA, const u32* payA, const u32* keysB, const u32* payB, u32* outKeys,
               u32* outPay, u32 count) {
    u32 a = count;  // one past the tails still to take
    u32 b = count;
    for (u32 out = count; out-- > 0;) {
        const bool takeB = a == 0 || (b > 0 && keysB[b - 1] >= keysA[a - 1]);
        outKeys[out] = takeB ? keysB[b - 1] : keysA[a - 1];
        outPay[out] = takeB ? payB[b - 1] : payA[a - 1];
        b -= takeB ? 1 : 0;
        a -= takeB ? 0 : 1;
    }
}

}  // namespace nPhysics
