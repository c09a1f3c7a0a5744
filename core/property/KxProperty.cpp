#include "core/property/KxProperty.h"

#include <cstring>

#include "core/property/KxPropertyTypeHandler.h"

static_assert(sizeof(KxProperty) == 80, "descriptors are 80 bytes, the value size of \"property\"");

namespace {

struct TypeEntry {
    const char* mpName;
    u32 mValueSize;
};

// Indexed by type code. The value sizes are part of the object file format.
constexpr TypeEntry kTypes[KX_PROP_TYPE_BUILTIN_COUNT] = {
    {"undefined", 0},      {"class", 8},        {"classref", 8},      {"bool", 1},
    {"u8", 1},             {"u16", 2},          {"u32", 4},           {"u64", 8},
    {"s8", 1},             {"s16", 2},          {"s32", 4},           {"s64", 8},
    {"f32", 4},            {"f64", 8},          {"string", 8},        {"color", 4},
    {"point", 8},          {"size", 8},         {"rect", 16},         {"matrix44", 64},
    {"vector3", 16},       {"vector4", 16},     {"quaternion", 16},   {"property", 80},
    {"event", 0},          {"group", 0},        {"pagebegin", 0},     {"pageend", 0},
    {"event32", 0},        {"array", 0},        {"propertylist", 0},  {"groupend", 0},
    {"cstring", 8},        {"time", 8},         {"float2", 8},        {"float3", 12},
    {"float4", 16},        {"float3x3", 36},    {"float4x3", 48},     {"float4x4", 64},
    {"easecurve", 8},      {"line", 32},        {"linesegment", 32},  {"ray", 32},
    {"Plane", 16},         {"sphere", 16},      {"capsule", 48},      {"aabb", 32},
    {"obb", 80},           {"cylinder", 48},    {"triangle", 48},     {"cone", 32},
    {"torus", 32},         {"ellpsoid", 32},    {"range", 8},         {"rangef", 8},
    {"rangeu16", 4},       {"hermitecurve", 64}, {"enumlist", 0},     {"float3x4", 48},
    {"linesegment4", 96},  {"aabb4", 96},       {"oscillator", 8},    {"variable", 8},
    {"vector2", 8},        {"matrix33", 48},    {"rect3d_xz", 48},    {"rect3d", 32},
    {"rect3d_collision", 160}, {"plane_xz", 4}, {"ray_y", 16},        {"pointf", 8},
    {"sizef", 8},          {"rectf", 16},       {"event64", 0},
};

constexpr char kCustomName[] = "custom";
constexpr u32 kCustomValueSize = 8;  // the first custom code holds a pointer

}  // namespace

u16 kxPropertyTypeFromName(const char* name) {
    if (name == nullptr) {
        return KX_PROP_TYPE_UNDEFINED;
    }
    for (u16 type = 0; type < KX_PROP_TYPE_BUILTIN_COUNT; ++type) {
        if (std::strcmp(kTypes[type].mpName, name) == 0) {
            return type;
        }
    }
    return std::strcmp(name, kCustomName) == 0 ? KX_PROP_TYPE_CUSTOM : KX_PROP_TYPE_UNDEFINED;
}

const char* kxPropertyTypeName(u16 type) {
    return type < KX_PROP_TYPE_BUILTIN_COUNT ? kTypes[type].mpName : kCustomName;
}

const char* kxPropertyTypeName(const KxProperty& descriptor) { return kxPropertyTypeName(descriptor.getType()); }

u32 kxPropertyValueSize(u16 type) {
    if (type < KX_PROP_TYPE_BUILTIN_COUNT) {
        return kTypes[type].mValueSize;
    }
    return type == KX_PROP_TYPE_CUSTOM ? kCustomValueSize : 0;
}

u32 KxProperty::valueSize() const { return kxPropertyValueSize(getType()); }

KxProperty KxProperty::marker(void* owner, const char* name, u16 type, u32 flags) {
    return field(owner, name, type, nullptr, flags);
}

KxProperty& KxProperty::initCustom(KxProperty& descriptor, void* owner, const char* name, const char* typeName,
                                   KxPropertyGetter getter, KxPropertySetter setter, u16 flags,
                                   KxPropertyCountGetter countGetter, KxPropertyResizer resize) {
    descriptor = KxProperty();
    descriptor.mName = name;
    descriptor.mAttr = kxCustomPropertyTypeCode(typeName) | (static_cast<u32>(flags) << 16) | KX_PROP_ACCESSOR;
    descriptor.mOwner = owner;
    descriptor.mGetter = getter;
    descriptor.mCountGetter = countGetter;
    descriptor.mSetter = setter;
    descriptor.mResize = resize;
    return descriptor;
}

KxProperty& KxProperty::initCustomField(KxProperty& descriptor, void* owner, const char* name, const char* typeName,
                                        void* address, u16 flags, u32 count) {
    descriptor = KxProperty();
    descriptor.mName = name;
    descriptor.mAttr = kxCustomPropertyTypeCode(typeName) | (static_cast<u32>(flags) << 16);
    descriptor.mOwner = owner;
    descriptor.mTarget = address;
    descriptor.mCount = count;
    return descriptor;
}
