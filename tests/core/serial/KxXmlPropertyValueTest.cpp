#include "core/serial/KxXmlPropertyValue.h"

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyTypeHandler.h"
#include "core/text/KxString.h"
#include "core/system/KxTimeFromDate.h"
#include "core/math/KxVector.h"
#include "core/serial/KxXmlHandler.h"
#include "core/serial/KxXmlValueForm.h"
#include "core/serial/KxXmlWriter.h"
#include "core/support/TestStreams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The attributes an element carries, as the reader hands them over.
class Attributes {
public:
    Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        for (const auto& [name, value] : pairs) {
            mList.push_back({name, value});
        }
    }
    const KxXmlAttribute* data() const { return mList.data(); }
    u32 count() const { return u32(mList.size()); }

private:
    std::vector<KxXmlAttribute> mList;
};

void readInto(KxProperty& descriptor, const Attributes& attributes) {
    kxXmlReadPropertyValue(descriptor, attributes.data(), attributes.count());
}

// The attributes written for the descriptor, as the text between the element
// name and "/>".
std::string written(const KxProperty& descriptor) {
    TestSinkStream sink;
    {
        KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_BYTES);
        writer.beginElement("e");
        kxXmlWritePropertyValue(writer, descriptor);
        writer.endElement();
    }
    return sink.mBytes.substr(2, sink.mBytes.size() - 6);
}

// Universal time for one test, so that local dates do not depend on the machine.
class UniversalTime {
public:
    UniversalTime() {
        if (const char* zone = std::getenv("TZ")) {
            mPrevious = zone;
            mHadZone = true;
        }
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~UniversalTime() {
        if (mHadZone) {
            setenv("TZ", mPrevious.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string mPrevious;
    bool mHadZone = false;
};

KxProperty fieldOf(u16 type, void* address) { return KxProperty::field(nullptr, "v", type, address); }

struct cValueOwner {
    u32 getLevel() const { return mLevel; }
    void setLevel(u32 level) {
        mLevel = level;
        ++mSets;
    }
    const char* getLabel() const { return mpLabel; }
    void setLabel(const char* label) { mLabel = label; }

    u32 mLevel = 4;
    u32 mSets = 0;
    const char* mpLabel = "old";
    std::string mLabel;
};

class PathHandler : public KxPropertyTypeHandler {
public:
    explicit PathHandler(const char* name) : mpName(name) {}
    const char* getName() const override { return mpName; }
    u32 toText(const KxProperty&, KxPropertyTextPair* pairs) override {
        pairs[0] = {"rtype", "rTexture"};
        pairs[1] = {"path", "tex\\a&b"};
        return 2;
    }
    void fromText(KxProperty&, const KxPropertyTextPair* pairs, u32 count) override {
        mReceived.clear();
        for (u32 i = 0; i < count; ++i) {
            mReceived.push_back(std::string(pairs[i].mpKey) + "=" + pairs[i].mpValue);
        }
    }
    std::vector<std::string> mReceived;

private:
    const char* mpName;
};

} // namespace

TEST(KxXmlPropertyValue, EveryTypeOfTheValueTableHasALayout) {
    for (u16 type = 0; type < KX_PROP_TYPE_BUILTIN_COUNT; ++type) {
        if (!kxXmlCanWriteValue(type)) {
            continue;
        }
        EXPECT_TRUE(kxXmlHasPropertyForm(type)) << kxPropertyTypeName(type);
        u8 zero[160] = {};
        KxProperty descriptor = fieldOf(type, zero);
        EXPECT_NE(written(descriptor), "") << kxPropertyTypeName(type);
    }
    for (u16 type : std::initializer_list<u16>{KX_PROP_TYPE_EVENT, KX_PROP_TYPE_GROUP, KX_PROP_TYPE_ARRAY, KX_PROP_TYPE_FLOAT3X3,
                     KX_PROP_TYPE_ENUMLIST, KX_PROP_TYPE_EVENT64, u16(100), KX_PROP_TYPE_CUSTOM}) {
        EXPECT_FALSE(kxXmlHasPropertyForm(type)) << type;
    }
}

TEST(KxXmlPropertyValue, ValuesGoThroughTheTypedAccess) {
    KxVector3 position{0.0f, 0.0f, 0.0f, 9.0f};
    KxProperty vector = fieldOf(KX_PROP_TYPE_VECTOR3, &position);
    readInto(vector, {{"x", "1.5"}, {"y", "-2"}, {"z", "3"}});
    EXPECT_EQ(position.x, 1.5f);
    EXPECT_EQ(position.y, -2.0f);
    EXPECT_EQ(position.w, 0.0f);
    EXPECT_EQ(written(vector), " x=\"1.500000\" y=\"-2.000000\" z=\"3.000000\"");

    u32 flags[3] = {};
    KxProperty array = KxProperty::fieldArray(nullptr, "a", KX_PROP_TYPE_U32, flags, 3);
    array.mIndex = 2;
    readInto(array, {{"value", "12a"}});
    EXPECT_EQ(flags[2], 169u);
    array.mIndex = 3;  // past the field: nothing is reached
    readInto(array, {{"value", "5"}});
    EXPECT_EQ(flags[0] + flags[1], 0u);

    // 1, 0, 0, 1 and the translation (5, 6): the stored third column is 0, 0, 1.
    f32 matrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 5, 6, 1, 0};
    KxProperty matrix33 = fieldOf(KX_PROP_TYPE_MATRIX33, matrix);
    const std::string text = written(matrix33);
    EXPECT_NE(text.find(" m20=\"5.000000\" m21=\"6.000000\" m22=\"1.000000\""), std::string::npos) << text;
    f32 back[12] = {};
    KxProperty readBack = fieldOf(KX_PROP_TYPE_MATRIX33, back);
    readInto(readBack, {{"m00", "1"}, {"m11", "1"}, {"m20", "5"}, {"m21", "6"}, {"m02", "7"}, {"m22", "9"}});
    EXPECT_EQ(std::vector<f32>(back, back + 12), std::vector<f32>(matrix, matrix + 12));
}

TEST(KxXmlPropertyValue, AccessorsWithoutSetterAreLeftAlone) {
    cValueOwner owner;
    KxProperty readOnly = KxProperty::accessor<&cValueOwner::getLevel>(&owner, "Level", KX_PROP_TYPE_U32);
    readInto(readOnly, {{"value", "9"}});
    EXPECT_EQ(owner.mLevel, 4u);
    EXPECT_EQ(written(readOnly), " value=\"4\"");

    KxProperty writable =
        KxProperty::accessor<&cValueOwner::getLevel, &cValueOwner::setLevel>(&owner, "Level", KX_PROP_TYPE_U32);
    readInto(writable, {{"value", "9"}});
    EXPECT_EQ(owner.mLevel, 9u);
    EXPECT_EQ(owner.mSets, 1u);
}

TEST(KxXmlPropertyValue, TextsBecomeStringsOrReachTheSetter) {
    KxString name("old");
    KxProperty string = fieldOf(KX_PROP_TYPE_STRING, &name);
    EXPECT_EQ(written(string), " value=\"old\"");
    readInto(string, {{"value", "new <text>"}});
    EXPECT_STREQ(name.text(), "new <text>");
    readInto(string, {});
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(written(string), " value=\"\"");

    cValueOwner owner;
    KxProperty label =
        KxProperty::accessor<&cValueOwner::getLabel, &cValueOwner::setLabel>(&owner, "Label", KX_PROP_TYPE_CSTRING);
    readInto(label, {{"value", "abc"}});
    EXPECT_EQ(owner.mLabel, "abc");
}

TEST(KxXmlPropertyValue, TimesReadBackInTheLocalDate) {
    const UniversalTime zone;
    KxTime time = kxTimeFromDate(2011, 3, 4, 5, 6, 7);
    KxProperty descriptor = fieldOf(KX_PROP_TYPE_TIME, &time);
    EXPECT_EQ(written(descriptor), " year=\"2011\" month=\"3\" day=\"4\" hour=\"5\" minute=\"6\" second=\"7\"");
    KxTime back;
    KxProperty target = fieldOf(KX_PROP_TYPE_TIME, &back);
    readInto(target, {{"year", "2011"}, {"month", "3"}, {"day", "4"}, {"hour", "5"}, {"minute", "6"}, {"second", "7"}});
    EXPECT_EQ(back, time);
    // Out-of-range fields from a document do not overflow.
    readInto(target, {{"year", "-2147483648"}, {"month", "-2147483648"}, {"day", "99999999999"}});
}

TEST(KxXmlPropertyValue, CustomValuesNameTheirHandler) {
    PathHandler handler("xmlPathType");
    ASSERT_TRUE(kxRegisterCustomPropertyType(&handler));
    const u16 code = kxCustomPropertyTypeCode("xmlPathType");
    u64 slot = 0;
    KxProperty descriptor = fieldOf(code, &slot);
    EXPECT_TRUE(kxXmlHasPropertyForm(code));
    EXPECT_EQ(written(descriptor), " ctype=\"xmlPathType\" rtype=\"rTexture\" path=\"tex\\a&amp;b\"");

    readInto(descriptor, {{"ctype", "xmlPathType"}, {"path", "p"}, {"rtype", "r"}, {"extra", "x"}});
    EXPECT_EQ(handler.mReceived, (std::vector<std::string>{"rtype=r", "path=p"}));
    handler.mReceived.clear();
    readInto(descriptor, {{"ctype", "otherType"}, {"rtype", "r"}, {"path", "p"}});
    EXPECT_TRUE(handler.mReceived.empty());
    kxUnregisterCustomPropertyType(&handler);
    EXPECT_FALSE(kxXmlHasPropertyForm(code));
    readInto(descriptor, {{"ctype", "xmlPathType"}});
    EXPECT_TRUE(handler.mReceived.empty());
}

TEST(KxXmlPropertyValue, OscillatorsAreRebuiltAtAPeriodBoundary) {
    KxOscillator sine;
    sine.mKind = KxOscillator::KIND_SINE;
    sine.mDefaultValue = 1.0f;
    sine.mAmplitude = 2.0f;
    sine.mFrequency = 0.5f;
    sine.mEnvTime = 0.25f;
    KxProperty descriptor = fieldOf(KX_PROP_TYPE_OSCILLATOR, &sine);
    EXPECT_EQ(written(descriptor),
              " type=\"3\" default_value=\"1.00000000000000000000\" amplitude=\"2.00000000000000000000\""
              " frequency=\"0.50000000000000000000\" enable=\"true\" env_mode=\"false\" trigger_mode=\"false\""
              " env_time=\"0.25000000000000000000\"");

    const KxOscillator read = kxXmlReadOscillator(
        Attributes{{"type", "3"}, {"default_value", "1"}, {"amplitude", "2"}, {"frequency", "0.5"}, {"enable", "true"},
                   {"env_time", "0.25"}}
            .data(),
        6);
    EXPECT_EQ(read.mKind, KxOscillator::KIND_SINE);
    EXPECT_EQ(read.mpWave, &kxOscillatorSine);
    EXPECT_EQ(read.mTime, 0.0f);  // 120 wrapped to the start of the next period
    EXPECT_EQ(read.mCurrentValue, 1.0f);
    EXPECT_EQ(read.mEnable, 1);
    EXPECT_EQ(read.mEnvTime, 0.25f);
    EXPECT_EQ(read.mPeriodBase, 60.0f);

    const Attributes triggered{{"type", "1"}, {"default_value", "1"}, {"amplitude", "2"}, {"frequency", "1"},
                               {"trigger_mode", "true"}};
    const KxOscillator square = kxXmlReadOscillator(triggered.data(), triggered.count());
    EXPECT_EQ(square.mFinished, 1);
    EXPECT_EQ(square.mOffset, 2.0f);
    EXPECT_EQ(square.mCurrentValue, 3.0f);
    EXPECT_EQ(square.mEnable, 0);  // a missing flag reads as false

    for (const char* kind : {"-1", "5", "-7", "4294967299"}) {
        const Attributes unknown{{"type", kind}, {"default_value", "2"}, {"frequency", "1"}, {"trigger_mode", "true"}};
        const KxOscillator none = kxXmlReadOscillator(unknown.data(), unknown.count());
        EXPECT_EQ(none.mKind, KxOscillator::KIND_NONE) << kind;
        EXPECT_EQ(none.mpWave, nullptr) << kind;
        EXPECT_EQ(none.mCurrentValue, 2.0f) << kind;
        EXPECT_EQ(none.mFinished, 1) << kind;
    }
}
