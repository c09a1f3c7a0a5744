#include "core/serial/KxXmlValueForm.h"

#include "core/property/KxProperty.h"
#include "core/math/KxRect3d.h"
#include "core/serial/KxXmlHandler.h"
#include "core/serial/KxXmlReader.h"
#include "core/serial/KxXmlWriter.h"
#include "core/support/CommaLocale.h"
#include "core/support/TestStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The attributes that kxXmlWriteValue puts on an element, as written.
std::string written(u16 type, const void* pValue) {
    TestSinkStream sink;
    {
        KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_BYTES);
        writer.beginElement("e");
        kxXmlWriteValue(writer, type, pValue);
        writer.endElement();
    }
    return sink.mBytes.substr(2, sink.mBytes.size() - 6);
}

class CapturingHandler : public KxXmlHandler {
public:
    void startElement(const char*, const KxXmlAttribute* pAttributes, u32 count) override {
        for (u32 i = 0; i < count; ++i) {
            mNames.emplace_back(pAttributes[i].mpName);
            mValues.emplace_back(pAttributes[i].mpValue);
        }
    }
    std::vector<std::string> mNames;
    std::vector<std::string> mValues;
};

// Reads the attributes text (as written) into a zeroed element of size bytes.
std::vector<u8> read(u16 type, const std::string& attributes, size_t size) {
    TestSourceStream source("<e" + attributes + "/>");
    CapturingHandler handler;
    KxXmlReader(&source, KxXmlReader::KX_XML_READ_BYTES).parse(&handler);
    std::vector<KxXmlAttribute> list;
    for (size_t i = 0; i < handler.mNames.size(); ++i) {
        list.push_back({handler.mNames[i].c_str(), handler.mValues[i].c_str()});
    }
    std::vector<u8> value(size, 0);
    EXPECT_TRUE(kxXmlReadValue(type, list.data(), u32(list.size()), value.data()));
    return value;
}

template <typename T>
T readAs(u16 type, const std::string& attributes) {
    const std::vector<u8> bytes = read(type, attributes, sizeof(T));
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

class ScopedUtc {
public:
    ScopedUtc() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~ScopedUtc() {
        unsetenv("TZ");
        tzset();
    }
};

} // namespace

TEST(KxXmlValueForm, WritesScalars) {
    const u32 u32Value = 3;
    const f32 f32Value = 1.5f;
    const f64 f64Value = -0.25;
    const u8 boolValue = 1;
    const s8 s8Value = -5;
    const u64 u64Value = 18446744073709551615ull;
    const s64 s64Value = -9223372036854775807ll - 1;
    const u8 color[4] = {1, 2, 3, 255};
    const u16 range[2] = {7, 65535};
    const f32 planeXZ = -2.0f;
    EXPECT_EQ(written(KX_PROP_TYPE_U32, &u32Value), " value=\"3\"");
    EXPECT_EQ(written(KX_PROP_TYPE_F32, &f32Value), " value=\"1.500000\"");
    EXPECT_EQ(written(KX_PROP_TYPE_F64, &f64Value), " value=\"-0.250000\"");
    EXPECT_EQ(written(KX_PROP_TYPE_BOOL, &boolValue), " value=\"true\"");
    EXPECT_EQ(written(KX_PROP_TYPE_S8, &s8Value), " value=\"-5\"");
    EXPECT_EQ(written(KX_PROP_TYPE_U64, &u64Value), " value=\"18446744073709551615\"");
    EXPECT_EQ(written(KX_PROP_TYPE_S64, &s64Value), " value=\"-9223372036854775808\"");
    EXPECT_EQ(written(KX_PROP_TYPE_COLOR, color), " r=\"1\" g=\"2\" b=\"3\" a=\"255\"");
    EXPECT_EQ(written(KX_PROP_TYPE_RANGEU16, range), " s=\"7\" r=\"65535\"");
    EXPECT_EQ(written(KX_PROP_TYPE_PLANE_XZ, &planeXZ), " dist=\"2.00000000000000000000\"");
}

TEST(KxXmlValueForm, ReadsScalarsAsTheCRuntimeWould) {
    EXPECT_EQ(readAs<u32>(KX_PROP_TYPE_U32, " value=\"12a\""), 169u);
    EXPECT_EQ(readAs<u32>(KX_PROP_TYPE_U32, " value=\"4294967295\""), 4294967295u);
    EXPECT_EQ(readAs<u8>(KX_PROP_TYPE_U8, " value=\"300\""), 44);
    EXPECT_EQ(readAs<s16>(KX_PROP_TYPE_S16, " value=\" -7x\""), -7);
    EXPECT_EQ(readAs<s32>(KX_PROP_TYPE_S32, ""), 0);
    EXPECT_EQ(readAs<u64>(KX_PROP_TYPE_U64, " value=\"18446744073709551615\""), 18446744073709551615ull);
    EXPECT_EQ(readAs<s64>(KX_PROP_TYPE_S64, " value=\"-9223372036854775808\""), -9223372036854775807ll - 1);
    EXPECT_EQ(readAs<u8>(KX_PROP_TYPE_BOOL, " value=\"true\""), 1);
    EXPECT_EQ(readAs<u8>(KX_PROP_TYPE_BOOL, " value=\"True\""), 0);
    EXPECT_EQ(readAs<f32>(KX_PROP_TYPE_F32, " value=\"1.5e1\""), 15.0f);
    EXPECT_EQ(readAs<f64>(KX_PROP_TYPE_F64, " value=\"0.1\""), 0.1);
    EXPECT_EQ(readAs<f32>(KX_PROP_TYPE_PLANE_XZ, " dist=\"2\""), -2.0f);
    EXPECT_EQ(readAs<u32>(KX_PROP_TYPE_COLOR, " r=\"1\" g=\"256\" b=\"-1\""), 0x00FF0001u);
    EXPECT_EQ(readAs<u32>(KX_PROP_TYPE_RANGEU16, " s=\"65537\" r=\"2\""), 0x00020001u);
}

TEST(KxXmlValueForm, WritesTuplesInTheirAttributeOrder) {
    const f32 vector[4] = {1.0f, 2.0f, 3.0f, 9.0f};
    EXPECT_EQ(written(KX_PROP_TYPE_VECTOR3, vector), " x=\"1.000000\" y=\"2.000000\" z=\"3.000000\"");
    const s32 rect[4] = {1, -2, 3, 4};
    EXPECT_EQ(written(KX_PROP_TYPE_RECT, rect), " l=\"1\" t=\"-2\" r=\"3\" b=\"4\"");
    const f32 sphere[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    EXPECT_EQ(written(KX_PROP_TYPE_SPHERE, sphere),
              " x=\"1.00000000000000000000\" y=\"0.00000000000000000000\" z=\"0.00000000000000000000\""
              " r=\"0.50000000000000000000\"");
    f32 obb[20] = {};
    obb[16] = 7.0f;  // the extent follows the 4x4 matrix
    obb[0] = 2.0f;
    EXPECT_EQ(written(KX_PROP_TYPE_OBB, obb).substr(0, 58), " x=\"7.00000000000000000000\" y=\"0.00000000000000000000\" z=\"");
    EXPECT_NE(written(KX_PROP_TYPE_OBB, obb).find(" m00=\"2.0000"), std::string::npos);
    f32 hermite[16] = {};
    hermite[1] = 0.5f;  // second key position
    hermite[9] = 4.0f;  // second key value
    EXPECT_NE(written(KX_PROP_TYPE_HERMITECURVE, hermite).find(" x1=\"0.500000\" y1=\"4.000000\""), std::string::npos);
}

TEST(KxXmlValueForm, Matrix33KeepsItsConstantsOnReading) {
    f32 matrix[12] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 5.0f, 6.0f, 1.0f, 0.0f};
    const std::string text = written(KX_PROP_TYPE_MATRIX33, matrix);
    EXPECT_EQ(text,
              " m00=\"1.000000\" m01=\"0.000000\" m02=\"0.000000\" m10=\"0.000000\" m11=\"1.000000\""
              " m12=\"0.000000\" m20=\"5.000000\" m21=\"6.000000\" m22=\"1.000000\"");
    const std::vector<u8> back = read(KX_PROP_TYPE_MATRIX33, text, sizeof(matrix));
    EXPECT_EQ(std::memcmp(back.data(), matrix, sizeof(matrix)), 0);
    const std::vector<u8> other =
        read(KX_PROP_TYPE_MATRIX33, " m00=\"1\" m11=\"1\" m20=\"5\" m21=\"6\" m02=\"9\" m12=\"9\" m22=\"9\"", sizeof(matrix));
    EXPECT_EQ(std::memcmp(other.data(), matrix, sizeof(matrix)), 0);
}

TEST(KxXmlValueForm, TuplesAndScalarsRoundTrip) {
    const u16 types[] = {KX_PROP_TYPE_BOOL,        KX_PROP_TYPE_U8,          KX_PROP_TYPE_U16,      KX_PROP_TYPE_U32,
                         KX_PROP_TYPE_U64,         KX_PROP_TYPE_S8,          KX_PROP_TYPE_S16,      KX_PROP_TYPE_S32,
                         KX_PROP_TYPE_S64,         KX_PROP_TYPE_F32,         KX_PROP_TYPE_F64,      KX_PROP_TYPE_COLOR,
                         KX_PROP_TYPE_POINT,       KX_PROP_TYPE_SIZE,        KX_PROP_TYPE_RECT,     KX_PROP_TYPE_MATRIX44,
                         KX_PROP_TYPE_VECTOR4,     KX_PROP_TYPE_QUATERNION,  KX_PROP_TYPE_FLOAT2,   KX_PROP_TYPE_FLOAT3,
                         KX_PROP_TYPE_FLOAT4,      KX_PROP_TYPE_EASECURVE,   KX_PROP_TYPE_LINESEGMENT, KX_PROP_TYPE_RAY,
                         KX_PROP_TYPE_PLANE,       KX_PROP_TYPE_SPHERE,      KX_PROP_TYPE_CAPSULE,  KX_PROP_TYPE_AABB,
                         KX_PROP_TYPE_OBB,         KX_PROP_TYPE_CYLINDER,    KX_PROP_TYPE_TRIANGLE, KX_PROP_TYPE_CONE,
                         KX_PROP_TYPE_TORUS,       KX_PROP_TYPE_ELLPSOID,    KX_PROP_TYPE_RANGE,    KX_PROP_TYPE_RANGEF,
                         KX_PROP_TYPE_RANGEU16,    KX_PROP_TYPE_HERMITECURVE, KX_PROP_TYPE_LINESEGMENT4,
                         KX_PROP_TYPE_AABB4,       KX_PROP_TYPE_VECTOR2,     KX_PROP_TYPE_RECT3D,   KX_PROP_TYPE_PLANE_XZ,
                         KX_PROP_TYPE_RAY_Y,       KX_PROP_TYPE_POINTF,      KX_PROP_TYPE_SIZEF,    KX_PROP_TYPE_RECTF};
    for (const u16 type : types) {
        // Every word holds a value that each number form carries exactly.
        f32 words[24];
        for (u32 i = 0; i < 24; ++i) {
            words[i] = f32(i) * 0.25f - 2.0f;
        }
        if (type == KX_PROP_TYPE_POINT || type == KX_PROP_TYPE_SIZE || type == KX_PROP_TYPE_RECT ||
            type == KX_PROP_TYPE_RANGE || type == KX_PROP_TYPE_RANGEU16 || (type >= KX_PROP_TYPE_BOOL && type <= KX_PROP_TYPE_S64) ||
            type == KX_PROP_TYPE_COLOR) {
            const s32 ints[4] = {type == KX_PROP_TYPE_BOOL ? 1 : 100, -3, 7, 2};
            std::memcpy(words, ints, sizeof(ints));
        }
        const std::string text = written(type, words);
        const std::vector<u8> back = read(type, text, sizeof(words));
        const std::string again = written(type, back.data());
        EXPECT_EQ(again, text) << type;
    }
}

TEST(KxXmlValueForm, SpecialFormsRoundTrip) {
    // A line's direction is normalised on reading.
    const f32 line[8] = {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 3.0f, 4.0f, 0.0f};
    const f32 lineBack[8] = {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.6f, 0.8f, 0.0f};
    EXPECT_EQ(std::memcmp(read(KX_PROP_TYPE_LINE, written(KX_PROP_TYPE_LINE, line), 32).data(), lineBack, 32), 0);

    KxRect3dXZ xz;
    xz.mCorners[0] = {1.0f, 2.0f};
    xz.mCorners[1] = {1.0f, 6.0f};
    xz.mCorners[2] = {5.0f, 2.0f};
    xz.mCorners[3] = {5.0f, 6.0f};
    xz.mHeight = 0.5f;
    const std::string xzText = written(KX_PROP_TYPE_RECT3D_XZ, &xz);
    EXPECT_EQ(xzText.substr(0, 37), " centerx=\"3.00000000000000000000\" cen");
    const std::vector<u8> xzBack = read(KX_PROP_TYPE_RECT3D_XZ, xzText, sizeof(xz));
    EXPECT_EQ(std::memcmp(xzBack.data(), &xz, 36), 0);

    KxRect3dCollision collision;
    collision.set({0.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 3.0f, 0.0f}, {4.0f, 0.5f});
    const std::vector<u8> collisionBack =
        read(KX_PROP_TYPE_RECT3D_COLLISION, written(KX_PROP_TYPE_RECT3D_COLLISION, &collision), sizeof(collision));
    KxRect3dCollision rebuilt;
    std::memcpy(&rebuilt, collisionBack.data(), sizeof(rebuilt));
    EXPECT_NEAR(rebuilt.getCenter().z, 3.0f, 1e-6f);
    EXPECT_NEAR(rebuilt.getSize().x, 4.0f, 1e-6f);
    EXPECT_NEAR(rebuilt.mCorners[3].x, collision.mCorners[3].x, 1e-6f);

    const struct {
        s32 type;
        u32 bits;
        const char* text;
    } variables[] = {{0, 4294967295u, " type=\"0\" value=\"4294967295\""},
                     {1, u32(-5), " type=\"1\" value=\"-5\""},
                     {2, 0x3FC00000u, " type=\"2\" value=\"1.50000000000000000000\""},
                     {7, 12345u, " type=\"7\""}};
    for (const auto& variable : variables) {
        const u32 value[2] = {u32(variable.type), variable.bits};
        EXPECT_EQ(written(KX_PROP_TYPE_VARIABLE, value), variable.text);
        const u32 expected[2] = {u32(variable.type), variable.type == 7 ? 0u : variable.bits};
        EXPECT_EQ(std::memcmp(read(KX_PROP_TYPE_VARIABLE, variable.text, 8).data(), expected, 8), 0);
    }
    EXPECT_EQ(readAs<u64>(KX_PROP_TYPE_VARIABLE, " type=\"0\" value=\"x\""), 0u);
}

TEST(KxXmlValueForm, WritesTimesAsTheLocalDate) {
    ScopedUtc utc;
    const s64 time = 951782400 + 3723;  // 2000-02-29 01:02:03 UTC
    EXPECT_EQ(written(KX_PROP_TYPE_TIME, &time),
              " year=\"2000\" month=\"2\" day=\"29\" hour=\"1\" minute=\"2\" second=\"3\"");
    EXPECT_TRUE(kxXmlCanWriteValue(KX_PROP_TYPE_TIME));
    EXPECT_FALSE(kxXmlCanReadValue(KX_PROP_TYPE_TIME));
}

TEST(KxXmlValueForm, LeavesOtherTypesToTheObjectForm) {
    for (const u16 type : {KX_PROP_TYPE_CLASS, KX_PROP_TYPE_CLASSREF, KX_PROP_TYPE_STRING, KX_PROP_TYPE_CSTRING,
                           KX_PROP_TYPE_PROPERTY, KX_PROP_TYPE_PROPERTYLIST, KX_PROP_TYPE_OSCILLATOR, KX_PROP_TYPE_EVENT,
                           KX_PROP_TYPE_FLOAT4X4, KX_PROP_TYPE_CUSTOM, KX_PROP_TYPE_UNDEFINED}) {
        EXPECT_FALSE(kxXmlCanWriteValue(type)) << type;
        EXPECT_FALSE(kxXmlCanReadValue(type)) << type;
        u8 value[8] = {};
        EXPECT_FALSE(kxXmlReadValue(type, nullptr, 0, value));
    }
}

TEST(KxXmlValueForm, IgnoresTheNumericLocale) {
    CommaLocale locale;
    if (!locale.isActive()) {
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    }
    const f32 value = 1.5f;
    EXPECT_EQ(written(KX_PROP_TYPE_F32, &value), " value=\"1.500000\"");
    EXPECT_EQ(readAs<f32>(KX_PROP_TYPE_F32, " value=\"2.25\""), 2.25f);
}
