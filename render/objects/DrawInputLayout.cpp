#include "render/objects/DrawInputLayout.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nDraw::InputLayout, nDraw::Resource, 0);

namespace nDraw {

namespace {

constexpr u32 kTypeCount = 15;
// Bytes per component of types 0-14; types 11, 12 and 14 pack a whole
// group of 4 bytes per component.
constexpr u32 kComponentBytes[kTypeCount] = {0, 4, 2, 2, 2, 2, 2, 1, 1, 1, 1, 4, 4, 1, 4};

// DXGI formats of the runs.
constexpr u32 kFloatFormats[5] = {0, 41, 16, 6, 2};           // R32 .. R32G32B32A32_FLOAT by components
constexpr u32 kWide16Formats[7] = {0, 0, 10, 14, 12, 13, 11};  // R16G16B16A16 _FLOAT _SINT _UINT _SNORM _UNORM
constexpr u32 kPair16Formats[7] = {0, 0, 34, 38, 36, 37, 35};  // R16G16 with the same suffixes
constexpr u32 kDxgiR10G10B10A2Unorm = 24;
constexpr u32 kDxgiR8G8B8A8Unorm = 28;
u32 byteQuadFormat(u32 type) {
    switch (type) {
    case 7: return 32;  // R8G8B8A8_SINT
    case 8: return 30;  // _UINT
    case 9: return 31;  // _SNORM
    default: return kDxgiR8G8B8A8Unorm;
    }
}

const char* const kSemantics[4] = {"POSITION", "NORMAL", "TANGENT", "BINORMAL"};

bool isGroupType(u32 type) { return type == 11 || type == 12 || type == 14; }

// NaN clamps to the low bound, so every conversion stays defined.
f32 clampTo(f32 value, f32 low, f32 high) {
    if (!(value >= low)) return low;
    return value > high ? high : value;
}

template <class T>
void store(u8* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}

u32 packTen(const f32* values, bool isSigned) {
    u32 word = 0xC0000000u;
    for (u32 i = 0; i < 3; ++i) {
        const f32 scaled = isSigned ? (clampTo(values[i], -1.0f, 1.0f) + 1.0f) * 511.0f : clampTo(values[i], 0.0f, 1.0f) * 1023.0f;
        word |= (u32(scaled) & 0x3FF) << (10 * i);
    }
    return word;
}

u32 packBytes(const f32* values) {
    u32 word = 0;
    for (u32 i = 0; i < 4; ++i) word |= u32(clampTo(values[i], 0.0f, 1.0f) * 255.0f) << (8 * i);
    return word;
}

// One scalar component of types 1-10 and 13.
void packScalar(u8* at, u32 type, f32 v) {
    switch (type) {
    case 1: store(at, v); break;
    case 2: store(at, floatToHalf(v)); break;
    case 3: store(at, s16(clampTo(v, -32768.0f, 32767.0f))); break;
    case 4: store(at, u16(clampTo(v, 0.0f, 65535.0f))); break;
    case 5: store(at, s16(clampTo(v, -1.0f, 1.0f) * 32767.0f)); break;
    case 6: store(at, u16(clampTo(v, 0.0f, 1.0f) * 65535.0f)); break;
    case 7: store(at, s8(clampTo(v, -128.0f, 127.0f))); break;
    case 8: store(at, u8(clampTo(v, 0.0f, 255.0f))); break;
    case 9: store(at, s8(clampTo(v * 127.0f, -127.0f, 127.0f))); break;
    case 10: store(at, u8(clampTo(v, 0.0f, 1.0f) * 255.0f)); break;
    default: store(at, u8(clampTo(v / (v + 1.0f), 0.0f, 1.0f) * 255.0f)); break;  // type 13
    }
}

}  // namespace

u16 floatToHalf(f32 value) {
    u32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    const u16 sign = u16((bits >> 16) & 0x8000);
    const u32 exponent = (bits >> 23) & 0xFF;
    const u32 mantissa = bits & 0x7FFFFF;
    if (exponent == 0xFF) return u16(sign | 0x7C00 | (mantissa != 0 ? 0x200 | (mantissa >> 13) : 0));
    const s32 halfExponent = s32(exponent) - 127 + 15;
    if (halfExponent >= 31) return u16(sign | 0x7C00);
    if (halfExponent <= 0) {
        // Below the normal range: a denormal, or zero when even that is too small.
        if (halfExponent < -10) return sign;
        return u16(sign | ((mantissa | 0x800000) >> (14 - halfExponent)));
    }
    return u16(sign | (u32(halfExponent) << 10) | (mantissa >> 13));
}

u32 InputLayout::elementSize(const VertexElement& element) {
    const u32 type = element.getType();
    if (type >= kTypeCount) return 0;
    return isGroupType(type) ? 4 : kComponentBytes[type] * element.getCount();
}

u32 InputLayout::packElement(void* vertex, const VertexElement& element, const f32* values) {
    const u32 type = element.getType();
    if (type == 0 || type >= kTypeCount) return 0;
    u8* at = static_cast<u8*>(vertex) + element.getOffset();
    const u32 count = element.getCount();
    // A grouped element takes the values of every component but maps only
    // one 4-byte word into the vertex (see elementSize): only that word is
    // written, so the bytes of the next element or vertex stay intact.
    if (type == 11 || type == 12) {
        store(at, packTen(values + element.getFirstValue() * 3, type == 11));
        return count * 3;
    }
    if (type == 14) {
        store(at, packBytes(values + element.getFirstValue() * 4));
        return count * 4;
    }
    const f32* from = values + element.getFirstValue();
    for (u32 i = 0; i < count; ++i) packScalar(at + i * kComponentBytes[type], type, from[i]);
    return count;
}

bool InputLayout::mapBytes(const VertexElement* elements, u32 count, ByteMap& map) {
    for (u32 i = 0; i < count; ++i) {
        const u32 offset = elements[i].getOffset();
        const u32 size = elementSize(elements[i]);
        if (offset + size > VERTEX_BYTES_MAX) return false;
        map.mEnd = std::max(map.mEnd, offset + size);
        for (u32 b = offset; b < offset + size; ++b) {
            map.mType[b] = u8(elements[i].getType());
            map.mInstanced[b] = elements[i].isInstanced() ? 1 : 0;
        }
    }
    return true;
}

// The first mapped byte of the 4-byte group at `group` (the group itself
// when none is): an element may start inside a group.
u32 InputLayout::firstMappedByte(const ByteMap& map, u32 group) {
    for (u32 b = group; b < group + 4 && b < VERTEX_BYTES_MAX; ++b) {
        if (map.mType[b] != 0) return b;
    }
    return group;
}

bool InputLayout::addRun(const ByteMap& map, u32 first, u32 groups, nGpu::InputElementDesc* out, u32& count) {
    const u32 mapped = firstMappedByte(map, first);
    const u32 type = map.mType[mapped];
    const u32 instanced = map.mInstanced[mapped];
    u32 components = groups * (4 / kComponentBytes[type]);
    u32 offset = first;
    while (components > 0) {
        u32 format = 0;
        u32 taken = 0;
        u32 bytes = 0;
        if (type == 1) {
            taken = std::min(components, 4u);
            format = kFloatFormats[taken];
            bytes = 4 * taken;
        } else if (type <= 6) {
            taken = components >= 3 ? std::min(components, 4u) : components;
            format = components >= 3 ? kWide16Formats[type] : kPair16Formats[type];
            bytes = components >= 3 ? 8 : 4;
        } else if (type == 11 || type == 12) {
            taken = 1;
            format = kDxgiR10G10B10A2Unorm;
            bytes = 4;
        } else {
            taken = std::min(components, 4u);
            format = type == 14 ? kDxgiR8G8B8A8Unorm : byteQuadFormat(type);
            bytes = 4;
        }
        if (count >= INPUT_ELEMENT_MAX) return false;
        nGpu::InputElementDesc& element = out[count];
        element.mpSemanticName = count < 4 ? kSemantics[count] : "TEXCOORD";
        element.mSemanticIndex = count < 4 ? 0 : count - 4;
        element.mFormat = format;
        element.mInputSlot = 0;
        element.mAlignedByteOffset = offset;
        element.mInputSlotClass = instanced;
        element.mInstanceDataStepRate = instanced;
        ++count;
        components -= taken;
        offset += bytes;
    }
    return true;
}

InputLayout::InputLayout(const VertexElement* elements, u32 count) {
    computeCRC(elements, count * u32(sizeof(VertexElement)));
    ByteMap map;
    if (elements == nullptr || !mapBytes(elements, count, map)) return;
    nGpu::InputElementDesc built[INPUT_ELEMENT_MAX];
    u32 builtCount = 0;
    u32 runStart = 0;
    u32 runGroups = 0;
    u32 runType = 0;
    u8 lastFlag = 0;
    for (u32 group = 0; group < map.mEnd; group += 4) {
        const u32 mapped = firstMappedByte(map, group);
        const u32 type = map.mType[mapped];
        const u8 flag = map.mInstanced[mapped];
        lastFlag = flag;
        if (runGroups > 0 && type == runType) {
            ++runGroups;
            continue;
        }
        if (runGroups > 0 && !addRun(map, runStart, runGroups, built, builtCount)) return;
        runGroups = type != 0 ? 1 : 0;
        runStart = group;
        runType = type;
    }
    if (runGroups > 0 && !addRun(map, runStart, runGroups, built, builtCount)) return;

    KxAllocator* allocator = kxAllocatorOf(&DTI);
    const u64 bytes = u64(count) * sizeof(VertexElement) + u64(builtCount + 1) * sizeof(nGpu::InputElementDesc);
    void* block = allocator != nullptr ? allocator->allocTagged(bytes, 16, DTI.getId()) : nullptr;
    if (block == nullptr) return;
    mpElements = static_cast<VertexElement*>(block);
    std::copy(elements, elements + count, mpElements);
    mpInputElements = reinterpret_cast<nGpu::InputElementDesc*>(mpElements + count);
    std::copy(built, built + builtCount, mpInputElements);
    mpInputElements[builtCount] = nGpu::InputElementDesc{nullptr, 0, 0, 0, 0, 0, 0};
    mElementCount = count;
    mInputElementCount = builtCount;
    mStride = (map.mEnd + 3) & ~3u;
    mInstanced = lastFlag;
}

InputLayout::~InputLayout() {
    if (mpElements == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&DTI)) allocator->free(mpElements);
}

}  // namespace nDraw
