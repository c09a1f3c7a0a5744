#include "core/serial/KxObjectBinaryForm.h"

#include "core/math/KxOscillator.h"

namespace nKxObjectBinaryForm {

namespace {

using L = KxProperty::Layout;

constexpr Form fixed(u8 size, L layout) { return {Shape::FIXED, size, layout}; }
constexpr Form shaped(Shape shape) { return {shape, 0, L::KX_LAYOUT_BYTES1}; }

constexpr Form kRaw = shaped(Shape::RAW);
constexpr Form kObject = shaped(Shape::OBJECT);
constexpr Form kText = shaped(Shape::TEXT);
constexpr Form kDescriptor = shaped(Shape::DESCRIPTOR);
constexpr Form kBytes1 = fixed(1, L::KX_LAYOUT_BYTES1);
constexpr Form kBytes2 = fixed(2, L::KX_LAYOUT_BYTES2);
constexpr Form kBytes4 = fixed(4, L::KX_LAYOUT_BYTES4);
constexpr Form kBytes8 = fixed(8, L::KX_LAYOUT_BYTES8);
constexpr Form kBytes16 = fixed(16, L::KX_LAYOUT_BYTES16);
constexpr Form kBytes32 = fixed(32, L::KX_LAYOUT_BYTES32);
constexpr Form kBytes64 = fixed(64, L::KX_LAYOUT_BYTES64);
constexpr Form kBytes96 = fixed(96, L::KX_LAYOUT_BYTES96);
constexpr Form kVectorPair = fixed(32, L::KX_LAYOUT_VECTOR3_PAIR);
constexpr Form kCapsule = fixed(48, L::KX_LAYOUT_CAPSULE);

}  // namespace

// Indexed by type code; each fixed layout is the one of the type's typed accessors.
constexpr Form kBuiltinForms[KX_PROP_TYPE_BUILTIN_COUNT] = {
    kRaw,                                        // undefined
    kObject,                                     // class
    kObject,                                     // classref
    kBytes1,                                     // bool
    kBytes1, kBytes2, kBytes4, kBytes8,          // u8 u16 u32 u64
    kBytes1, kBytes2, kBytes4, kBytes8,          // s8 s16 s32 s64
    kBytes4, kBytes8,                            // f32 f64
    kText,                                       // string
    kBytes4,                                     // color
    kBytes8, kBytes8,                            // point size
    kBytes16,                                    // rect
    kBytes64,                                    // matrix44
    fixed(16, L::KX_LAYOUT_VECTOR3),             // vector3
    kBytes16, kBytes16,                          // vector4 quaternion
    kDescriptor,                                 // property
    kRaw, kRaw, kRaw, kRaw, kRaw, kRaw,          // event group pagebegin pageend event32 array
    kDescriptor,                                 // propertylist
    kRaw,                                        // groupend
    kText,                                       // cstring
    kBytes8,                                     // time
    kBytes8,                                     // float2
    fixed(12, L::KX_LAYOUT_BYTES12),             // float3
    kBytes16,                                    // float4
    kRaw, kRaw, kRaw,                            // float3x3 float4x3 float4x4
    kBytes8,                                     // easecurve
    kVectorPair, kVectorPair, kVectorPair,       // line linesegment ray
    kBytes16, kBytes16,                          // Plane sphere
    kCapsule,                                    // capsule
    kVectorPair,                                 // aabb
    fixed(80, L::KX_LAYOUT_OBB),                 // obb
    kCapsule,                                    // cylinder
    fixed(48, L::KX_LAYOUT_TRIANGLE),            // triangle
    kBytes32, kBytes32,                          // cone torus
    kVectorPair,                                 // ellpsoid
    kBytes8, kBytes8, kBytes4,                   // range rangef rangeu16
    kBytes64,                                    // hermitecurve
    kRaw, kRaw,                                  // enumlist float3x4
    kBytes96, kBytes96,                          // linesegment4 aabb4
    fixed(KxOscillator::STORED_SIZE, L::KX_LAYOUT_BYTES56),  // oscillator
    kBytes8,                                     // variable
    kBytes8,                                     // vector2
    fixed(48, L::KX_LAYOUT_MATRIX33),            // matrix33
    fixed(48, L::KX_LAYOUT_RECT3D_XZ),           // rect3d_xz
    kBytes32,                                    // rect3d
    fixed(160, L::KX_LAYOUT_RECT3D_COLLISION),   // rect3d_collision
    kBytes4,                                     // plane_xz
    kBytes16,                                    // ray_y
    kBytes8, kBytes8, kBytes16,                  // pointf sizef rectf
    kRaw,                                        // event64
};

namespace {

constexpr bool formsFitTheirLayouts() {
    for (const Form& form : kBuiltinForms) {
        if (form.mShape == Shape::FIXED && form.mSize != KxProperty::layoutSize(form.mLayout)) {
            return false;
        }
    }
    return true;
}
static_assert(formsFitTheirLayouts());

}  // namespace

bool rawLayoutOf(u32 size, KxProperty::Layout& layout) {
    for (u32 candidate = L::KX_LAYOUT_BYTES1; candidate <= L::KX_LAYOUT_BYTES96; ++candidate) {
        if (KxProperty::layoutSize(static_cast<L>(candidate)) == size) {
            layout = static_cast<L>(candidate);
            return true;
        }
    }
    return false;
}

}  // namespace nKxObjectBinaryForm
