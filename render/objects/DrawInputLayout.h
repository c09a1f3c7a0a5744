#pragma once
// nDraw::InputLayout: the vertex format of one vertex stream. From the
// engine's element list it derives the device's input elements (merged
// into runs of one component type, named by their position: POSITION,
// NORMAL, TANGENT, BINORMAL, TEXCOORD0-11), the stride and the per-instance
// flag, and it packs float values into a vertex in any element type. The
// device's input-layout object is made by the shader system, which joins
// stream layouts with a vertex shader.
#include "platform/gpu/Shader.h"
#include "render/objects/DrawResource.h"

namespace nDraw {

// One engine vertex element, as a shader package stores it.
struct VertexElement {
    const char* mpName = nullptr;
    // Bits 6-10 component type, 11-17 component count, 18-21 first source
    // value, 22-30 byte offset, 31 per-instance data.
    u32 mPacked = 0;
    u32 mReserved = 0;

    u32 getType() const { return (mPacked >> 6) & 0x1F; }
    u32 getCount() const { return (mPacked >> 11) & 0x7F; }
    u32 getFirstValue() const { return (mPacked >> 18) & 0xF; }
    u32 getOffset() const { return (mPacked >> 22) & 0x1FF; }
    bool isInstanced() const { return (mPacked >> 31) != 0; }
    static u32 pack(u32 type, u32 count, u32 offset, u32 firstValue = 0, bool instanced = false) {
        return ((type & 0x1F) << 6) | ((count & 0x7F) << 11) | ((firstValue & 0xF) << 18) | ((offset & 0x1FF) << 22) |
               (instanced ? 0x80000000u : 0);
    }
};
static_assert(sizeof(VertexElement) == 16);

class InputLayout : public Resource {
    KX_DECLARE_CLASS(nDraw::InputLayout)

public:
    static constexpr u32 VERTEX_BYTES_MAX = 256;
    static constexpr u32 INPUT_ELEMENT_MAX = 16;

    InputLayout() = default;
    // An element ending past byte 256, or more than 16 device elements,
    // leaves the layout without elements (mpInputElements null).
    InputLayout(const VertexElement* elements, u32 count);
    ~InputLayout() override;

    // Writes the element's components at its offset in `vertex`, reading
    // `values` from its first-value index on; the floats consumed (0 for an
    // unknown type).
    static u32 packElement(void* vertex, const VertexElement& element, const f32* values);
    // Bytes a vertex element occupies (0 for an unknown type).
    static u32 elementSize(const VertexElement& element);

    nGpu::InputElementDesc* mpInputElements = nullptr;
    u32 mInputElementCount = 0;
    VertexElement* mpElements = nullptr;
    u32 mElementCount = 0;
    u32 mStride = 0;
    u8 mInstanced = 0;

private:
    struct ByteMap {
        u8 mType[VERTEX_BYTES_MAX] = {};
        u8 mInstanced[VERTEX_BYTES_MAX] = {};
        u32 mEnd = 0;
    };
    static bool mapBytes(const VertexElement* elements, u32 count, ByteMap& map);
    // Appends the device elements of one run; false past the element limit.
    static u32 firstMappedByte(const ByteMap& map, u32 group);
    static bool addRun(const ByteMap& map, u32 first, u32 groups, nGpu::InputElementDesc* out, u32& count);
};

// IEEE half of `value`: mantissa truncated, overflow to infinity, NaN kept.
u16 floatToHalf(f32 value);

}  // namespace nDraw
