#include "render/shader/ShaderStateCheck.h"

#include <cstring>

namespace nShader {

namespace {

constexpr u32 BLEND_FACTORS = 17;
constexpr u32 BLEND_OPERATIONS = 5;
constexpr u32 FILL_MODES = 2;
constexpr u32 CULL_MODES = 3;
constexpr u32 COMPARISONS = 8;
constexpr u32 STENCIL_OPERATIONS = 8;
constexpr u32 ADDRESS_MODES = 5;
constexpr u32 FILTERS = 18;

u32 word(const u8* key, u32 index) {
    u32 value = 0;
    std::memcpy(&value, key + 4 * index, 4);
    return value;
}

u32 field(u32 value, u32 first, u32 bits) { return value >> first & ((1u << bits) - 1); }

// Bytes each component of a vertex element type takes; 0 for unknown types.
u32 elementBytes(u32 type, u32 count) {
    switch (type) {
    case 1: return 4 * count;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return 2 * count;
    case 7:
    case 8:
    case 9:
    case 10:
    case 13: return count;
    case 11:
    case 12:
    case 14: return 4;
    default: return 0;
    }
}

}  // namespace

bool isStateKind(u32 kind) {
    return (kind >= KIND_SAMPLER && kind <= KIND_RASTERIZER) || kind == KIND_INPUT_LAYOUT || kind == KIND_SAMPLER2;
}

bool isValidBlendKey(const u8* key) {
    const u32 colour = word(key, 0);
    const u32 alpha = word(key, 1);
    return field(colour, 9, 8) < BLEND_FACTORS && field(colour, 17, 8) < BLEND_FACTORS &&
           field(colour, 25, 7) < BLEND_OPERATIONS && field(alpha, 0, 8) < BLEND_FACTORS &&
           field(alpha, 8, 8) < BLEND_FACTORS && field(alpha, 16, 7) < BLEND_OPERATIONS;
}

bool isValidRasterizerKey(const u8* key) {
    const u32 modes = word(key, 0);
    return field(modes, 0, 3) < FILL_MODES && field(modes, 3, 3) < CULL_MODES;
}

bool isValidDepthStencilKey(const u8* key) {
    const u32 first = word(key, 0);
    const u32 second = word(key, 1);
    const u32 operations[] = {field(first, 23, 4),  field(first, 27, 4),  field(second, 0, 4),
                              field(second, 8, 4),  field(second, 12, 4), field(second, 16, 4)};
    const u32 comparisons[] = {field(first, 2, 4), field(second, 4, 4), field(second, 20, 4)};
    for (u32 operation : operations) {
        if (operation >= STENCIL_OPERATIONS) return false;
    }
    for (u32 comparison : comparisons) {
        if (comparison >= COMPARISONS) return false;
    }
    return true;
}

bool isValidSamplerKey(const u8* key) {
    const u32 modes = word(key, 0);
    return field(modes, 0, 8) < FILTERS && field(modes, 8, 3) < ADDRESS_MODES && field(modes, 11, 3) < ADDRESS_MODES &&
           field(modes, 14, 3) < ADDRESS_MODES && field(modes, 22, 4) < COMPARISONS;
}

bool isValidInputLayout(const Element* elements, u32 count) {
    if (count > MAX_LAYOUT_ELEMENTS || (count != 0 && elements == nullptr)) return false;
    for (u32 i = 0; i < count; ++i) {
        const u32 packed = elements[i].mWord;
        const u32 end = field(packed, 22, 9) + elementBytes(field(packed, 6, 5), field(packed, 11, 7));
        if (end > MAX_VERTEX_BYTES) return false;
    }
    return true;
}

bool isValidStateObject(const Object* object) {
    const State* state = static_cast<const State*>(object);
    switch (object->getKind()) {
    case KIND_SAMPLER:
    case KIND_SAMPLER2: return isValidSamplerKey(state->mKey);
    case KIND_BLEND: return isValidBlendKey(state->mKey);
    case KIND_DEPTH_STENCIL: return isValidDepthStencilKey(state->mKey);
    case KIND_RASTERIZER: return isValidRasterizerKey(state->mKey);
    case KIND_INPUT_LAYOUT: {
        const InputLayout* layout = static_cast<const InputLayout*>(object);
        return isValidInputLayout(layout->getElements(), layout->mElementNum);
    }
    default: return false;
    }
}

}  // namespace nShader
