#include <gtest/gtest.h>

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/object/bitset_prop.h"
#include "core/object/builtin_object.h"

namespace {

// A holder created by its name, as the serialisers and tools create them.
template <class T>
T* createByName(const char* name) {
    KxDTI* record = KxObject::DTI.findInChildren(name);
    if (record == nullptr) {
        ADD_FAILURE() << name << " has no record";
        return nullptr;
    }
    EXPECT_EQ(&T::DTI, record);
    EXPECT_EQ(&KxObject::DTI, record->getParent());
    EXPECT_FALSE(record->isAbstract());
    return static_cast<T*>(record->newInstance());
}

template <u32 N>
void checkBitProperty(const char* name) {
    SCOPED_TRACE(name);
    bitset_prop<N>* bits = createByName<bitset_prop<N>>(name);
    ASSERT_NE(nullptr, bits);
    KxPropertyList list;
    bits->buildPropertyList(list);
    ASSERT_EQ(1u, list.count());
    KxProperty* bit = list.find(KX_PROP_TYPE_BOOL, "Bit");
    ASSERT_NE(nullptr, bit);
    EXPECT_EQ(KX_PROP_TYPE_BOOL | KX_PROP_ACCESSOR | KX_PROP_ARRAY, bit->mAttr);
    EXPECT_EQ(0u, bit->mIndex);
    EXPECT_EQ(N, bit->getArrayCount());
    bit->setArrayCount(N / 2);
    EXPECT_EQ(N, bit->getArrayCount());

    for (u32 i = 0; i < N; ++i) {
        bit->mIndex = i;
        EXPECT_EQ(0, bit->getU8()) << i;
    }
    // Past the count nothing is written, whatever the index.
    for (u32 index : {N, N + 1, 2 * N, 0xFFFFFFFFu}) {
        bit->mIndex = index;
        bit->setU8(1);
    }
    for (u32 i = 0; i < bitset_prop<N>::WORD_COUNT; ++i) {
        EXPECT_EQ(0u, bits->getWords()[i]) << i;
    }

    bit->mIndex = N - 1;
    bit->setU8(1);
    EXPECT_EQ(1, bit->getU8());
    using Word = typename bitset_prop<N>::Word;
    EXPECT_EQ(Word{1} << (bitset_prop<N>::WORD_BITS - 1), bits->getWords()[bitset_prop<N>::WORD_COUNT - 1]);
    for (u32 i = 0; i + 1 < bitset_prop<N>::WORD_COUNT; ++i) {
        EXPECT_EQ(0u, bits->getWords()[i]) << i;
    }
    // Only the low byte of the value decides.
    bit->setU32(0x100);
    EXPECT_EQ(0, bit->getU8());
    delete bits;
}

TEST(bitset_prop, EveryWidthHasOneFixedBitProperty) {
    checkBitProperty<32>("bitset_prop<32>");
    checkBitProperty<64>("bitset_prop<64>");
    checkBitProperty<128>("bitset_prop<128>");
    checkBitProperty<256>("bitset_prop<256>");
    checkBitProperty<512>("bitset_prop<512>");
}

TEST(bitset_prop, StorageIsWordsOfThirtyTwoBitsButOneWordForSixtyFour) {
    static_assert(sizeof(bitset_prop<32>) == 16 && sizeof(bitset_prop<64>) == 16);
    static_assert(sizeof(bitset_prop<128>) == 24 && sizeof(bitset_prop<256>) == 40);
    static_assert(sizeof(bitset_prop<512>) == 72);
    bitset_prop<256> bits;
    bits.setBit(true, 33);
    bits.setBit(true, 200);
    EXPECT_EQ(0x2u, bits.getWords()[1]);
    EXPECT_EQ(0x100u, bits.getWords()[6]);
    EXPECT_FALSE(bits.getBit(300));
    bits.setBit(false, 33);
    EXPECT_EQ(0u, bits.getWords()[1]);

    bitset_prop<64> wide;
    wide.setBit(true, 63);
    EXPECT_EQ(u64{1} << 63, wide.getWords()[0]);
    // The two single-word widths read the index modulo their width.
    EXPECT_TRUE(wide.getBit(127));
    bitset_prop<32> narrow;
    narrow.setBit(true, 1);
    EXPECT_TRUE(narrow.getBit(33));
}

template <class T>
void checkValueProperty(const char* name, u16 type) {
    SCOPED_TRACE(name);
    builtin_object<T>* holder = createByName<builtin_object<T>>(name);
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(T{0}, holder->mValue);
    KxPropertyList list;
    holder->buildPropertyList(list);
    ASSERT_EQ(1u, list.count());
    KxProperty* value = list.first();
    EXPECT_STREQ("mValue", value->mName);
    EXPECT_EQ(type, value->mAttr);
    EXPECT_EQ(&holder->mValue, value->mTarget);
    EXPECT_EQ(0u, value->mCount);
    value->setFromInteger(200);
    EXPECT_EQ(T{200}, holder->mValue);
    delete holder;
}

TEST(builtin_object, EachTypeIsOneFieldProperty) {
    checkValueProperty<u8>("builtin_object<u8>", KX_PROP_TYPE_U8);
    checkValueProperty<u16>("builtin_object<u16>", KX_PROP_TYPE_U16);
    checkValueProperty<u32>("builtin_object<u32>", KX_PROP_TYPE_U32);
    checkValueProperty<f32>("builtin_object<f32>", KX_PROP_TYPE_F32);
}

// An object with the properties that the shortcuts reach in the game.
class cShortcutOwner : public KxObject {
    KX_DECLARE_CLASS(cShortcutOwner)

public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::fieldArray(this, "mColor", KX_PROP_TYPE_VECTOR4, mColor, 2));
        list.add(KxProperty::field(this, "mGlow", KX_PROP_TYPE_VECTOR4, &mGlow));
        list.add(KxProperty::field(this, "mDrawPass", KX_PROP_TYPE_U32, &mOldDrawPass));
        list.add(KxProperty::field(this, "mDrawPass", KX_PROP_TYPE_U32, &mDrawPass));
        list.add(KxProperty::field(this, "mTint", KX_PROP_TYPE_U32, &mTint));
        list.add(KxProperty::field(this, "mDrawPriority", KX_PROP_TYPE_S32, &mDrawPriority));
    }

    KxVector4 mColor[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    KxVector4 mGlow = {9, 9, 9, 9};
    KxVector4 mAfterGlow = {10, 10, 10, 10};
    u32 mOldDrawPass = 0;
    u32 mDrawPass = 0;
    u32 mTint = 0xFFFFFFFF;
    s32 mDrawPriority = 0;
};

}  // namespace

KX_DEFINE_CLASS(cShortcutOwner, KxObject, 0);

namespace {

void expectVector(const KxVector4& expected, const KxVector4& actual) {
    EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof(KxVector4)))
        << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

TEST(KxObjectShortcuts, ReadAVectorByNameAndType) {
    cShortcutOwner owner;
    expectVector({5, 6, 7, 8}, owner.getPropertyVector4("mColor", 1));
    expectVector({1, 2, 3, 4}, owner.getPropertyVector4("mColor", 0));
    expectVector({}, owner.getPropertyVector4("mColor", 2));
    expectVector({9, 9, 9, 9}, owner.getPropertyVector4("mGlow", 0));
    expectVector({}, owner.getPropertyVector4("mGlow", 1));  // a single value has no element 1
    expectVector({}, owner.getPropertyVector4("mColour", 0));
    expectVector({}, owner.getPropertyVector4("mTint", 0));
    KxObject plain;
    expectVector({}, plain.getPropertyVector4("mColor", 0));
}

TEST(KxObjectShortcuts, WriteAnUnsignedByNameAndType) {
    cShortcutOwner owner;
    owner.setPropertyU32("mDrawPass", 7, 0);
    EXPECT_EQ(7u, owner.mDrawPass);
    EXPECT_EQ(0u, owner.mOldDrawPass);

    const cShortcutOwner before;
    cShortcutOwner untouched;
    untouched.setPropertyU32("mDrawPriority", 9, 0);  // an "s32", not a "u32"
    untouched.setPropertyU32("mColor", 9, 0);
    untouched.setPropertyU32("mMissing", 9, 0);
    untouched.setPropertyU32("mTint", 9, 1);  // a single value has no element 1
    EXPECT_EQ(0, std::memcmp(&before.mColor, &untouched.mColor, sizeof(before.mColor)));
    EXPECT_EQ(before.mDrawPass, untouched.mDrawPass);
    EXPECT_EQ(before.mTint, untouched.mTint);
    EXPECT_EQ(before.mDrawPriority, untouched.mDrawPriority);
}

}  // namespace
