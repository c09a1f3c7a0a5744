#include "physics/rigid/nPhysicsKeySort.h"

#include <utility>

namespace nPhysics {

namespace {

constexpr u32 kKeySortLanes = 4;
constexpr float kKeySortShrink = 0.7692308f;  // 1 / 1.3

// The sort's lanes as plain arrays: any compiler, the same results.
struct KeySortPlainLanes {
    struct Vector {
        u32 mLane[kKeySortLanes];
    };
    static Vector load(const u32* at) {
        Vector v;
        for (u32 l = 0; l < kKeySortLanes; ++l) v.mLane[l] = at[l];
        return v;
    }
    static void store(u32* at, const Vector& v) {
        for (u32 l = 0; l < kKeySortLanes; ++l) at[l] = v.mLane[l];
    }
    // All ones where x > y as unsigned: the signed compare, flipped where
    // the sign bits differ. Lanes from laneCount on stay 0.
    static Vector greaterMask(const Vector& x, const Vector& y, u32 laneCount) {
        Vector mask{};
        for (u32 l = 0; l < laneCount; ++l) {
            const u32 signedGreater = static_cast<s32>(x.mLane[l]) > static_cast<s32>(y.mLane[l]) ? 0xFFFFFFFFu : 0u;
            const u32 signsDiffer = static_cast<u32>(static_cast<s32>(x.mLane[l] ^ y.mLane[l]) >> 31);
            mask.mLane[l] = signedGreater ^ signsDiffer;
        }
        return mask;
    }
    // a ^= (a ^ b) & mask and b likewise: the masked lanes change places.
    static void exchange(Vector& a, Vector& b, const Vector& mask) {
        for (u32 l = 0; l < kKeySortLanes; ++l) {
            const u32 flip = (a.mLane[l] ^ b.mLane[l]) & mask.mLane[l];
            a.mLane[l] ^= flip;
            b.mLane[l] ^= flip;
        }
    }
    static bool any(const Vector& mask) { return (mask.mLane[0] | mask.mLane[1] | mask.mLane[2] | mask.mLane[3]) != 0; }
    static Vector rotate(const Vector& v) { return Vector{{v.mLane[1], v.mLane[2], v.mLane[3], v.mLane[0]}}; }
    static Vector rotateBack(const Vector& v) { return Vector{{v.mLane[3], v.mLane[0], v.mLane[1], v.mLane[2]}}; }
};

// The same lanes as four-lane integer vectors of the compiler.
struct KeySortVectorLanes {
    using Vector = u32 __attribute__((vector_size(16)));
    using SignedVector = s32 __attribute__((vector_size(16)));
    static Vector load(const u32* at) {
        Vector v;
        __builtin_memcpy(&v, at, sizeof(v));
        return v;
    }
    static void store(u32* at, const Vector& v) { __builtin_memcpy(at, &v, sizeof(v)); }
    static Vector greaterMask(const Vector& x, const Vector& y, u32 laneCount) {
        const Vector signedGreater = reinterpret_cast<Vector>(reinterpret_cast<SignedVector>(x) > reinterpret_cast<SignedVector>(y));
        const Vector signsDiffer = reinterpret_cast<Vector>(reinterpret_cast<SignedVector>(x ^ y) >> 31);
        const Vector lanes = laneCount == kKeySortLanes ? Vector{~0u, ~0u, ~0u, ~0u} : Vector{~0u, ~0u, ~0u, 0u};
        return (signedGreater ^ signsDiffer) & lanes;
    }
    static void exchange(Vector& a, Vector& b, const Vector& mask) {
        const Vector flip = (a ^ b) & mask;
        a ^= flip;
        b ^= flip;
    }
    static bool any(const Vector& mask) { return (mask[0] | mask[1] | mask[2] | mask[3]) != 0; }
    static Vector rotate(const Vector& v) { return __builtin_shufflevector(v, v, 1, 2, 3, 0); }
    static Vector rotateBack(const Vector& v) { return __builtin_shufflevector(v, v, 3, 0, 1, 2); }
};

// Vector i against vector j lane by lane, the smaller key (with its payload)
// to vector i; when wrapped, vector j is taken one lane on (the next column
// of the sequence) and lane 3 stays out. True when any lane moved.
template <class Lanes>
bool compareExchangeKeyPair(u32* keys, u32* payloads, u32 i, u32 j, bool wrapped) {
    using Vector = typename Lanes::Vector;
    Vector lowKey = Lanes::load(keys + i * kKeySortLanes);
    Vector lowPay = Lanes::load(payloads + i * kKeySortLanes);
    Vector highKey = Lanes::load(keys + j * kKeySortLanes);
    Vector highPay = Lanes::load(payloads + j * kKeySortLanes);
    if (wrapped) {
        highKey = Lanes::rotate(highKey);
        highPay = Lanes::rotate(highPay);
    }
    const Vector mask = Lanes::greaterMask(lowKey, highKey, wrapped ? 3 : 4);
    Lanes::exchange(lowKey, highKey, mask);
    Lanes::exchange(lowPay, highPay, mask);
    if (wrapped) {
        highKey = Lanes::rotateBack(highKey);
        highPay = Lanes::rotateBack(highPay);
    }
    Lanes::store(keys + i * kKeySortLanes, lowKey);
    Lanes::store(payloads + i * kKeySortLanes, lowPay);
    Lanes::store(keys + j * kKeySortLanes, highKey);
    Lanes::store(payloads + j * kKeySortLanes, highPay);
    return Lanes::any(mask);
}

void transposeKeyBlock(u32* block) {
    for (u32 r = 0; r < kKeySortLanes; ++r) {
        for (u32 c = r + 1; c < kKeySortLanes; ++c) {
            std::swap(block[r * kKeySortLanes + c], block[c * kKeySortLanes + r]);
        }
    }
}

u32 keySortGap(u32 gap) { return static_cast<u32>(static_cast<float>(gap) * kKeySortShrink); }

template <class Lanes>
void sortKeyBlocksOver(u32* keys, u32* payloads, u32 count) {
    static constexpr u32 kBlockExchanges[5][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
    const u32 vectorNum = count / kKeySortLanes;
    for (u32 first = 0; first + kKeySortLanes <= vectorNum; first += kKeySortLanes) {
        for (const auto& exchange : kBlockExchanges) {
            compareExchangeKeyPair<Lanes>(keys, payloads, first + exchange[0], first + exchange[1], false);
        }
        transposeKeyBlock(keys + first * kKeySortLanes);
        transposeKeyBlock(payloads + first * kKeySortLanes);
    }
}

template <class Lanes>
void combSortKeysOver(u32* keys, u32* payloads, u32 count) {
    const u32 vectorNum = count / kKeySortLanes;
    // One vector would be compared with itself, and its second store would
    // overwrite the first.
    if (vectorNum < 2) return;
    for (u32 gap = keySortGap(vectorNum); gap > 1; gap = keySortGap(gap)) {
        for (u32 j = 0; j + gap < vectorNum; ++j) compareExchangeKeyPair<Lanes>(keys, payloads, j, j + gap, false);
        for (u32 i = vectorNum - gap; i < vectorNum; ++i) {
            compareExchangeKeyPair<Lanes>(keys, payloads, i, i + gap - vectorNum, true);
        }
    }
    bool moved = true;
    while (moved) {
        moved = false;
        for (u32 i = 0; i + 1 < vectorNum; ++i) moved |= compareExchangeKeyPair<Lanes>(keys, payloads, i, i + 1, false);
        moved |= compareExchangeKeyPair<Lanes>(keys, payloads, vectorNum - 1, 0, true);
    }
}

template <class Lanes>
bool sortKeysOver(u32* keys, u32* payloads, u32* sortedKeys, u32 count) {
    if (count % KEY_SORT_MULTIPLE != 0) return false;
    if (count == 0) return true;
    sortKeyBlocksOver<Lanes>(keys, payloads, count);
    combSortKeysOver<Lanes>(keys, payloads, count);
    unpackSortedKeys(keys, payloads, sortedKeys, count);
    return true;
}

}  // namespace

void sortKeyBlocks(u32* keys, u32* payloads, u32 count) { sortKeyBlocksOver<KeySortVectorLanes>(keys, payloads, count); }

void combSortKeys(u32* keys, u32* payloads, u32 count) { combSortKeysOver<KeySortVectorLanes>(keys, payloads, count); }

void unpackSortedKeys(u32* keys, u32* payloads, u32* sortedKeys, u32 count) {
    const u32 vectorNum = count / kKeySortLanes;
    // Keys first, so the first array is free to take the payloads.
    for (u32 q = 0; q < count; ++q) {
        const u32 column = q / vectorNum;
        const u32 row = q % vectorNum;
        // The next four vectors of the column walk, ahead of their reads.
        if (column == 0 && row + kKeySortLanes < vectorNum) __builtin_prefetch(keys + (row + kKeySortLanes) * kKeySortLanes);
        sortedKeys[q] = keys[row * kKeySortLanes + column];
    }
    for (u32 q = 0; q < count; ++q) keys[q] = payloads[(q % vectorNum) * kKeySortLanes + q / vectorNum];
}

bool sortKeys(u32* keys, u32* payloads, u32* sortedKeys, u32 count) {
    return sortKeysOver<KeySortVectorLanes>(keys, payloads, sortedKeys, count);
}

bool sortKeysPortable(u32* keys, u32* payloads, u32* sortedKeys, u32 count) {
    return sortKeysOver<KeySortPlainLanes>(keys, payloads, sortedKeys, count);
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
