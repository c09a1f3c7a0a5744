#include "core/property/KxProperty.h"

#include <gtest/gtest.h>

#include <string>

#include "core/property/KxPropertyTypeHandler.h"

TEST(KxPropertyType, NamesAreCaseSensitive) {
    struct Case {
        const char* name;
        u16 type;
    };
    const Case cases[] = {
        {"Plane", KX_PROP_TYPE_PLANE}, {"plane", 0},        {"custom", KX_PROP_TYPE_CUSTOM},
        {"Custom", 0},                 {"resource", 0},     {"ellpsoid", KX_PROP_TYPE_ELLPSOID},
        {"event64", KX_PROP_TYPE_EVENT64}, {"undefined", 0}, {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kxPropertyTypeFromName(c.name), c.type) << (c.name ? c.name : "(null)");
    }
}

TEST(KxPropertyType, EveryBuiltInNameLeadsBackToItsCode) {
    for (u16 type = 0; type < KX_PROP_TYPE_BUILTIN_COUNT; ++type) {
        EXPECT_EQ(kxPropertyTypeFromName(kxPropertyTypeName(type)), type) << type;
    }
    for (u16 type : {75, 127, 128, 129, 0xFFFF}) {
        EXPECT_STREQ(kxPropertyTypeName(type), "custom") << type;
    }
    KxProperty descriptor;
    descriptor.setType(KX_PROP_TYPE_RECT3D_COLLISION);
    EXPECT_STREQ(kxPropertyTypeName(descriptor), "rect3d_collision");
}

TEST(KxPropertyType, ValueSizes) {
    struct Case {
        u16 type;
        u32 size;
    };
    const Case cases[] = {
        {KX_PROP_TYPE_UNDEFINED, 0}, {KX_PROP_TYPE_CLASS, 8},     {KX_PROP_TYPE_BOOL, 1},
        {KX_PROP_TYPE_PROPERTY, 80}, {KX_PROP_TYPE_FLOAT3, 12},   {KX_PROP_TYPE_FLOAT3X3, 36},
        {KX_PROP_TYPE_OSCILLATOR, 8}, {KX_PROP_TYPE_PROPERTYLIST, 0}, {KX_PROP_TYPE_RECT3D_COLLISION, 160},
        {KX_PROP_TYPE_LINESEGMENT4, 96}, {KX_PROP_TYPE_PLANE_XZ, 4}, {KX_PROP_TYPE_EVENT64, 0},
        {75, 0},                     {KX_PROP_TYPE_CUSTOM, 8},    {129, 0},
    };
    for (const Case& c : cases) {
        KxProperty descriptor;
        descriptor.setType(c.type);
        EXPECT_EQ(descriptor.valueSize(), c.size) << c.type;
    }
}

TEST(KxProperty, DefaultDescriptorIsUndefinedAndEmpty) {
    const KxProperty descriptor{};
    EXPECT_STREQ(descriptor.mName, "");
    EXPECT_EQ(descriptor.mAttr, 0u);
    EXPECT_EQ(descriptor.mOwner, nullptr);
    EXPECT_EQ(descriptor.mTarget, nullptr);
    EXPECT_EQ(descriptor.mCount, 0u);
    EXPECT_EQ(descriptor.mIndex, 0u);
    EXPECT_EQ(descriptor.mNext, nullptr);
}

namespace {

struct cGauge {
    u32 getLevel() const { return mLevel; }
    void setLevel(u32 level) { mLevel = level; }
    bool isOn() const { return mOn; }
    void setOn(bool on) { mOn = on; }
    f32 getSample(u32 index) const { return mSamples[index]; }
    void setSample(f32 value, u32 index) { mSamples[index] = value; }
    u32 getSampleCount() const { return mSampleCount; }
    void resizeSamples(u32 count) { mSampleCount = count; }
    const char* getLabel() const { return mLabel.c_str(); }
    void setLabel(const std::string& label) { mLabel = label; }
    void reset() { ++mResets; }
    void step(u32 amount) { mLevel += amount; }
    void jump(u64 target) { mTarget = target; }

    u32 mLevel = 0x11223344;
    bool mOn = false;
    f32 mSamples[4] = {1, 2, 3, 4};
    u32 mSampleCount = 4;
    std::string mLabel;
    int mResets = 0;
    u64 mTarget = 0;
    u16 mField[3] = {};
};

}  // namespace

TEST(KxProperty, FieldFormsPointIntoTheOwner) {
    cGauge gauge;
    const KxProperty single =
        KxProperty::field(&gauge, "mLevel", KX_PROP_TYPE_U32, &gauge.mLevel, KX_PROP_READONLY | KX_PROP_ACCESSOR);
    EXPECT_EQ(single.getType(), KX_PROP_TYPE_U32);
    EXPECT_EQ(single.mAttr, KX_PROP_TYPE_U32 | KX_PROP_READONLY);  // never the accessor form
    EXPECT_EQ(single.mTarget, &gauge.mLevel);
    EXPECT_EQ(single.mOwner, &gauge);
    EXPECT_EQ(single.mCount, 0u);

    const KxProperty array = KxProperty::fieldArray(&gauge, "mField", KX_PROP_TYPE_U16, gauge.mField, 3);
    EXPECT_TRUE(array.isArray());
    EXPECT_FALSE(array.isAccessor());
    EXPECT_EQ(array.mCount, 3u);
    EXPECT_EQ(array.mSetter, nullptr);
}

TEST(KxProperty, AccessorsPassValuesAsBytes) {
    cGauge gauge;
    const KxProperty level =
        KxProperty::accessor<&cGauge::getLevel, &cGauge::setLevel>(&gauge, "Level", KX_PROP_TYPE_U32);
    EXPECT_EQ(level.mAttr, KX_PROP_TYPE_U32 | KX_PROP_ACCESSOR);

    u32 value = 0;
    level.callGetter(&value, sizeof(value));
    EXPECT_EQ(value, 0x11223344u);
    u8 narrow = 0;
    level.callGetter(&narrow, sizeof(narrow));
    EXPECT_EQ(narrow, 0x44);  // cut to the low byte
    u64 wide = ~u64{0};
    level.callGetter(&wide, sizeof(wide));
    EXPECT_EQ(wide, 0x11223344u);  // padded with zeros

    const u32 stored = 77;
    level.callSetter(&stored, sizeof(stored));
    EXPECT_EQ(gauge.mLevel, 77u);

    const KxProperty readOnly = KxProperty::accessor<&cGauge::getLevel>(&gauge, "Level", KX_PROP_TYPE_U32);
    EXPECT_EQ(readOnly.mSetter, nullptr);
}

TEST(KxProperty, BoolSettersSeeOnlyZeroOrOne) {
    cGauge gauge;
    const KxProperty on = KxProperty::accessor<&cGauge::isOn, &cGauge::setOn>(&gauge, "On", KX_PROP_TYPE_BOOL);
    const u8 two = 2;
    on.callSetter(&two, 1);
    EXPECT_TRUE(gauge.mOn);
    u8 read = 0;
    on.callGetter(&read, 1);
    EXPECT_EQ(read, 1);
}

TEST(KxProperty, IndexedAccessorsReceiveTheElementIndex) {
    cGauge gauge;
    KxProperty samples =
        KxProperty::arrayAccessor<&cGauge::getSample, &cGauge::setSample, &cGauge::getSampleCount,
                                  &cGauge::resizeSamples>(&gauge, "Samples", KX_PROP_TYPE_F32);
    EXPECT_EQ(samples.mAttr, KX_PROP_TYPE_F32 | KX_PROP_ACCESSOR | KX_PROP_ARRAY);
    samples.mIndex = 2;
    f32 value = 0;
    samples.callGetter(&value, sizeof(value));
    EXPECT_EQ(value, 3.0f);
    const f32 stored = 9.5f;
    samples.callSetter(&stored, sizeof(stored));
    EXPECT_EQ(gauge.mSamples[2], 9.5f);
    EXPECT_EQ(samples.mCountGetter(samples.mOwner), 4u);
    samples.mResize(samples.mOwner, 2);
    EXPECT_EQ(gauge.mSampleCount, 2u);

    // A getter that takes an index makes an array by itself.
    const KxProperty plain = KxProperty::accessor<&cGauge::getSample>(&gauge, "Sample", KX_PROP_TYPE_F32);
    EXPECT_TRUE(plain.isArray());
    EXPECT_EQ(plain.mCountGetter, nullptr);
}

TEST(KxProperty, SettersOfObjectValuesReceiveTheObject) {
    cGauge gauge;
    const KxProperty label =
        KxProperty::accessor<&cGauge::getLabel, &cGauge::setLabel>(&gauge, "Label", KX_PROP_TYPE_STRING);
    const std::string text = "gauge";
    label.callSetter(&text, sizeof(text));
    EXPECT_EQ(gauge.mLabel, "gauge");
    const char* read = nullptr;
    label.callGetter(&read, sizeof(read));
    EXPECT_STREQ(read, "gauge");
}

TEST(KxProperty, EventsTakeTheirKindFromTheFunction) {
    cGauge gauge;
    const KxProperty reset = KxProperty::event<&cGauge::reset>(&gauge, "Reset");
    const KxProperty step = KxProperty::event<&cGauge::step>(&gauge, "Step", 7);
    const KxProperty jump = KxProperty::event<&cGauge::jump>(&gauge, "Jump", u64{1} << 40);
    EXPECT_EQ(reset.mAttr, KX_PROP_TYPE_EVENT | 0xA0000u);
    EXPECT_EQ(step.getType(), KX_PROP_TYPE_EVENT32);
    EXPECT_EQ(jump.getType(), KX_PROP_TYPE_EVENT64);
    EXPECT_EQ(step.mCount, 7u);

    gauge.mLevel = 0;
    reset.mEvent(reset.mOwner, reset.mCount);
    step.mEvent(step.mOwner, step.mCount);
    jump.mEvent(jump.mOwner, jump.mCount);
    EXPECT_EQ(gauge.mResets, 1);
    EXPECT_EQ(gauge.mLevel, 7u);
    EXPECT_EQ(gauge.mTarget, u64{1} << 40);
}

namespace {

class cNamedHandler : public KxPropertyTypeHandler {
public:
    explicit cNamedHandler(const char* name) : mpName(name) {}
    const char* getName() const override { return mpName; }
    u32 toText(const KxProperty&, KxPropertyTextPair*) override { return 0; }
    void fromText(KxProperty&, const KxPropertyTextPair*, u32) override {}

private:
    const char* mpName;
};

}  // namespace

TEST(KxPropertyTypeHandler, RegistryHasSixteenSlotsAndForgetsDestroyedHandlers) {
    {
        cNamedHandler first("tFirst");
        cNamedHandler second("tSecond");
        ASSERT_TRUE(kxRegisterCustomPropertyType(&first));
        ASSERT_TRUE(kxRegisterCustomPropertyType(&second));
        EXPECT_EQ(kxCustomPropertyTypeCode("tSecond"), KX_PROP_TYPE_CUSTOM + 1);
        EXPECT_EQ(kxCustomPropertyType(KX_PROP_TYPE_CUSTOM + 1), &second);
        EXPECT_EQ(kxFindCustomPropertyType("tFirst"), &first);
        EXPECT_EQ(kxFindCustomPropertyType("tfirst"), nullptr);

        cNamedHandler more[14] = {
            cNamedHandler("m"), cNamedHandler("m"), cNamedHandler("m"), cNamedHandler("m"), cNamedHandler("m"),
            cNamedHandler("m"), cNamedHandler("m"), cNamedHandler("m"), cNamedHandler("m"), cNamedHandler("m"),
            cNamedHandler("m"), cNamedHandler("m"), cNamedHandler("m"), cNamedHandler("m"),
        };
        for (cNamedHandler& handler : more) {
            EXPECT_TRUE(kxRegisterCustomPropertyType(&handler));
        }
        cNamedHandler seventeenth("tSeventeenth");
        EXPECT_FALSE(kxRegisterCustomPropertyType(&seventeenth));
        EXPECT_EQ(kxFindCustomPropertyType("tSeventeenth"), nullptr);
    }
    EXPECT_EQ(kxCustomPropertyType(KX_PROP_TYPE_CUSTOM), nullptr);
    EXPECT_EQ(kxFindCustomPropertyType("tFirst"), nullptr);
}

TEST(KxPropertyTypeHandler, CodesOutsideTheSlotsHaveNoHandler) {
    cNamedHandler handler("tAnyCode");
    ASSERT_TRUE(kxRegisterCustomPropertyType(&handler));
    for (u16 type : {0, 127, 128 + 16, 255, 0xFFFF}) {
        EXPECT_EQ(kxCustomPropertyType(type), nullptr) << type;
    }
    EXPECT_FALSE(kxRegisterCustomPropertyType(nullptr));
}

TEST(KxProperty, CustomDescriptorsTakeTheCodeOfTheirHandler) {
    cNamedHandler unrelated("tUnrelated");
    cNamedHandler resource("tResource");
    ASSERT_TRUE(kxRegisterCustomPropertyType(&unrelated));
    ASSERT_TRUE(kxRegisterCustomPropertyType(&resource));
    cGauge gauge;

    KxProperty accessor;
    KxProperty::initCustom<&cGauge::getLevel, &cGauge::setLevel>(accessor, &gauge, "Res", "tResource",
                                                                 KX_PROP_TRANSIENT >> 16);
    EXPECT_EQ(accessor.getType(), kxCustomPropertyTypeCode("tResource"));
    EXPECT_EQ(kxCustomPropertyType(accessor.getType()), &resource);
    EXPECT_EQ(accessor.mAttr & ~KX_PROP_TYPE_MASK, KX_PROP_TRANSIENT | KX_PROP_ACCESSOR);
    u32 value = 0;
    accessor.callGetter(&value, sizeof(value));
    EXPECT_EQ(value, gauge.mLevel);

    KxProperty field;
    KxProperty::initCustomField(field, &gauge, "ResField", "tNoSuchType", &gauge.mTarget, 0x0010, 2);
    EXPECT_EQ(field.getType(), KX_PROP_TYPE_CUSTOM);  // served by slot 0
    EXPECT_EQ(field.mAttr & ~KX_PROP_TYPE_MASK, 0x00100000u);
    EXPECT_EQ(field.mTarget, &gauge.mTarget);
    EXPECT_EQ(field.mCount, 2u);
    EXPECT_STREQ(field.mName, "ResField");
}
