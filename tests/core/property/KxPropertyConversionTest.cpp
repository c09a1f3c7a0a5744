#include <gtest/gtest.h>

#include <cstring>

#include "core/math/KxMatrix44.h"
#include "core/property/KxProperty.h"
#include "core/math/KxVector.h"

namespace {

// Eight bytes that each test fills and reads through one descriptor.
union cScalarField {
    u8 mBytes[8];
    u16 mU16;
    u32 mU32;
    u64 mU64;
    f32 mF32;
    f64 mF64;
};

KxProperty fieldOf(u16 type, void* address) { return KxProperty::field(nullptr, "v", type, address); }

struct cVectorOwner {
    KxVector3 get() const { return mValue; }
    void set(const KxVector3& value) { mValue = value; }
    KxVector3 mValue;
};

}  // namespace

TEST(KxPropertyConversion, IntegersComeOutAsTheirTypeExtendsThem) {
    struct Case {
        u16 type;
        u64 stored;
        s32 expected;
    };
    const Case cases[] = {
        {KX_PROP_TYPE_S8, 0xFF, -1},
        {KX_PROP_TYPE_U8, 0xFF, 255},
        {KX_PROP_TYPE_BOOL, 0x01, 1},
        {KX_PROP_TYPE_S16, 0x8000, -32768},
        {KX_PROP_TYPE_U16, 0x8000, 32768},
        {KX_PROP_TYPE_U32, 0xFFFFFFFE, -2},
        {KX_PROP_TYPE_S64, 0x123456789ull, 0x23456789},
        {KX_PROP_TYPE_COLOR, 0x12345678, 0},
    };
    for (const Case& c : cases) {
        cScalarField field{};
        field.mU64 = c.stored;
        EXPECT_EQ(fieldOf(c.type, &field).getAsInteger(), c.expected) << c.type;
    }
}

TEST(KxPropertyConversion, FloatsTruncateTowardZeroAndSaturate) {
    struct Case {
        f64 value;
        s32 expected;
    };
    const Case cases[] = {{-2.7, -2}, {2.7, 2}, {-0.5, 0}, {3.0e9, INT32_MAX}, {-3.0e9, INT32_MIN}};
    for (const Case& c : cases) {
        cScalarField field{};
        field.mF32 = static_cast<f32>(c.value);
        EXPECT_EQ(fieldOf(KX_PROP_TYPE_F32, &field).getAsInteger(), c.expected) << c.value;
        field.mF64 = c.value;
        EXPECT_EQ(fieldOf(KX_PROP_TYPE_F64, &field).getAsInteger(), c.expected) << c.value;
    }
    cScalarField field{};
    field.mF32 = __builtin_nanf("");
    EXPECT_EQ(fieldOf(KX_PROP_TYPE_F32, &field).getAsInteger(), 0);
}

TEST(KxPropertyConversion, SetFromIntegerStoresTheTypesWidth) {
    struct Case {
        u16 type;
        s32 value;
        u64 expected;  // the whole 8-byte field afterwards, from all 0xEE
    };
    const Case cases[] = {
        {KX_PROP_TYPE_U64, -1, ~u64{0}},
        {KX_PROP_TYPE_S64, -2, ~u64{1}},
        {KX_PROP_TYPE_BOOL, -1, 0xEEEEEEEEEEEEEE01ull},
        {KX_PROP_TYPE_BOOL, 0, 0xEEEEEEEEEEEEEE00ull},
        {KX_PROP_TYPE_S8, 0x1FF, 0xEEEEEEEEEEEEEEFFull},
        {KX_PROP_TYPE_U16, 0x12345, 0xEEEEEEEEEEEE2345ull},
        {KX_PROP_TYPE_U32, -1, 0xEEEEEEEEFFFFFFFFull},
        {KX_PROP_TYPE_VECTOR3, 5, 0xEEEEEEEEEEEEEEEEull},
    };
    for (const Case& c : cases) {
        cScalarField field;
        std::memset(&field, 0xEE, sizeof(field));
        KxProperty property = fieldOf(c.type, &field);
        property.setFromInteger(c.value);
        EXPECT_EQ(field.mU64, c.expected) << c.type << " " << c.value;
    }

    cScalarField field{};
    KxProperty f32Property = fieldOf(KX_PROP_TYPE_F32, &field);
    f32Property.setFromInteger(16777217);  // to the nearest float
    EXPECT_EQ(field.mF32, 16777216.0f);
    KxProperty f64Property = fieldOf(KX_PROP_TYPE_F64, &field);
    f64Property.setFromInteger(-7);
    EXPECT_EQ(field.mF64, -7.0);
    EXPECT_EQ(f64Property.getAsFloat(), -7.0f);
    f64Property.setFromFloat(0.1f);
    EXPECT_EQ(field.mF64, static_cast<f64>(0.1f));
    EXPECT_EQ(fieldOf(KX_PROP_TYPE_U32, &field).getAsFloat(), 0.0f);
}

TEST(KxPropertyConversion, ColoursClampAndRound) {
    u32 colour = 0x80FF0000;  // R 0, G 0, B 255, A 128
    KxProperty property = fieldOf(KX_PROP_TYPE_COLOR, &colour);
    KxVector4 read;
    property.getAsVector4(read);
    EXPECT_EQ(read.x, 0.0f);
    EXPECT_EQ(read.z, 1.0f);
    EXPECT_FLOAT_EQ(read.w, 128.0f / 255.0f);

    property.setFromVector4(KxVector4{2.0f, -0.5f, 0.5f, 1.0f});
    EXPECT_EQ(colour & 0xFF, 255u);
    EXPECT_EQ((colour >> 8) & 0xFF, 129u);  // the low 8 bits of -127
    EXPECT_EQ((colour >> 16) & 0xFF, 127u);
    EXPECT_EQ(colour >> 24, 255u);

    property.setFromVector4(KxVector4{-1.0e12f, __builtin_nanf(""), 0.0f, 0.999f});
    EXPECT_EQ(colour, 0xFE000000u);
}

TEST(KxPropertyConversion, RangesTakeTheSmallerEndAsStart) {
    s32 range[2] = {};
    KxProperty property = fieldOf(KX_PROP_TYPE_RANGE, range);
    property.setFromVector4(KxVector4{5.0f, 2.9f, 0.0f, 0.0f});
    EXPECT_EQ(range[0], 2);
    EXPECT_EQ(range[1], 3);
    KxVector4 read;
    property.getAsVector4(read);
    EXPECT_EQ(read.x, 2.0f);
    EXPECT_EQ(read.y, 5.0f);

    f32 rangeF[2] = {};
    KxProperty floats = fieldOf(KX_PROP_TYPE_RANGEF, rangeF);
    floats.setFromVector4(KxVector4{1.5f, -0.5f, 0.0f, 0.0f});
    EXPECT_EQ(rangeF[0], -0.5f);
    EXPECT_EQ(rangeF[1], 2.0f);

    u32 rangeU16 = 0;
    KxProperty halves = fieldOf(KX_PROP_TYPE_RANGEU16, &rangeU16);
    halves.setFromVector4(KxVector4{70000.0f, 10.0f, 0.0f, 0.0f});  // 70000 cuts to 4464
    EXPECT_EQ(rangeU16, 10u | (4454u << 16));
    halves.getAsVector4(read);
    EXPECT_EQ(read.x, 10.0f);
    EXPECT_EQ(read.y, 4464.0f);
}

TEST(KxPropertyConversion, VectorsByType) {
    KxVector3 field{1.0f, 2.0f, 3.0f, 99.0f};
    KxProperty vector3 = fieldOf(KX_PROP_TYPE_VECTOR3, &field);
    KxVector4 read;
    vector3.getAsVector4(read);
    EXPECT_EQ(read.z, 3.0f);
    EXPECT_EQ(read.w, 0.0f);
    vector3.setFromVector4(KxVector4{4.0f, 5.0f, 6.0f, 5.0f});
    EXPECT_EQ(field.w, 0.0f);

    cVectorOwner owner;
    KxProperty accessor =
        KxProperty::accessor<&cVectorOwner::get, &cVectorOwner::set>(&owner, "v", KX_PROP_TYPE_VECTOR3);
    accessor.setFromVector4(KxVector4{4.0f, 5.0f, 6.0f, 5.0f});
    EXPECT_EQ(owner.mValue.w, 5.0f);

    f32 float3[4] = {0.0f, 0.0f, 0.0f, -1.0f};
    KxProperty packed = fieldOf(KX_PROP_TYPE_FLOAT3, float3);
    packed.setFromVector4(KxVector4{1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(float3[2], 3.0f);
    EXPECT_EQ(float3[3], -1.0f);  // 12-byte elements

    f32 pair[4] = {7.0f, 8.0f, -1.0f, -1.0f};
    KxProperty ease = fieldOf(KX_PROP_TYPE_EASECURVE, pair);
    ease.getAsVector4(read);
    EXPECT_EQ(read.y, 8.0f);
    EXPECT_EQ(read.z, 0.0f);
    ease.setFromVector4(KxVector4{1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(pair[1], 2.0f);
    EXPECT_EQ(pair[2], -1.0f);

    u64 other = 42;
    KxProperty integer = fieldOf(KX_PROP_TYPE_U64, &other);
    read = KxVector4{1.0f, 1.0f, 1.0f, 1.0f};
    integer.getAsVector4(read);
    EXPECT_EQ(read.x + read.y + read.z + read.w, 0.0f);
    integer.setFromVector4(KxVector4{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(other, 42u);
}

TEST(KxPropertyConversion, Matrix33IsATwoDimensionalTransform) {
    const f32 garbage = -99.0f;
    f32 field[12] = {1, 2, garbage, garbage, 3, 4, garbage, garbage, 5, 6, garbage, garbage};
    KxProperty property = fieldOf(KX_PROP_TYPE_MATRIX33, field);
    KxMatrix44 matrix;
    property.getMatrix(matrix);
    const f32 expected[4][4] = {{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {5, 6, 0, 1}};
    EXPECT_EQ(std::memcmp(matrix.m, expected, sizeof(expected)), 0);

    property.setMatrix(matrix);
    const f32 written[12] = {1, 2, 0, garbage, 3, 4, 0, garbage, 5, 6, 1, garbage};
    EXPECT_EQ(std::memcmp(field, written, sizeof(written)), 0);
}

TEST(KxPropertyConversion, MatrixLayoutsByType) {
    KxMatrix44 source;
    for (int i = 0; i < 16; ++i) {
        source.m[i / 4][i % 4] = static_cast<f32>(i + 1);
    }

    f32 float4x3[12] = {};
    KxProperty rows43 = fieldOf(KX_PROP_TYPE_FLOAT4X3, float4x3);
    rows43.setMatrix(source);
    const f32 expected43[12] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};
    EXPECT_EQ(std::memcmp(float4x3, expected43, sizeof(expected43)), 0);
    KxMatrix44 read;
    rows43.getMatrix(read);
    EXPECT_EQ(read.m[3][0], 13.0f);
    EXPECT_EQ(read.m[2][3], 0.0f);
    EXPECT_EQ(read.m[3][3], 1.0f);

    f32 float3x3[10] = {};
    float3x3[9] = -1.0f;
    KxProperty rows33 = fieldOf(KX_PROP_TYPE_FLOAT3X3, float3x3);
    rows33.setMatrix(source);
    const f32 expected33[10] = {1, 2, 3, 5, 6, 7, 9, 10, 11, -1};
    EXPECT_EQ(std::memcmp(float3x3, expected33, sizeof(expected33)), 0);
    rows33.getMatrix(read);
    EXPECT_EQ(read.m[1][2], 7.0f);
    EXPECT_EQ(read.m[1][3], 0.0f);
    EXPECT_EQ(read.m[3][0], 0.0f);

    f32 float3x4[12] = {};
    KxProperty rows34 = fieldOf(KX_PROP_TYPE_FLOAT3X4, float3x4);
    rows34.setMatrix(source);
    EXPECT_EQ(float3x4[11], 12.0f);
    rows34.getMatrix(read);
    EXPECT_EQ(read.m[2][3], 12.0f);
    EXPECT_EQ(read.m[3][0], 0.0f);
    EXPECT_EQ(read.m[3][3], 1.0f);

    KxVector3 vector{1.0f, 2.0f, 3.0f, 0.0f};
    KxProperty notAMatrix = fieldOf(KX_PROP_TYPE_VECTOR3, &vector);
    notAMatrix.getMatrix(read);
    EXPECT_EQ(std::memcmp(read.m, KxMatrix44::identity().m, sizeof(read.m)), 0);
    notAMatrix.setMatrix(source);
    EXPECT_EQ(vector.x, 1.0f);
}
