#include "core/object/bitset_prop.h"

#include "core/object/KxDefineClass.h"
#include "core/object/KxEmptyFunctions.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_TEMPLATE(bitset_prop<32>, "bitset_prop<32>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(bitset_prop<64>, "bitset_prop<64>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(bitset_prop<128>, "bitset_prop<128>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(bitset_prop<256>, "bitset_prop<256>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(bitset_prop<512>, "bitset_prop<512>", KxObject, 0);

template <u32 N>
void bitset_prop<N>::buildPropertyList(KxPropertyList& list) {
    KxProperty bits = KxProperty::arrayAccessor<&bitset_prop::getBit, &bitset_prop::setBit, &bitset_prop::getBitCount>(
        this, "Bit", KX_PROP_TYPE_BOOL);
    // The count is fixed: requests to change it are ignored.
    bits.mResize = kxDoNothing;
    list.add(bits);
}

template <u32 N>
bool bitset_prop<N>::getBit(u32 index) const {
    if constexpr (WORD_COUNT == 1) {
        index &= N - 1;
    } else if (index >= N) {
        return false;
    }
    return ((mBits[index / WORD_BITS] >> (index % WORD_BITS)) & 1) != 0;
}

template <u32 N>
void bitset_prop<N>::setBit(bool value, u32 index) {
    // Readers of files and documents may ask for elements past the count.
    if (index >= N) {
        return;
    }
    const Word mask = Word{1} << (index % WORD_BITS);
    Word& word = mBits[index / WORD_BITS];
    word = value ? (word | mask) : (word & ~mask);
}

template class bitset_prop<32>;
template class bitset_prop<64>;
template class bitset_prop<128>;
template class bitset_prop<256>;
template class bitset_prop<512>;
