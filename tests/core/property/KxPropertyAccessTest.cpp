#include <gtest/gtest.h>

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/math/KxVector.h"

namespace {

// Two vectors, a radius and 12 bytes that no capsule access may touch.
struct cCapsuleValue {
    KxVector3 p0;
    KxVector3 p1;
    f32 r = 0.0f;
    u8 unused[12] = {};
};
static_assert(sizeof(cCapsuleValue) == 48);

constexpr u8 GARBAGE = 0xA5;

f32 garbageFloat() {
    f32 value;
    std::memset(&value, GARBAGE, sizeof(value));
    return value;
}

u32 bitsOf(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// An owner reached through member functions; remembers what its setters got.
struct cAccessOwner {
    KxVector3 getPosition() const { return mPosition; }
    void setPosition(const KxVector3& position) { mPosition = position; }
    cCapsuleValue getCapsule() const { return mCapsule; }
    void setCapsule(const cCapsuleValue& capsule) { mCapsule = capsule; }
    f32 getWeight(u32 index) const { return mWeights[index]; }
    void setWeight(f32 weight, u32 index) { mWeights[index] = weight; }
    u32 getWeightCount() const { return mWeightCount; }
    void resizeWeights(u32 count) { mWeightCount = count; }
    u16 getCode() const { return mCode; }
    void fire() { ++mFired; }
    void fire32(u32 argument) { mArgument = argument; }
    void fire64(u64 argument) { mArgument = argument; }

    KxVector3 mPosition;
    cCapsuleValue mCapsule;
    f32 mWeights[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    u32 mWeightCount = 4;
    u16 mCode = 0x1234;
    u32 mFired = 0;
    u64 mArgument = 0;
};

}  // namespace

TEST(KxPropertyAccess, ScalarFieldsUseTheIndexWithOrWithoutTheArrayFlag) {
    u16 values[3] = {10, 20, 30};
    KxProperty single = KxProperty::field(nullptr, "v", KX_PROP_TYPE_U16, values);
    single.mIndex = 2;
    EXPECT_EQ(single.getU16(), 30);
    single.setU16(33);
    EXPECT_EQ(values[2], 33);

    KxProperty array = KxProperty::fieldArray(nullptr, "v", KX_PROP_TYPE_U16, values, 3);
    array.mIndex = 1;
    EXPECT_EQ(array.getU16(), 20);
    array.setU16(22);
    EXPECT_EQ(values[1], 22);
}

TEST(KxPropertyAccess, NothingOutsideAFieldIsReachedOrWritten) {
    u32 values[3] = {1, 2, 3};
    KxProperty array = KxProperty::fieldArray(nullptr, "v", KX_PROP_TYPE_U32, values, 2);
    array.mIndex = 2;  // past the registered count
    EXPECT_EQ(array.getU32(), 0u);
    array.setU32(99);
    EXPECT_EQ(values[2], 3u);

    KxProperty nowhere = KxProperty::field(nullptr, "v", KX_PROP_TYPE_U64, nullptr);
    EXPECT_EQ(nowhere.getU64(), 0u);
    nowhere.setU64(5);  // no crash
    EXPECT_EQ(nowhere.getObject(), nullptr);
}

TEST(KxPropertyAccess, Vector3FieldsReadAndWriteZeroAsTheFourthWord) {
    KxVector3 field{1.0f, 2.0f, 3.0f, garbageFloat()};
    KxProperty property = KxProperty::field(nullptr, "p", KX_PROP_TYPE_VECTOR3, &field);
    KxVector3 read{9.0f, 9.0f, 9.0f, 9.0f};
    property.getVector3(read);
    EXPECT_EQ(read.x, 1.0f);
    EXPECT_EQ(read.z, 3.0f);
    EXPECT_EQ(bitsOf(read.w), 0u);

    property.setVector3(KxVector3{4.0f, 5.0f, 6.0f, 7.0f});
    EXPECT_EQ(field.y, 5.0f);
    EXPECT_EQ(bitsOf(field.w), 0u);
}

// Runs of elements stored at once keep every rule of storing them one by one:
// the layout's members (a vector's fourth word cleared), the field's bounds
// counted from the current element, and nothing at all when the run does
// not fit or there is no field.
TEST(KxPropertyAccess, FieldRunsStoreAsElementByElement) {
    const KxVector3 images[3] = {{1.0f, 2.0f, 3.0f, 7.0f}, {4.0f, 5.0f, 6.0f, 7.0f}, {7.0f, 8.0f, 9.0f, 7.0f}};
    KxVector3 vectors[3] = {};
    KxProperty vectorRun = KxProperty::fieldArray(nullptr, "v", KX_PROP_TYPE_VECTOR3, vectors, 3);
    vectorRun.mIndex = 1;
    EXPECT_TRUE(vectorRun.writeFieldElements(KxProperty::KX_LAYOUT_VECTOR3, images, 2));
    EXPECT_EQ(vectors[0].x, 0.0f);
    EXPECT_EQ(vectors[1].x, 1.0f);
    EXPECT_EQ(vectors[2].z, 6.0f);
    EXPECT_EQ(bitsOf(vectors[2].w), 0u);
    EXPECT_FALSE(vectorRun.writeFieldElements(KxProperty::KX_LAYOUT_VECTOR3, images, 3));  // 1 + 3 > 3
    EXPECT_EQ(vectors[1].x, 1.0f);

    struct Case {
        u32 index, count;
        bool stored;
    };
    for (const Case c : {Case{0, 4, true}, Case{2, 2, true}, Case{3, 2, false}, Case{4, 1, false}, Case{0, 5, false}}) {
        s32 values[4] = {-1, -1, -1, -1};
        const s32 source[5] = {10, 11, 12, 13, 14};
        KxProperty run = KxProperty::fieldArray(nullptr, "s", KX_PROP_TYPE_S32, values, 4);
        run.mIndex = c.index;
        EXPECT_EQ(run.writeFieldElements(KxProperty::KX_LAYOUT_BYTES4, source, c.count), c.stored) << c.index;
        for (u32 i = 0; i < 4; ++i) {
            const bool written = c.stored && i >= c.index && i < c.index + c.count;
            EXPECT_EQ(values[i], written ? source[i - c.index] : -1) << c.index << " " << i;
        }
    }

    u32 single = 0;
    const u32 two[2] = {5, 6};
    KxProperty scalar = KxProperty::field(nullptr, "u", KX_PROP_TYPE_U32, &single);
    EXPECT_FALSE(scalar.writeFieldElements(KxProperty::KX_LAYOUT_BYTES4, two, 2));
    EXPECT_TRUE(scalar.writeFieldElements(KxProperty::KX_LAYOUT_BYTES4, two, 1));
    EXPECT_EQ(single, 5u);
    cAccessOwner owner;
    KxProperty accessor = KxProperty::accessor<&cAccessOwner::getPosition, &cAccessOwner::setPosition>(
        &owner, "Position", KX_PROP_TYPE_VECTOR3);
    EXPECT_FALSE(accessor.writeFieldElements(KxProperty::KX_LAYOUT_VECTOR3, images, 1));
}

TEST(KxPropertyAccess, Vector3SettersGetTheirInputUnchanged) {
    cAccessOwner owner;
    owner.mPosition = {1.0f, 2.0f, 3.0f, 8.0f};
    KxProperty property = KxProperty::accessor<&cAccessOwner::getPosition, &cAccessOwner::setPosition>(
        &owner, "Position", KX_PROP_TYPE_VECTOR3);
    KxVector3 read;
    property.getVector3(read);
    EXPECT_EQ(read.y, 2.0f);
    EXPECT_EQ(read.w, 0.0f);  // what a getter delivers is cleaned

    property.setVector3(KxVector3{4.0f, 5.0f, 6.0f, 7.0f});
    EXPECT_EQ(owner.mPosition.w, 7.0f);
}

TEST(KxPropertyAccess, CapsulesLeaveTheirLastTwelveBytesAlone) {
    cCapsuleValue field;
    field.p0 = {1.0f, 2.0f, 3.0f, garbageFloat()};
    field.p1 = {4.0f, 5.0f, 6.0f, garbageFloat()};
    field.r = 0.5f;
    std::memset(field.unused, GARBAGE, sizeof(field.unused));
    KxProperty property = KxProperty::field(nullptr, "c", KX_PROP_TYPE_CAPSULE, &field);

    cCapsuleValue read;
    std::memset(read.unused, 0x11, sizeof(read.unused));
    property.getCapsule(read);
    EXPECT_EQ(read.p1.z, 6.0f);
    EXPECT_EQ(read.p0.w, 0.0f);
    EXPECT_EQ(read.p1.w, 0.0f);
    EXPECT_EQ(read.r, 0.5f);
    EXPECT_EQ(read.unused[11], 0x11);

    cCapsuleValue written;
    written.p0 = {7.0f, 7.0f, 7.0f, 7.0f};
    written.r = 2.0f;
    std::memset(written.unused, 0x22, sizeof(written.unused));
    property.setCapsule(written);
    EXPECT_EQ(field.p0.x, 7.0f);
    EXPECT_EQ(bitsOf(field.p0.w), 0u);
    EXPECT_EQ(field.r, 2.0f);
    EXPECT_EQ(field.unused[0], GARBAGE);

    cAccessOwner owner;
    KxProperty accessor = KxProperty::accessor<&cAccessOwner::getCapsule, &cAccessOwner::setCapsule>(
        &owner, "Capsule", KX_PROP_TYPE_CAPSULE);
    accessor.setCapsule(written);
    EXPECT_EQ(owner.mCapsule.p0.w, 7.0f);
    EXPECT_EQ(owner.mCapsule.unused[0], 0x22);  // the setter sees the whole input
}

TEST(KxPropertyAccess, Rect3dCollisionCopiesItsMembersAndSkipsItsGap) {
    u8 field[160];
    std::memset(field, GARBAGE, sizeof(field));
    KxProperty property = KxProperty::field(nullptr, "r", KX_PROP_TYPE_RECT3D_COLLISION, field);
    u8 value[160];
    std::memset(value, 0x01, sizeof(value));
    property.setRect3dCollision(value);
    for (u32 vector : {0u, 16u, 32u, 48u, 80u, 96u, 128u, 144u}) {
        EXPECT_EQ(field[vector + 11], 0x01) << vector;
        EXPECT_EQ(field[vector + 12], 0) << vector;  // fourth word
    }
    EXPECT_EQ(field[76], 0x01);   // the plane is copied as it is
    EXPECT_EQ(field[119], 0x01);  // the two lengths
    EXPECT_EQ(field[120], GARBAGE);
    EXPECT_EQ(field[127], GARBAGE);
}

TEST(KxPropertyAccess, IndexedAccessorsAndTheF32CountGuard) {
    cAccessOwner owner;
    KxProperty weights =
        KxProperty::arrayAccessor<&cAccessOwner::getWeight, &cAccessOwner::setWeight, &cAccessOwner::getWeightCount,
                                  &cAccessOwner::resizeWeights>(&owner, "Weights", KX_PROP_TYPE_F32);
    weights.mIndex = 1;
    EXPECT_EQ(weights.getF32(), 2.0f);
    weights.setF32(2.5f);
    EXPECT_EQ(owner.mWeights[1], 2.5f);

    owner.mWeightCount = 0;
    EXPECT_EQ(weights.getF32(), 0.0f);
    EXPECT_EQ(weights.getF32Direct(), 2.5f);

    // Without a count getter the guard reads 0 as well.
    KxProperty uncounted = KxProperty::accessor<&cAccessOwner::getWeight>(&owner, "Weight", KX_PROP_TYPE_F32);
    uncounted.mIndex = 3;
    EXPECT_EQ(uncounted.getF32(), 0.0f);
    EXPECT_EQ(uncounted.getF32Direct(), 4.0f);
}

TEST(KxPropertyAccess, AccessorsWithoutTheFunctionsNeededAreLeftAlone) {
    cAccessOwner owner;
    KxProperty readOnly = KxProperty::accessor<&cAccessOwner::getCode>(&owner, "Code", KX_PROP_TYPE_U16);
    readOnly.setU16(1);
    EXPECT_EQ(owner.mCode, 0x1234);
    readOnly.setArrayCount(3);  // no resize function
    EXPECT_EQ(readOnly.getArrayCount(), 0u);

    KxProperty noGetter = readOnly;
    noGetter.mGetter = nullptr;
    EXPECT_EQ(noGetter.getU16(), 0);
}

TEST(KxPropertyAccess, ArrayCounts) {
    u32 values[8] = {};
    KxProperty array = KxProperty::fieldArray(nullptr, "v", KX_PROP_TYPE_U32, values, 8);
    EXPECT_EQ(array.getArrayCount(), 8u);
    array.setArrayCount(3);
    EXPECT_EQ(array.getArrayCount(), 3u);
    array.setArrayCount(10);  // never beyond the registered length
    EXPECT_EQ(array.getArrayCount(), 3u);
    array.setArrayCount(8);  // nor back up past the current one
    EXPECT_EQ(array.getArrayCount(), 3u);

    cAccessOwner owner;
    KxProperty weights =
        KxProperty::arrayAccessor<&cAccessOwner::getWeight, &cAccessOwner::setWeight, &cAccessOwner::getWeightCount,
                                  &cAccessOwner::resizeWeights>(&owner, "Weights", KX_PROP_TYPE_F32);
    weights.setArrayCount(2);
    EXPECT_EQ(owner.mWeightCount, 2u);
    EXPECT_EQ(weights.getArrayCount(), 2u);

    KxProperty event = KxProperty::event<&cAccessOwner::fire32>(&owner, "Fire", 7);
    event.setArrayCount(40);  // the event argument is set as given
    EXPECT_EQ(event.getArrayCount(), 40u);
}

TEST(KxPropertyAccess, EventsPassTheirArgument) {
    cAccessOwner owner;
    const u64 wide = (u64{1} << 40) | 9;
    const KxProperty plain = KxProperty::event<&cAccessOwner::fire>(&owner, "Fire");
    const KxProperty narrow = KxProperty::event<&cAccessOwner::fire32>(&owner, "Fire32", 7);
    KxProperty low = KxProperty::event<&cAccessOwner::fire64>(&owner, "Fire64", wide);

    plain.fireEvent();
    EXPECT_EQ(owner.mFired, 1u);
    narrow.fireEvent();
    EXPECT_EQ(owner.mArgument, 7u);
    low.fireEvent();
    EXPECT_EQ(owner.mArgument, wide);

    // An "event32" passes only the low half of the word.
    low.setType(KX_PROP_TYPE_EVENT32);
    low.fireEvent();
    EXPECT_EQ(owner.mArgument, 9u);

    // Other types call nothing, whatever the descriptor holds.
    KxProperty notAnEvent = plain;
    notAnEvent.setType(KX_PROP_TYPE_U32);
    notAnEvent.fireEvent();
    EXPECT_EQ(owner.mFired, 1u);
}

namespace {

class cAccessPart : public KxObject {
    KX_DECLARE_CLASS(cAccessPart)

public:
    u32 mValue = 0;
    u32 mPad[3] = {};
};

struct cAccessHolder {
    KxObject* getChild() const { return mpChild; }
    void setChild(KxObject* child) { mpChild = child; }
    KxObject* getChildAt(u32 index) const { return mpChildren[index]; }
    u32 getChildCount() const { return mChildCount; }

    KxObject* mpChild = nullptr;
    KxObject* mpChildren[2] = {};
    u32 mChildCount = 0;
    cAccessPart mParts[3];
};

}  // namespace

KX_DEFINE_CLASS(cAccessPart, KxObject, 0);

TEST(KxPropertyAccess, ObjectsOfEveryForm) {
    cAccessHolder holder;
    KxProperty embedded = KxProperty::field(&holder, "mParts", KX_PROP_TYPE_CLASS, &holder.mParts[0]);
    EXPECT_EQ(embedded.getObject(), &holder.mParts[0]);

    KxProperty parts = KxProperty::fieldArray(&holder, "mParts", KX_PROP_TYPE_CLASS, holder.mParts, 3);
    parts.mIndex = 2;
    EXPECT_EQ(parts.getObject(), &holder.mParts[2]);  // at the stride of the class's instance size
    parts.mIndex = 3;
    EXPECT_EQ(parts.getObject(), nullptr);
    parts.setArrayCount(0);
    parts.mIndex = 0;
    EXPECT_EQ(parts.getObject(), nullptr);

    // Writers never put a pointer over an embedded object.
    embedded.setU64(0x1234);
    EXPECT_EQ(holder.mParts[0].getDTI(), &cAccessPart::DTI);

    holder.mpChildren[1] = &holder.mParts[1];
    KxProperty refs = KxProperty::fieldArray(&holder, "mpChildren", KX_PROP_TYPE_CLASSREF, holder.mpChildren, 2);
    refs.mIndex = 1;
    EXPECT_EQ(refs.getObject(), &holder.mParts[1]);
    refs.setU64(0);
    EXPECT_EQ(holder.mpChildren[1], nullptr);

    KxProperty child = KxProperty::accessor<&cAccessHolder::getChild, &cAccessHolder::setChild>(
        &holder, "Child", KX_PROP_TYPE_CLASS);
    child.setU64(reinterpret_cast<u64>(static_cast<KxObject*>(&holder.mParts[2])));
    EXPECT_EQ(child.getObject(), &holder.mParts[2]);

    holder.mpChildren[0] = &holder.mParts[0];
    KxProperty indexed = KxProperty::arrayAccessor<&cAccessHolder::getChildAt, nullptr, &cAccessHolder::getChildCount>(
        &holder, "Children", KX_PROP_TYPE_CLASSREF);
    EXPECT_EQ(indexed.getObject(), nullptr);  // count 0
    holder.mChildCount = 2;
    EXPECT_EQ(indexed.getObject(), &holder.mParts[0]);
}

TEST(KxPropertyAccess, PropertyListsReplaceInPlaceOrAppend) {
    u32 values[6] = {};
    KxPropertyList list;
    const char* names[5] = {"a", "b", "c", "d", "e"};
    for (u32 i = 0; i < 5; ++i) {
        list.add(KxProperty::field(nullptr, names[i], KX_PROP_TYPE_U32, &values[i]));
    }
    KxProperty property = KxProperty::field(nullptr, "list", KX_PROP_TYPE_PROPERTYLIST, &list);
    const KxProperty replacement = KxProperty::field(nullptr, "z", KX_PROP_TYPE_F32, &values[5]);

    property.mIndex = 2;
    property.setProperty(replacement);
    EXPECT_EQ(list.count(), 5u);
    EXPECT_STREQ(list.get(2)->mName, "z");
    EXPECT_STREQ(list.get(3)->mName, "d");  // the chain still runs through it
    EXPECT_EQ(list.get(2)->getType(), KX_PROP_TYPE_F32);

    KxProperty read;
    property.getProperty(read);
    EXPECT_EQ(read.mTarget, &values[5]);

    property.mIndex = 5;
    property.setProperty(replacement);
    EXPECT_EQ(list.count(), 6u);
    EXPECT_EQ(list.last()->mTarget, &values[5]);

    property.mIndex = 9;
    property.getProperty(read);
    EXPECT_EQ(read.getType(), KX_PROP_TYPE_UNDEFINED);
}

TEST(KxPropertyAccess, PropertyFieldsHoldWholeDescriptors) {
    KxProperty descriptors[2];
    u32 value = 0;
    KxProperty property = KxProperty::fieldArray(nullptr, "refs", KX_PROP_TYPE_PROPERTY, descriptors, 2);
    property.mIndex = 1;
    property.setProperty(KxProperty::field(nullptr, "value", KX_PROP_TYPE_U32, &value));
    EXPECT_STREQ(descriptors[1].mName, "value");
    EXPECT_EQ(descriptors[1].mTarget, &value);
    KxProperty read;
    property.getProperty(read);
    EXPECT_STREQ(read.mName, "value");
}
