#pragma once
// The shader program record the command executor reads: which targets the
// pixel stage writes, the six stages' device shaders, the input layout and
// the binding words that say which of a draw's bound values go to which
// device slot. The shader system builds these records; tests build them by
// hand on the GPU layer's shaders.
#include "platform/types.h"

namespace nGpu {
class VertexShader;
class PixelShader;
class GeometryShader;
class HullShader;
class DomainShader;
class ComputeShader;
class InputLayout;
}  // namespace nGpu

struct KxShaderProgram {
    enum Stage : u32 { STAGE_VERTEX, STAGE_PIXEL, STAGE_GEOMETRY, STAGE_HULL, STAGE_DOMAIN, STAGE_COMPUTE, STAGE_COUNT };
    // Flags: bits 0-7 the render targets written (bit n for SV_TARGET n).
    static constexpr u32 FLAG_WRITES_DEPTH = 0x100;
    static constexpr u32 FLAG_DISCARDS = 0x200;

    // Stage summary fields.
    static u32 bindingCount(u32 summary) { return summary & 0xFF; }
    static u32 samplerCount(u32 summary) { return (summary >> 8) & 0x3F; }
    static u32 textureCount(u32 summary) { return (summary >> 14) & 0x3F; }
    static u32 constantBufferCount(u32 summary) { return (summary >> 20) & 0x3F; }
    static u32 unorderedCount(u32 summary) { return (summary >> 26) & 0x3F; }
    static u32 summary(u32 samplers, u32 textures, u32 constantBuffers, u32 unordered = 0) {
        return ((samplers + textures + constantBuffers + unordered) & 0xFF) | ((samplers & 0x3F) << 8) |
               ((textures & 0x3F) << 14) | ((constantBuffers & 0x3F) << 20) | ((unordered & 0x3F) << 26);
    }
    // Binding word fields: the object's position among the draw's bound
    // values, the slot number (a constant buffer's id) and the register.
    static u32 bindingPosition(u32 word) { return word & 0x3FF; }
    static u32 bindingSlot(u32 word) { return (word >> 10) & 0xFFF; }
    static u32 bindingRegister(u32 word) { return word >> 26; }
    static u32 binding(u32 position, u32 slot, u32 registerIndex) {
        return (position & 0x3FF) | ((slot & 0xFFF) << 10) | ((registerIndex & 0x3F) << 26);
    }

    static constexpr u32 REGISTER_MAX = 16;
    static constexpr u32 UNORDERED_MAX = 8;
    // Every binding word addresses a device slot that exists and a bound
    // value within the object list; the executor uses no other program.
    bool isValid() const {
        u32 word = 0;
        for (u32 stage = 0; stage < STAGE_COUNT; ++stage) {
            const u32 summary = mStages[stage];
            const u32 unorderedEnd = samplerCount(summary) + textureCount(summary) + unorderedCount(summary);
            for (u32 i = 0; i < bindingCount(summary); ++i, ++word) {
                if (mpBindings == nullptr) return false;
                const bool unordered = i >= samplerCount(summary) + textureCount(summary) && i < unorderedEnd;
                const u32 limit = unordered ? UNORDERED_MAX : REGISTER_MAX;
                if (bindingRegister(mpBindings[word]) >= limit) return false;
                if (bindingPosition(mpBindings[word]) >= mObjectCount) return false;
            }
        }
        return true;
    }

    u32 mFlags = 0;
    u32 mSpare0 = 0;
    const u32* mpBindings = nullptr;
    u32 mStages[STAGE_COUNT] = {};
    nGpu::VertexShader* mpVertexShader = nullptr;
    nGpu::PixelShader* mpPixelShader = nullptr;
    nGpu::GeometryShader* mpGeometryShader = nullptr;
    nGpu::HullShader* mpHullShader = nullptr;
    nGpu::DomainShader* mpDomainShader = nullptr;
    nGpu::ComputeShader* mpComputeShader = nullptr;
    nGpu::InputLayout* mpInputLayout = nullptr;
    // Slot number in bits 0-11 per object, in order of first use.
    const u32* mpObjects = nullptr;
    u32 mObjectCount = 0;
    u32 mSpare1 = 0;
};
static_assert(sizeof(KxShaderProgram) == 112);
