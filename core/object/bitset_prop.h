#pragma once
// bitset_prop<N>: N flag bits as an object, so that a bit set can stand
// wherever the property system, the serialisers or a tool expect an object.
// The bits are one indexed "bool" property, "Bit", of fixed count N. Created
// by name or id through the class records, for N = 32, 64, 128, 256 and 512.
#include <type_traits>

#include "core/object/KxObject.h"
#include "platform/types.h"

template <u32 N>
class bitset_prop : public KxObject {
    KX_DECLARE_CLASS(bitset_prop)

public:
    static_assert(N == 32 || N == 64 || N == 128 || N == 256 || N == 512);
    static constexpr u32 BIT_COUNT = N;

    // Bit i of word i / 32 (for N = 64, bit i of the one u64).
    using Word = std::conditional_t<N == 64, u64, u32>;
    static constexpr u32 WORD_BITS = sizeof(Word) * 8;
    static constexpr u32 WORD_COUNT = N / WORD_BITS;

    bitset_prop() = default;

    void buildPropertyList(KxPropertyList& list) override;

    // For N = 32 and 64 the index is taken modulo N; past N bits otherwise read false.
    bool getBit(u32 index) const;
    // Sets or clears one bit; an index at or past N changes nothing.
    void setBit(bool value, u32 index);
    u32 getBitCount() const { return N; }

    const Word* getWords() const { return mBits; }

private:
    Word mBits[WORD_COUNT] = {};
};

template <> KxDTI bitset_prop<32>::DTI;
template <> KxDTI bitset_prop<64>::DTI;
template <> KxDTI bitset_prop<128>::DTI;
template <> KxDTI bitset_prop<256>::DTI;
template <> KxDTI bitset_prop<512>::DTI;

extern template class bitset_prop<32>;
extern template class bitset_prop<64>;
extern template class bitset_prop<128>;
extern template class bitset_prop<256>;
extern template class bitset_prop<512>;
