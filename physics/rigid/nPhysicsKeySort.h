#pragma once
// The pair sort's key sort: 32-bit keys with 32-bit payloads, ordered as
// unsigned integers, on four-lane integer vectors with branch-free
// compare-exchanges. Slices are filled up to a multiple of 32 with
// KEY_SORT_PAD, which sorts last. The same steps over plain lanes are the
// portable form, which gives the same results.
#include "platform/types.h"

namespace nPhysics {

inline constexpr u32 KEY_SORT_PAD = 0xFFFFFFFF;
inline constexpr u32 KEY_SORT_MULTIPLE = 32;

// Afterwards sortedKeys holds the keys ascending and keys holds the payloads
// in the same order; payloads is work space. A count that is not a multiple
// of 32 is refused with false and nothing is touched.
bool sortKeys(u32* keys, u32* payloads, u32* sortedKeys, u32 count);
bool sortKeysPortable(u32* keys, u32* payloads, u32* sortedKeys, u32 count);

// The three steps of sortKeys, on count / 4 vectors in column order (the
// sequence is lane 0 of every vector in turn, then lane 1, and so on).
void sortKeyBlocks(u32* keys, u32* payloads, u32 count);
void combSortKeys(u32* keys, u32* payloads, u32 count);
void unpackSortedKeys(u32* keys, u32* payloads, u32* sortedKeys, u32 count);

// The first / last count elements of the merge of two ascending runs of count
// elements each. Run together they give the whole merge, equal keys A before B.
void mergeFront(const u32* keysA, const u32* payA, const u32* keysB, const u32* payB, u32* outKeys,
                u32* outPay, u32 count);
void mergeBack(const u32* keysA, const u32* payA, const u32* keysB, const u32* payB, u32* outKeys,
               u32* outPay, u32 count);

}  // namespace nPhysics
