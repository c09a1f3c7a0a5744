// Conversions between a descriptor's value and integers, floats, four-float
// vectors and 4x4 matrices, by the descriptor's type code.
#include <cmath>
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "core/property/KxProperty.h"
#include "core/math/KxVector.h"

namespace {

// Toward zero; beyond the 32-bit range the nearest end, NaN 0.
s32 truncateToS32(f64 value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= -2147483649.0) {
        return INT32_MIN;
    }
    if (value >= 2147483648.0) {
        return INT32_MAX;
    }
    return static_cast<s32>(value);
}

constexpr f32 kByteToUnit = 1.0f / 255.0f;

u8 unitToByte(f32 value) {
    const f32 clamped = value > 1.0f ? 1.0f : value;
    return static_cast<u8>(truncateToS32(clamped * 255.0f) & 0xFF);
}

struct RangeS32 {
    s32 mStart;
    s32 mLength;
};

struct RangeF32 {
    f32 mStart;
    f32 mLength;
};

// Signed 32-bit sum and difference with wrap-around, as the integer registers give them.
s32 wrappingAdd(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); }
s32 wrappingSubtract(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b)); }

}  // namespace

s32 KxProperty::getAsInteger() const {
    switch (getType()) {
        case KX_PROP_TYPE_BOOL:
        case KX_PROP_TYPE_U8:
            return getU8();
        case KX_PROP_TYPE_S8:
            return static_cast<s8>(getU8());
        case KX_PROP_TYPE_U16:
            return getU16();
        case KX_PROP_TYPE_S16:
            return static_cast<s16>(getU16());
        case KX_PROP_TYPE_U32:
        case KX_PROP_TYPE_S32:
            return static_cast<s32>(getU32());
        case KX_PROP_TYPE_U64:
        case KX_PROP_TYPE_S64:
            return static_cast<s32>(static_cast<u32>(getU64()));
        case KX_PROP_TYPE_F32:
            return truncateToS32(getF32());
        case KX_PROP_TYPE_F64:
            return truncateToS32(getF64());
        default:
            return 0;
    }
}

void KxProperty::setFromInteger(s32 value) {
    switch (getType()) {
        case KX_PROP_TYPE_BOOL:
            setU8(value != 0 ? 1 : 0);
            break;
        case KX_PROP_TYPE_U8:
        case KX_PROP_TYPE_S8:
            setU8(static_cast<u8>(value));
            break;
        case KX_PROP_TYPE_U16:
        case KX_PROP_TYPE_S16:
            setU16(static_cast<u16>(value));
            break;
        case KX_PROP_TYPE_U32:
        case KX_PROP_TYPE_S32:
            setU32(static_cast<u32>(value));
            break;
        case KX_PROP_TYPE_U64:
        case KX_PROP_TYPE_S64:
            setU64(static_cast<u64>(static_cast<s64>(value)));
            break;
        case KX_PROP_TYPE_F32:
            setF32(static_cast<f32>(value));
            break;
        case KX_PROP_TYPE_F64:
            setF64(static_cast<f64>(value));
            break;
        default:
            break;
    }
}

f32 KxProperty::getAsFloat() const {
    switch (getType()) {
        case KX_PROP_TYPE_F32:
            return getF32();
        case KX_PROP_TYPE_F64:
            return static_cast<f32>(getF64());
        default:
            return 0.0f;
    }
}

void KxProperty::setFromFloat(f32 value) {
    switch (getType()) {
        case KX_PROP_TYPE_F32:
            setF32(value);
            break;
        case KX_PROP_TYPE_F64:
            setF64(value);
            break;
        default:
            break;
    }
}

void KxProperty::getAsVector4(KxVector4& out) const {
    out = KxVector4{};
    switch (getType()) {
        case KX_PROP_TYPE_COLOR: {
            const u32 word = getColor();
            out = {static_cast<f32>(word & 0xFF) * kByteToUnit, static_cast<f32>((word >> 8) & 0xFF) * kByteToUnit,
                   static_cast<f32>((word >> 16) & 0xFF) * kByteToUnit, static_cast<f32>(word >> 24) * kByteToUnit};
            break;
        }
        case KX_PROP_TYPE_VECTOR3:
            readLayout(KX_LAYOUT_VECTOR3, &out);
            break;
        case KX_PROP_TYPE_FLOAT3:
            readLayout(KX_LAYOUT_BYTES12, &out);
            break;
        case KX_PROP_TYPE_VECTOR4:
        case KX_PROP_TYPE_FLOAT4:
        case KX_PROP_TYPE_SPHERE:
            readLayout(KX_LAYOUT_BYTES16, &out);
            break;
        case KX_PROP_TYPE_FLOAT2:
        case KX_PROP_TYPE_VECTOR2:
        case KX_PROP_TYPE_EASECURVE:
            readLayout(KX_LAYOUT_BYTES8, &out);
            break;
        case KX_PROP_TYPE_RANGE: {
            RangeS32 range{};
            getRange(range);
            out.x = static_cast<f32>(range.mStart);
            out.y = static_cast<f32>(wrappingAdd(range.mStart, range.mLength));
            break;
        }
        case KX_PROP_TYPE_RANGEF: {
            RangeF32 range{};
            getRangeF(range);
            out.x = range.mStart;
            out.y = range.mStart + range.mLength;
            break;
        }
        case KX_PROP_TYPE_RANGEU16: {
            u32 word = 0;
            getRangeU16(word);
            const u32 start = word & 0xFFFF;
            out.x = static_cast<f32>(start);
            out.y = static_cast<f32>(start + (word >> 16));
            break;
        }
        default:
            break;
    }
}

void KxProperty::setFromVector4(const KxVector4& in) {
    switch (getType()) {
        case KX_PROP_TYPE_COLOR:
            setColor(u32{unitToByte(in.x)} | (u32{unitToByte(in.y)} << 8) | (u32{unitToByte(in.z)} << 16) |
                     (u32{unitToByte(in.w)} << 24));
            break;
        case KX_PROP_TYPE_VECTOR3:
            writeLayout(KX_LAYOUT_VECTOR3, &in);
            break;
        case KX_PROP_TYPE_FLOAT3:
            writeLayout(KX_LAYOUT_BYTES12, &in);
            break;
        case KX_PROP_TYPE_VECTOR4:
        case KX_PROP_TYPE_FLOAT4:
        case KX_PROP_TYPE_SPHERE:
            writeLayout(KX_LAYOUT_BYTES16, &in);
            break;
        case KX_PROP_TYPE_FLOAT2:
        case KX_PROP_TYPE_VECTOR2:
        case KX_PROP_TYPE_EASECURVE:
            writeLayout(KX_LAYOUT_BYTES8, &in);
            break;
        case KX_PROP_TYPE_RANGE: {
            const s32 a = truncateToS32(in.x);
            const s32 b = truncateToS32(in.y);
            const s32 start = a < b ? a : b;
            const s32 end = a < b ? b : a;
            setTime(RangeS32{start, wrappingSubtract(end, start)});
            break;
        }
        case KX_PROP_TYPE_RANGEF: {
            const f32 start = in.x < in.y ? in.x : in.y;
            const f32 end = in.x < in.y ? in.y : in.x;
            setEaseCurve(RangeF32{start, end - start});
            break;
        }
        case KX_PROP_TYPE_RANGEU16: {
            const u16 a = static_cast<u16>(truncateToS32(in.x));
            const u16 b = static_cast<u16>(truncateToS32(in.y));
            const u16 start = a < b ? a : b;
            const u16 length = static_cast<u16>(a < b ? b - a : a - b);
            setColor(u32{start} | (u32{length} << 16));
            break;
        }
        default:
            break;
    }
}

void KxProperty::getMatrix(KxMatrix44& out) const {
    out = KxMatrix44::identity();
    f32 v[12] = {};
    switch (getType()) {
        case KX_PROP_TYPE_MATRIX44:
        case KX_PROP_TYPE_FLOAT4X4:
        case KX_PROP_TYPE_HERMITECURVE:
            readLayout(KX_LAYOUT_BYTES64, out.m);
            break;
        case KX_PROP_TYPE_FLOAT3X3:
            readLayout(KX_LAYOUT_BYTES36, v);
            for (int row = 0; row < 3; ++row) {
                out.m[row][0] = v[row * 3];
                out.m[row][1] = v[row * 3 + 1];
                out.m[row][2] = v[row * 3 + 2];
            }
            break;
        case KX_PROP_TYPE_FLOAT4X3:
            readLayout(KX_LAYOUT_BYTES48, v);
            for (int row = 0; row < 4; ++row) {
                out.m[row][0] = v[row * 3];
                out.m[row][1] = v[row * 3 + 1];
                out.m[row][2] = v[row * 3 + 2];
            }
            break;
        case KX_PROP_TYPE_FLOAT3X4:
            readLayout(KX_LAYOUT_BYTES48, out.m);
            break;
        case KX_PROP_TYPE_MATRIX33:
            // A 2D transform: the linear part in rows 0-1, the translation in row 2.
            readLayout(KX_LAYOUT_MATRIX33, v);
            out.m[0][0] = v[0];
            out.m[0][1] = v[1];
            out.m[1][0] = v[4];
            out.m[1][1] = v[5];
            out.m[3][0] = v[8];
            out.m[3][1] = v[9];
            break;
        default:
            break;
    }
}

void KxProperty::setMatrix(const KxMatrix44& in) {
    f32 v[12] = {};
    switch (getType()) {
        case KX_PROP_TYPE_MATRIX44:
        case KX_PROP_TYPE_FLOAT4X4:
        case KX_PROP_TYPE_HERMITECURVE:
            writeLayout(KX_LAYOUT_BYTES64, in.m);
            break;
        case KX_PROP_TYPE_FLOAT3X3:
            for (int row = 0; row < 3; ++row) {
                std::memcpy(&v[row * 3], in.m[row], 3 * sizeof(f32));
            }
            writeLayout(KX_LAYOUT_BYTES36, v);
            break;
        case KX_PROP_TYPE_FLOAT4X3:
            for (int row = 0; row < 4; ++row) {
                std::memcpy(&v[row * 3], in.m[row], 3 * sizeof(f32));
            }
            writeLayout(KX_LAYOUT_BYTES48, v);
            break;
        case KX_PROP_TYPE_FLOAT3X4:
            writeLayout(KX_LAYOUT_BYTES48, in.m);
            break;
        case KX_PROP_TYPE_MATRIX33: {
            const f32 rows[12] = {in.m[0][0], in.m[0][1], 0.0f, 0.0f, in.m[1][0], in.m[1][1], 0.0f, 0.0f,
                                  in.m[3][0], in.m[3][1], 1.0f, 0.0f};
            writeLayout(KX_LAYOUT_MATRIX33, rows);
            break;
        }
        default:
            break;
    }
}
