#include "core/serial/KxXmlValueForm.h"

#include "core/system/KxLocalTime.h"
#include "core/text/KxNumberText.h"
#include "core/property/KxProperty.h"
#include "core/math/KxRect3d.h"
#include "core/serial/KxXmlHandler.h"
#include "core/serial/KxXmlWriter.h"

#include <cstring>

namespace {

// How the components of a tuple are written: "%d", "%f" or "%.20lf".
enum class Number : u8 { Int32, Fixed6, Fixed20 };

// A value made of 4-byte components: each attribute names one word of the element.
struct Tuple {
    u16 mType;
    Number mNumber;
    u8 mCount;
    const char* const* mpNames;
    const u8* mpWords;
};

constexpr u8 kSequence[24] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
constexpr u8 kTwoVectors[6] = {0, 1, 2, 4, 5, 6};
constexpr u8 kCapsuleWords[7] = {0, 1, 2, 4, 5, 6, 8};
constexpr u8 kTriangleWords[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
constexpr u8 kObbWords[19] = {16, 17, 18, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr u8 kHermiteWords[16] = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
constexpr u8 kRect3dWords[8] = {0, 1, 2, 4, 5, 6, 3, 7};
constexpr u8 kMatrix33Words[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kSizeNames[] = {"w", "h"};
constexpr const char* kRectNames[] = {"l", "t", "r", "b"};
constexpr const char* kEaseNames[] = {"p1", "p2"};
constexpr const char* kRangeNames[] = {"s", "r"};
constexpr const char* kMatrix44Names[] = {"m00", "m01", "m02", "m03", "m10", "m11", "m12", "m13",
                                          "m20", "m21", "m22", "m23", "m30", "m31", "m32", "m33"};
constexpr const char* kObbNames[] = {"x",   "y",   "z",   "m00", "m01", "m02", "m03", "m10", "m11", "m12",
                                     "m13", "m20", "m21", "m22", "m23", "m30", "m31", "m32", "m33"};
constexpr const char* kMatrix33Names[] = {"m00", "m01", "m02", "m10", "m11", "m12", "m20", "m21", "m22"};
constexpr const char* kLineNames[] = {"x0", "y0", "z0", "dirx", "diry", "dirz"};
constexpr const char* kSegmentNames[] = {"x0", "y0", "z0", "x1", "y1", "z1"};
constexpr const char* kRayNames[] = {"x", "y", "z", "dirx", "diry", "dirz"};
constexpr const char* kPlaneNames[] = {"nx", "ny", "nz", "dist"};
constexpr const char* kSphereNames[] = {"x", "y", "z", "r"};
constexpr const char* kCapsuleNames[] = {"x0", "y0", "z0", "x1", "y1", "z1", "r"};
constexpr const char* kAabbNames[] = {"minx", "miny", "minz", "maxx", "maxy", "maxz"};
constexpr const char* kTriangleNames[] = {"x0", "y0", "z0", "x1", "y1", "z1", "x2", "y2", "z2"};
constexpr const char* kConeNames[] = {"x0", "y0", "z0", "x1", "y1", "z1", "r0", "r1"};
constexpr const char* kTorusNames[] = {"x", "y", "z", "ax", "ay", "az", "r", "cr"};
constexpr const char* kEllipsoidNames[] = {"x", "y", "z", "rx", "ry", "rz"};
constexpr const char* kHermiteNames[] = {"x0", "y0", "x1", "y1", "x2", "y2", "x3", "y3",
                                         "x4", "y4", "x5", "y5", "x6", "y6", "x7", "y7"};
constexpr const char* kFourPairNames[] = {"x00", "x01", "x02", "x03", "y00", "y01", "y02", "y03",
                                          "z00", "z01", "z02", "z03", "x10", "x11", "x12", "x13",
                                          "y10", "y11", "y12", "y13", "z10", "z11", "z12", "z13"};
constexpr const char* kRect3dNames[] = {"normalx", "normaly", "normalz", "centerx",
                                        "centery", "centerz", "sizex",   "sizey"};
constexpr const char* kRect3dXZNames[] = {"centerx", "centery", "sizex", "sizey", "height"};
constexpr const char* kRayYNames[] = {"x", "y", "z", "diry"};
constexpr const char* kColorNames[] = {"r", "g", "b", "a"};
constexpr const char* kValueFormDateNames[] = {"year", "month", "day", "hour", "minute", "second"};

constexpr Tuple kTuples[] = {
    {KX_PROP_TYPE_POINT, Number::Int32, 2, kXyzw, kSequence},
    {KX_PROP_TYPE_SIZE, Number::Int32, 2, kSizeNames, kSequence},
    {KX_PROP_TYPE_RECT, Number::Int32, 4, kRectNames, kSequence},
    {KX_PROP_TYPE_RANGE, Number::Int32, 2, kRangeNames, kSequence},
    {KX_PROP_TYPE_MATRIX44, Number::Fixed6, 16, kMatrix44Names, kSequence},
    {KX_PROP_TYPE_VECTOR3, Number::Fixed6, 3, kXyzw, kSequence},
    {KX_PROP_TYPE_VECTOR4, Number::Fixed6, 4, kXyzw, kSequence},
    {KX_PROP_TYPE_QUATERNION, Number::Fixed6, 4, kXyzw, kSequence},
    {KX_PROP_TYPE_FLOAT2, Number::Fixed6, 2, kXyzw, kSequence},
    {KX_PROP_TYPE_FLOAT3, Number::Fixed6, 3, kXyzw, kSequence},
    {KX_PROP_TYPE_FLOAT4, Number::Fixed6, 4, kXyzw, kSequence},
    {KX_PROP_TYPE_EASECURVE, Number::Fixed6, 2, kEaseNames, kSequence},
    {KX_PROP_TYPE_LINE, Number::Fixed20, 6, kLineNames, kTwoVectors},
    {KX_PROP_TYPE_LINESEGMENT, Number::Fixed20, 6, kSegmentNames, kTwoVectors},
    {KX_PROP_TYPE_RAY, Number::Fixed20, 6, kRayNames, kTwoVectors},
    {KX_PROP_TYPE_PLANE, Number::Fixed20, 4, kPlaneNames, kSequence},
    {KX_PROP_TYPE_SPHERE, Number::Fixed20, 4, kSphereNames, kSequence},
    {KX_PROP_TYPE_CAPSULE, Number::Fixed20, 7, kCapsuleNames, kCapsuleWords},
    {KX_PROP_TYPE_AABB, Number::Fixed20, 6, kAabbNames, kTwoVectors},
    {KX_PROP_TYPE_OBB, Number::Fixed20, 19, kObbNames, kObbWords},
    {KX_PROP_TYPE_CYLINDER, Number::Fixed20, 7, kCapsuleNames, kCapsuleWords},
    {KX_PROP_TYPE_TRIANGLE, Number::Fixed20, 9, kTriangleNames, kTriangleWords},
    {KX_PROP_TYPE_CONE, Number::Fixed6, 8, kConeNames, kSequence},
    {KX_PROP_TYPE_TORUS, Number::Fixed6, 8, kTorusNames, kSequence},
    {KX_PROP_TYPE_ELLPSOID, Number::Fixed6, 6, kEllipsoidNames, kTwoVectors},
    {KX_PROP_TYPE_RANGEF, Number::Fixed6, 2, kRangeNames, kSequence},
    {KX_PROP_TYPE_HERMITECURVE, Number::Fixed6, 16, kHermiteNames, kHermiteWords},
    {KX_PROP_TYPE_LINESEGMENT4, Number::Fixed20, 24, kFourPairNames, kSequence},
    {KX_PROP_TYPE_AABB4, Number::Fixed20, 24, kFourPairNames, kSequence},
    {KX_PROP_TYPE_VECTOR2, Number::Fixed6, 2, kXyzw, kSequence},
    {KX_PROP_TYPE_MATRIX33, Number::Fixed6, 9, kMatrix33Names, kMatrix33Words},
    {KX_PROP_TYPE_RECT3D, Number::Fixed20, 8, kRect3dNames, kRect3dWords},
    {KX_PROP_TYPE_RAY_Y, Number::Fixed20, 4, kRayYNames, kSequence},
    {KX_PROP_TYPE_POINTF, Number::Fixed6, 2, kXyzw, kSequence},
    {KX_PROP_TYPE_SIZEF, Number::Fixed6, 2, kSizeNames, kSequence},
    {KX_PROP_TYPE_RECTF, Number::Fixed6, 4, kRectNames, kSequence},
};

const Tuple* findTuple(u16 type) {
    for (const Tuple& tuple : kTuples) {
        if (tuple.mType == type) {
            return &tuple;
        }
    }
    return nullptr;
}

bool isScalar(u16 type) {
    return (type >= KX_PROP_TYPE_BOOL && type <= KX_PROP_TYPE_F64) || type == KX_PROP_TYPE_COLOR ||
           type == KX_PROP_TYPE_RANGEU16 || type == KX_PROP_TYPE_VARIABLE || type == KX_PROP_TYPE_PLANE_XZ;
}

template <typename T>
T valueFormLoad(const void* pValue, u32 offset = 0) {
    T value;
    std::memcpy(&value, static_cast<const char*>(pValue) + offset, sizeof(T));
    return value;
}

template <typename T>
void valueFormStore(void* pValue, T value, u32 offset = 0) {
    std::memcpy(static_cast<char*>(pValue) + offset, &value, sizeof(T));
}

const char* valueFormAttribute(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    return KxXmlHandler::findAttribute(pName, pAttributes, count);
}

s64 readInt(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    return kxParseInteger(valueFormAttribute(pName, pAttributes, count));
}

f64 valueFormReadReal(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    return kxParseReal(valueFormAttribute(pName, pAttributes, count));
}

void addSigned(KxXmlWriter& writer, const char* pName, s64 value) {
    writer.addAttribute(pName, kxFormatSigned(value).c_str());
}

void addFixed(KxXmlWriter& writer, const char* pName, f64 value, s32 decimals) {
    writer.addAttribute(pName, kxFormatFixed(value, decimals).c_str());
}

void writeTuple(KxXmlWriter& writer, const Tuple& tuple, const void* pValue) {
    for (u32 i = 0; i < tuple.mCount; ++i) {
        const u32 offset = tuple.mpWords[i] * 4u;
        if (tuple.mNumber == Number::Int32) {
            addSigned(writer, tuple.mpNames[i], valueFormLoad<s32>(pValue, offset));
        } else {
            addFixed(writer, tuple.mpNames[i], valueFormLoad<f32>(pValue, offset), tuple.mNumber == Number::Fixed6 ? 6 : 20);
        }
    }
}

void readTuple(const Tuple& tuple, u32 first, u32 count, const KxXmlAttribute* pAttributes, u32 attributeCount,
               void* pValue) {
    for (u32 i = first; i < first + count; ++i) {
        const u32 offset = tuple.mpWords[i] * 4u;
        if (tuple.mNumber == Number::Int32) {
            valueFormStore(pValue, s32(readInt(tuple.mpNames[i], pAttributes, attributeCount)), offset);
        } else {
            valueFormStore(pValue, f32(valueFormReadReal(tuple.mpNames[i], pAttributes, attributeCount)), offset);
        }
    }
}

// u32 takes every byte as a digit: "12a" is 12 * 10 + ('a' - '0').
u32 readDigitsModulo(const char* pText) {
    u32 value = 0;
    for (const u8* byte = reinterpret_cast<const u8*>(pText); *byte != 0; ++byte) {
        value = value * 10u + (u32(*byte) - 0x30u);
    }
    return value;
}

void writeVariable(KxXmlWriter& writer, const void* pValue) {
    const s32 type = valueFormLoad<s32>(pValue);
    addSigned(writer, "type", type);
    if (type == 0) {
        writer.addAttribute("value", kxFormatUnsigned(valueFormLoad<u32>(pValue, 4)).c_str());
    } else if (type == 1) {
        addSigned(writer, "value", valueFormLoad<s32>(pValue, 4));
    } else if (type == 2) {
        addFixed(writer, "value", valueFormLoad<f32>(pValue, 4), 20);
    }
}

void readVariable(const KxXmlAttribute* pAttributes, u32 count, void* pValue) {
    const s32 type = s32(readInt("type", pAttributes, count));
    valueFormStore(pValue, type);
    const char* value = valueFormAttribute("value", pAttributes, count);
    if (type == 0) {
        valueFormStore(pValue, u32(kxParseUnsigned64(value)), 4);
    } else if (type == 1) {
        valueFormStore(pValue, s32(kxParseInteger(value)), 4);
    } else if (type == 2) {
        valueFormStore(pValue, f32(kxParseReal(value)), 4);
    }
}

void writeScalar(KxXmlWriter& writer, u16 type, const void* pValue) {
    switch (type) {
    case KX_PROP_TYPE_BOOL: writer.addAttribute("value", valueFormLoad<u8>(pValue) != 0 ? "true" : "false"); break;
    case KX_PROP_TYPE_U8: addSigned(writer, "value", valueFormLoad<u8>(pValue)); break;
    case KX_PROP_TYPE_U16: addSigned(writer, "value", valueFormLoad<u16>(pValue)); break;
    case KX_PROP_TYPE_U32: writer.addAttribute("value", kxFormatUnsigned(valueFormLoad<u32>(pValue)).c_str()); break;
    case KX_PROP_TYPE_U64: writer.addAttribute("value", kxFormatUnsigned(valueFormLoad<u64>(pValue)).c_str()); break;
    case KX_PROP_TYPE_S8: addSigned(writer, "value", valueFormLoad<s8>(pValue)); break;
    case KX_PROP_TYPE_S16: addSigned(writer, "value", valueFormLoad<s16>(pValue)); break;
    case KX_PROP_TYPE_S32: addSigned(writer, "value", valueFormLoad<s32>(pValue)); break;
    case KX_PROP_TYPE_S64: addSigned(writer, "value", valueFormLoad<s64>(pValue)); break;
    case KX_PROP_TYPE_F32: addFixed(writer, "value", valueFormLoad<f32>(pValue), 6); break;
    case KX_PROP_TYPE_F64: addFixed(writer, "value", valueFormLoad<f64>(pValue), 6); break;
    case KX_PROP_TYPE_COLOR:
        for (u32 i = 0; i < 4; ++i) {
            addSigned(writer, kColorNames[i], valueFormLoad<u8>(pValue, i));
        }
        break;
    case KX_PROP_TYPE_RANGEU16:
        addSigned(writer, "s", valueFormLoad<u16>(pValue));
        addSigned(writer, "r", valueFormLoad<u16>(pValue, 2));
        break;
    case KX_PROP_TYPE_VARIABLE: writeVariable(writer, pValue); break;
    case KX_PROP_TYPE_PLANE_XZ: addFixed(writer, "dist", -valueFormLoad<f32>(pValue), 20); break;
    default: break;
    }
}

void readScalar(u16 type, const KxXmlAttribute* pAttributes, u32 count, void* pValue) {
    const char* value = valueFormAttribute("value", pAttributes, count);
    switch (type) {
    case KX_PROP_TYPE_BOOL: valueFormStore(pValue, u8(std::strcmp(value, "true") == 0 ? 1 : 0)); break;
    case KX_PROP_TYPE_U8:
    case KX_PROP_TYPE_S8: valueFormStore(pValue, u8(kxParseInteger(value))); break;
    case KX_PROP_TYPE_U16:
    case KX_PROP_TYPE_S16: valueFormStore(pValue, u16(kxParseInteger(value))); break;
    case KX_PROP_TYPE_U32: valueFormStore(pValue, readDigitsModulo(value)); break;
    case KX_PROP_TYPE_U64: valueFormStore(pValue, kxParseUnsigned64(value)); break;
    case KX_PROP_TYPE_S32: valueFormStore(pValue, u32(kxParseInteger(value))); break;
    case KX_PROP_TYPE_S64: valueFormStore(pValue, kxParseInteger(value)); break;
    case KX_PROP_TYPE_F32: valueFormStore(pValue, f32(kxParseReal(value))); break;
    case KX_PROP_TYPE_F64: valueFormStore(pValue, kxParseReal(value)); break;
    case KX_PROP_TYPE_COLOR:
        for (u32 i = 0; i < 4; ++i) {
            valueFormStore(pValue, u8(readInt(kColorNames[i], pAttributes, count)), i);
        }
        break;
    case KX_PROP_TYPE_RANGEU16:
        valueFormStore(pValue, u16(readInt("s", pAttributes, count)));
        valueFormStore(pValue, u16(readInt("r", pAttributes, count)), 2);
        break;
    case KX_PROP_TYPE_VARIABLE: readVariable(pAttributes, count, pValue); break;
    case KX_PROP_TYPE_PLANE_XZ: valueFormStore(pValue, f32(-valueFormReadReal("dist", pAttributes, count))); break;
    default: break;
    }
}

void writeTime(KxXmlWriter& writer, const void* pValue) {
    const KxLocalDate date = kxLocalDateOf(KxTime{valueFormLoad<s64>(pValue)});
    const s32 fields[] = {date.mYear, date.mMonth, date.mDay, date.mHour, date.mMinute, date.mSecond};
    for (u32 i = 0; i < 6; ++i) {
        addSigned(writer, kValueFormDateNames[i], fields[i]);
    }
}

void writeRect3dXZ(KxXmlWriter& writer, const void* pValue) {
    const KxRect3dXZ rect = valueFormLoad<KxRect3dXZ>(pValue);
    const KxVector2 center = rect.getCenter();
    const KxVector2 size = rect.getSize();
    const f32 fields[] = {center.x, center.y, size.x, size.y, rect.mHeight};
    for (u32 i = 0; i < 5; ++i) {
        addFixed(writer, kRect3dXZNames[i], fields[i], 20);
    }
}

// The corners come back as the centre minus and plus half the size.
void readRect3dXZ(const KxXmlAttribute* pAttributes, u32 count, void* pValue) {
    f32 fields[5];
    for (u32 i = 0; i < 5; ++i) {
        fields[i] = f32(valueFormReadReal(kRect3dXZNames[i], pAttributes, count));
    }
    const f32 halfX = fields[2] / 2.0f;
    const f32 halfZ = fields[3] / 2.0f;
    KxRect3dXZ rect;
    rect.mCorners[0] = {fields[0] - halfX, fields[1] - halfZ};
    rect.mCorners[1] = {fields[0] - halfX, fields[1] + halfZ};
    rect.mCorners[2] = {fields[0] + halfX, fields[1] - halfZ};
    rect.mCorners[3] = {fields[0] + halfX, fields[1] + halfZ};
    rect.mHeight = fields[4];
    std::memcpy(pValue, &rect, 36);
}

void writeRect3dCollision(KxXmlWriter& writer, const void* pValue) {
    const KxRect3dCollision rect = valueFormLoad<KxRect3dCollision>(pValue);
    const KxVector3 center = rect.getCenter();
    const KxVector2 size = rect.getSize();
    const f32 fields[] = {rect.mPlane.x, rect.mPlane.y, rect.mPlane.z, center.x, center.y, center.z, size.x, size.y};
    for (u32 i = 0; i < 8; ++i) {
        addFixed(writer, kRect3dNames[i], fields[i], 20);
    }
}

void readRect3dCollision(const KxXmlAttribute* pAttributes, u32 count, void* pValue) {
    f32 fields[8];
    for (u32 i = 0; i < 8; ++i) {
        fields[i] = f32(valueFormReadReal(kRect3dNames[i], pAttributes, count));
    }
    KxRect3dCollision rect;
    rect.set({fields[0], fields[1], fields[2], 0.0f}, {fields[3], fields[4], fields[5], 0.0f}, {fields[6], fields[7]});
    std::memcpy(pValue, &rect, sizeof(rect));
}

// Only the linear part and the translation are stored; the rest is constant.
void readMatrix33(const Tuple& tuple, const KxXmlAttribute* pAttributes, u32 count, void* pValue) {
    constexpr u32 kRead[] = {0, 1, 3, 4, 6, 7};
    for (u32 i : kRead) {
        readTuple(tuple, i, 1, pAttributes, count, pValue);
    }
    valueFormStore(pValue, 0.0f, 2 * 4);
    valueFormStore(pValue, 0.0f, 6 * 4);
    valueFormStore(pValue, 1.0f, 10 * 4);
}

void normalizeLineDirection(void* pValue) {
    KxVector3 direction{valueFormLoad<f32>(pValue, 16), valueFormLoad<f32>(pValue, 20), valueFormLoad<f32>(pValue, 24), 0.0f};
    direction = direction.normalized();
    valueFormStore(pValue, direction.x, 16);
    valueFormStore(pValue, direction.y, 20);
    valueFormStore(pValue, direction.z, 24);
}

} // namespace

bool kxXmlCanWriteValue(u16 type) {
    return findTuple(type) != nullptr || isScalar(type) || type == KX_PROP_TYPE_TIME ||
           type == KX_PROP_TYPE_RECT3D_XZ || type == KX_PROP_TYPE_RECT3D_COLLISION;
}

bool kxXmlCanReadValue(u16 type) { return type != KX_PROP_TYPE_TIME && kxXmlCanWriteValue(type); }

void kxXmlWriteValue(KxXmlWriter& writer, u16 type, const void* pValue) {
    if (const Tuple* tuple = findTuple(type)) {
        writeTuple(writer, *tuple, pValue);
    } else if (type == KX_PROP_TYPE_TIME) {
        writeTime(writer, pValue);
    } else if (type == KX_PROP_TYPE_RECT3D_XZ) {
        writeRect3dXZ(writer, pValue);
    } else if (type == KX_PROP_TYPE_RECT3D_COLLISION) {
        writeRect3dCollision(writer, pValue);
    } else {
        writeScalar(writer, type, pValue);
    }
}

bool kxXmlReadValue(u16 type, const KxXmlAttribute* pAttributes, u32 count, void* pValue) {
    if (!kxXmlCanReadValue(type)) {
        return false;
    }
    if (const Tuple* tuple = findTuple(type)) {
        if (type == KX_PROP_TYPE_MATRIX33) {
            readMatrix33(*tuple, pAttributes, count, pValue);
            return true;
        }
        readTuple(*tuple, 0, tuple->mCount, pAttributes, count, pValue);
        if (type == KX_PROP_TYPE_LINE) {
            normalizeLineDirection(pValue);
        }
    } else if (type == KX_PROP_TYPE_RECT3D_XZ) {
        readRect3dXZ(pAttributes, count, pValue);
    } else if (type == KX_PROP_TYPE_RECT3D_COLLISION) {
        readRect3dCollision(pAttributes, count, pValue);
    } else {
        readScalar(type, pAttributes, count, pValue);
    }
    return true;
}
