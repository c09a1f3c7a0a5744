#include <gtest/gtest.h>

#include <cstring>

#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyTypeHandler.h"
#include "core/text/KxString.h"
#include "core/math/KxVector.h"

namespace {

KxProperty fieldOf(u16 type, void* address) { return KxProperty::field(nullptr, "v", type, address); }

struct cCopyOwner {
    u32 getLevel() const { return mLevel; }
    void setLevel(u32 level) { mLevel = level; }
    KxVector3 getPosition() const { return mPosition; }
    void setPosition(const KxVector3& position) { mPosition = position; }
    const char* getName() const { return mName.text(); }
    void setName(const KxString& name) { mName = name; }
    const char* getLabel() const { return mpLabel; }
    void setLabel(const char* label) { mpLabel = label; }
    KxObject* getTarget() const { return mpTarget; }
    void setTarget(KxObject* target) { mpTarget = target; }

    u32 mLevel = 0;
    KxVector3 mPosition;
    KxString mName;
    const char* mpLabel = nullptr;
    KxObject* mpTarget = nullptr;
};

}  // namespace

TEST(KxPropertyCopy, CopiesOnlyBetweenEqualTypesIntoWritableDestinations) {
    u32 source = 7;
    u32 destination = 0;
    KxProperty u32Target = fieldOf(KX_PROP_TYPE_U32, &destination);
    KxProperty s32Target = fieldOf(KX_PROP_TYPE_S32, &destination);
    s32Target.copyValue(fieldOf(KX_PROP_TYPE_U32, &source));
    EXPECT_EQ(destination, 0u);
    u32Target.copyValue(fieldOf(KX_PROP_TYPE_U32, &source));
    EXPECT_EQ(destination, 7u);

    cCopyOwner owner;
    KxProperty readOnly = KxProperty::accessor<&cCopyOwner::getLevel>(&owner, "Level", KX_PROP_TYPE_U32);
    readOnly.copyValue(fieldOf(KX_PROP_TYPE_U32, &source));
    EXPECT_EQ(owner.mLevel, 0u);
    KxProperty writable =
        KxProperty::accessor<&cCopyOwner::getLevel, &cCopyOwner::setLevel>(&owner, "Level", KX_PROP_TYPE_U32);
    writable.copyValue(fieldOf(KX_PROP_TYPE_U32, &source));
    EXPECT_EQ(owner.mLevel, 7u);

    KxObject* pointee = reinterpret_cast<KxObject*>(&source);
    KxObject* reference = nullptr;
    KxProperty classref = fieldOf(KX_PROP_TYPE_CLASSREF, &reference);
    classref.copyValue(fieldOf(KX_PROP_TYPE_CLASSREF, &pointee));
    EXPECT_EQ(reference, nullptr);
}

TEST(KxPropertyCopy, ElementsFollowTheirIndices) {
    u16 source[3] = {1, 2, 3};
    u16 destination[3] = {};
    KxProperty from = KxProperty::fieldArray(nullptr, "a", KX_PROP_TYPE_U16, source, 3);
    KxProperty to = KxProperty::fieldArray(nullptr, "b", KX_PROP_TYPE_U16, destination, 3);
    from.mIndex = 2;
    to.mIndex = 0;
    to.copyValue(from);
    EXPECT_EQ(destination[0], 3);
}

TEST(KxPropertyCopy, Vector3MembersArriveWithZeroFourthWords) {
    KxVector3 source[2] = {{1.0f, 2.0f, 3.0f, 8.0f}, {4.0f, 5.0f, 6.0f, 9.0f}};
    KxVector3 destination[2] = {{0.0f, 0.0f, 0.0f, 7.0f}, {0.0f, 0.0f, 0.0f, 7.0f}};
    KxProperty aabb = fieldOf(KX_PROP_TYPE_AABB, destination);
    aabb.copyValue(fieldOf(KX_PROP_TYPE_AABB, source));
    EXPECT_EQ(destination[1].y, 5.0f);
    EXPECT_EQ(destination[0].w, 0.0f);
    EXPECT_EQ(destination[1].w, 0.0f);

    cCopyOwner owner;
    KxProperty position = KxProperty::accessor<&cCopyOwner::getPosition, &cCopyOwner::setPosition>(
        &owner, "Position", KX_PROP_TYPE_VECTOR3);
    owner.mPosition.w = 3.0f;
    position.copyValue(fieldOf(KX_PROP_TYPE_VECTOR3, &source[0]));
    EXPECT_EQ(owner.mPosition.z, 3.0f);
    EXPECT_EQ(owner.mPosition.w, 0.0f);  // the setter got the cleaned copy
}

TEST(KxPropertyCopy, MatricesPassThroughAFullMatrix) {
    f32 source[12] = {1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0};
    f32 destination[12];
    for (f32& value : destination) {
        value = -1.0f;
    }
    KxProperty to = fieldOf(KX_PROP_TYPE_MATRIX33, destination);
    to.copyValue(fieldOf(KX_PROP_TYPE_MATRIX33, source));
    const f32 expected[12] = {1, 2, 0, -1, 3, 4, 0, -1, 5, 6, 1, -1};
    EXPECT_EQ(std::memcmp(destination, expected, sizeof(expected)), 0);

    KxMatrix44 matrix = KxMatrix44::identity();
    matrix.m[3][1] = 4.0f;
    KxMatrix44 copied;
    KxProperty full = fieldOf(KX_PROP_TYPE_MATRIX44, &copied);
    full.copyValue(fieldOf(KX_PROP_TYPE_MATRIX44, &matrix));
    EXPECT_EQ(std::memcmp(copied.m, matrix.m, sizeof(matrix.m)), 0);
}

TEST(KxPropertyCopy, StringsGetHandlesOfTheirOwn) {
    KxString source("shared text");
    KxString destination("old");
    KxProperty to = fieldOf(KX_PROP_TYPE_STRING, &destination);
    to.copyValue(fieldOf(KX_PROP_TYPE_STRING, &source));
    EXPECT_STREQ(destination.text(), "shared text");
    EXPECT_NE(destination.buffer(), source.buffer());

    KxString empty;
    to.copyValue(fieldOf(KX_PROP_TYPE_STRING, &empty));
    EXPECT_EQ(destination.buffer(), nullptr);

    cCopyOwner owner;
    KxProperty name =
        KxProperty::accessor<&cCopyOwner::getName, &cCopyOwner::setName>(&owner, "Name", KX_PROP_TYPE_STRING);
    name.copyValue(fieldOf(KX_PROP_TYPE_STRING, &source));
    EXPECT_STREQ(owner.mName.text(), "shared text");
    EXPECT_NE(owner.mName.buffer(), source.buffer());
    EXPECT_STREQ(name.getText(), "shared text");
}

TEST(KxPropertyCopy, CStringsReachSettersButNeverFieldMemory) {
    const char* text = "label";
    cCopyOwner owner;
    KxProperty label =
        KxProperty::accessor<&cCopyOwner::getLabel, &cCopyOwner::setLabel>(&owner, "Label", KX_PROP_TYPE_CSTRING);
    EXPECT_STREQ(label.getText(), "");  // a null text reads as the empty text
    KxString kept("kept");
    label.setCString(kept);
    EXPECT_EQ(owner.mpLabel, kept.text());
    label.copyValue(fieldOf(KX_PROP_TYPE_CSTRING, &text));
    EXPECT_EQ(owner.mpLabel, text);  // the source's own text, nothing temporary

    // Field-form text pointers are read-only: neither the pointer nor the text
    // it points at changes.
    char storage[4] = "abc";
    const char* pointer = storage;
    KxProperty field = fieldOf(KX_PROP_TYPE_CSTRING, &pointer);
    field.copyValue(fieldOf(KX_PROP_TYPE_CSTRING, &text));
    field.setCString(KxString("a much longer text than the storage"));
    EXPECT_EQ(pointer, storage);
    EXPECT_STREQ(storage, "abc");
    EXPECT_STREQ(field.getText(), "abc");
}

TEST(KxPropertyCopy, TextFieldsReadTheirSlots) {
    KxString names[2] = {KxString("first"), KxString()};
    KxProperty strings = KxProperty::fieldArray(nullptr, "names", KX_PROP_TYPE_STRING, names, 2);
    strings.mIndex = 1;
    EXPECT_STREQ(strings.getText(), "");
    strings.setString(names[0]);
    EXPECT_EQ(names[1].buffer(), names[0].buffer());  // the handle is shared, counted
    strings.setString(KxString());
    EXPECT_EQ(names[1].buffer(), nullptr);

    KxProperty nowhere = fieldOf(KX_PROP_TYPE_STRING, nullptr);
    EXPECT_STREQ(nowhere.getText(), "");
}

TEST(KxPropertyCopy, ObjectsReachSettersOnly) {
    struct cEmbedded : KxObject {
        u32 mValue = 5;
    } embedded;
    cCopyOwner owner;
    KxProperty target =
        KxProperty::accessor<&cCopyOwner::getTarget, &cCopyOwner::setTarget>(&owner, "Target", KX_PROP_TYPE_CLASS);
    target.copyValue(fieldOf(KX_PROP_TYPE_CLASS, &embedded));
    EXPECT_EQ(owner.mpTarget, &embedded);

    cEmbedded other;
    other.mValue = 6;
    KxProperty field = fieldOf(KX_PROP_TYPE_CLASS, &other);
    field.copyValue(target);
    EXPECT_EQ(other.mValue, 6u);
    EXPECT_EQ(field.getObject(), &other);
}

namespace {

// Keeps its value as text, so that a copy visibly passes through the pairs.
class cTextHandler : public KxPropertyTypeHandler {
public:
    const char* getName() const override { return "tCopyText"; }
    u32 toText(const KxProperty& descriptor, KxPropertyTextPair* pairs) override {
        pairs[0] = {"value", descriptor.getText()};
        pairs[1] = {"kind", "text"};
        return 2;
    }
    void fromText(KxProperty& descriptor, const KxPropertyTextPair* pairs, u32 count) override {
        mCount = count;
        std::memcpy(descriptor.mTarget, &pairs[0].mpValue, sizeof(pairs[0].mpValue));
    }

    u32 mCount = 0;
};

}  // namespace

TEST(KxPropertyCopy, CustomValuesTravelAsTextPairs) {
    cTextHandler handler;
    ASSERT_TRUE(kxRegisterCustomPropertyType(&handler));
    const char* source = "payload";
    const char* destination = nullptr;
    KxProperty from;
    KxProperty::initCustomField(from, nullptr, "from", "tCopyText", &source, 0, 0);
    KxProperty to;
    KxProperty::initCustomField(to, nullptr, "to", "tCopyText", &destination, 0, 0);
    ASSERT_EQ(from.getType(), KX_PROP_TYPE_CUSTOM);
    to.copyValue(from);
    EXPECT_EQ(handler.mCount, 2u);
    EXPECT_EQ(destination, source);
}
