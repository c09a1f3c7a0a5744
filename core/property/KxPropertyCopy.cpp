// Copying the value of one descriptor's current element into another's.
#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyTypeHandler.h"

namespace {

constexpr u16 NO_LAYOUT = KxProperty::KX_LAYOUT_COUNT;

u16 copyLayoutOf(u16 type) {
    switch (type) {
        case KX_PROP_TYPE_BOOL:
        case KX_PROP_TYPE_U8:
        case KX_PROP_TYPE_S8:
            return KxProperty::KX_LAYOUT_BYTES1;
        case KX_PROP_TYPE_U16:
        case KX_PROP_TYPE_S16:
            return KxProperty::KX_LAYOUT_BYTES2;
        case KX_PROP_TYPE_U32:
        case KX_PROP_TYPE_S32:
        case KX_PROP_TYPE_F32:
        case KX_PROP_TYPE_COLOR:
        case KX_PROP_TYPE_RANGEU16:
        case KX_PROP_TYPE_PLANE_XZ:
            return KxProperty::KX_LAYOUT_BYTES4;
        case KX_PROP_TYPE_U64:
        case KX_PROP_TYPE_S64:
        case KX_PROP_TYPE_F64:
        case KX_PROP_TYPE_POINT:
        case KX_PROP_TYPE_SIZE:
        case KX_PROP_TYPE_POINTF:
        case KX_PROP_TYPE_SIZEF:
        case KX_PROP_TYPE_VECTOR2:
        case KX_PROP_TYPE_TIME:
        case KX_PROP_TYPE_FLOAT2:
        case KX_PROP_TYPE_EASECURVE:
        case KX_PROP_TYPE_VARIABLE:
        case KX_PROP_TYPE_RANGE:
        case KX_PROP_TYPE_RANGEF:
            return KxProperty::KX_LAYOUT_BYTES8;
        case KX_PROP_TYPE_FLOAT3:
            return KxProperty::KX_LAYOUT_BYTES12;
        case KX_PROP_TYPE_RECT:
        case KX_PROP_TYPE_RECTF:
        case KX_PROP_TYPE_VECTOR4:
        case KX_PROP_TYPE_QUATERNION:
        case KX_PROP_TYPE_FLOAT4:
        case KX_PROP_TYPE_PLANE:
        case KX_PROP_TYPE_SPHERE:
        case KX_PROP_TYPE_RAY_Y:
            return KxProperty::KX_LAYOUT_BYTES16;
        case KX_PROP_TYPE_CONE:
        case KX_PROP_TYPE_TORUS:
        case KX_PROP_TYPE_RECT3D:
            return KxProperty::KX_LAYOUT_BYTES32;
        case KX_PROP_TYPE_OSCILLATOR:
            return KxProperty::KX_LAYOUT_BYTES56;
        case KX_PROP_TYPE_HERMITECURVE:
            return KxProperty::KX_LAYOUT_BYTES64;
        case KX_PROP_TYPE_LINESEGMENT4:
        case KX_PROP_TYPE_AABB4:
            return KxProperty::KX_LAYOUT_BYTES96;
        case KX_PROP_TYPE_VECTOR3:
            return KxProperty::KX_LAYOUT_VECTOR3;
        case KX_PROP_TYPE_LINE:
        case KX_PROP_TYPE_LINESEGMENT:
        case KX_PROP_TYPE_RAY:
        case KX_PROP_TYPE_AABB:
        case KX_PROP_TYPE_ELLPSOID:
            return KxProperty::KX_LAYOUT_VECTOR3_PAIR;
        case KX_PROP_TYPE_CAPSULE:
        case KX_PROP_TYPE_CYLINDER:
            return KxProperty::KX_LAYOUT_CAPSULE;
        case KX_PROP_TYPE_OBB:
            return KxProperty::KX_LAYOUT_OBB;
        case KX_PROP_TYPE_TRIANGLE:
            return KxProperty::KX_LAYOUT_TRIANGLE;
        case KX_PROP_TYPE_RECT3D_XZ:
            return KxProperty::KX_LAYOUT_RECT3D_XZ;
        case KX_PROP_TYPE_RECT3D_COLLISION:
            return KxProperty::KX_LAYOUT_RECT3D_COLLISION;
        default:
            return NO_LAYOUT;
    }
}

bool isMatrixType(u16 type) {
    switch (type) {
        case KX_PROP_TYPE_MATRIX44:
        case KX_PROP_TYPE_MATRIX33:
        case KX_PROP_TYPE_FLOAT3X3:
        case KX_PROP_TYPE_FLOAT4X3:
        case KX_PROP_TYPE_FLOAT4X4:
        case KX_PROP_TYPE_FLOAT3X4:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool kxPropertyValueLayout(u16 type, KxProperty::Layout& layout) {
    const u16 found = copyLayoutOf(type);
    if (found == NO_LAYOUT) {
        return false;
    }
    layout = static_cast<KxProperty::Layout>(found);
    return true;
}

void KxProperty::copyValue(const KxProperty& source) {
    const u16 type = getType();
    if ((isAccessor() && mSetter == nullptr) || (source.isAccessor() && source.mGetter == nullptr) ||
        source.getType() != type || type == KX_PROP_TYPE_UNDEFINED || type > KX_PROP_TYPE_CUSTOM) {
        return;
    }
    if (type == KX_PROP_TYPE_F32) {
        setF32(source.getF32());
    } else if (const u16 layout = copyLayoutOf(type); layout != NO_LAYOUT) {
        alignas(16) u8 element[layoutSize(KX_LAYOUT_RECT3D_COLLISION)] = {};
        source.readLayout(static_cast<Layout>(layout), element);
        writeLayout(static_cast<Layout>(layout), element);
    } else if (isMatrixType(type)) {
        KxMatrix44 matrix;
        source.getMatrix(matrix);
        setMatrix(matrix);
    } else if (type == KX_PROP_TYPE_STRING || type == KX_PROP_TYPE_CSTRING) {
        copyText(source);
    } else if (type == KX_PROP_TYPE_PROPERTY || type == KX_PROP_TYPE_PROPERTYLIST) {
        KxProperty descriptor;
        source.getProperty(descriptor);
        setProperty(descriptor);
    } else if (type == KX_PROP_TYPE_CLASS) {
        // An embedded object in a field stays in place; only a setter takes another.
        if (isAccessor()) {
            KxObject* object = source.getObject();
            callSetter(&object, sizeof(object));
        }
    } else if (type == KX_PROP_TYPE_CUSTOM) {
        copyCustomValue(source);
    }
}

void KxProperty::copyCustomValue(const KxProperty& source) {
    KxPropertyTypeHandler* from = kxCustomPropertyType(source.getType());
    KxPropertyTypeHandler* to = kxCustomPropertyType(getType());
    if (from == nullptr || to == nullptr) {
        return;
    }
    KxPropertyTextPair pairs[KX_PROPERTY_TEXT_PAIR_CAPACITY] = {};
    u32 count = from->toText(source, pairs);
    if (count > KX_PROPERTY_TEXT_PAIR_CAPACITY) {
        count = KX_PROPERTY_TEXT_PAIR_CAPACITY;
    }
    to->fromText(*this, pairs, count);
}
