// The appliers of the device-state cache: each turns one state record into
// the fewest device-context calls that reach its state, comparing whole
// records first, then device objects, then state objects by their CRC.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gpu/Context.h"
#include "render/device/DrawCommand.h"
#include "render/device/DrawStateCache.h"
#include "render/device/sRender.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/shader/KxShaderProgram.h"

namespace {

using namespace nDraw;

constexpr u32 kDxgiR16Uint = 57;
constexpr u32 kStageVertex = KxShaderProgram::STAGE_VERTEX;
constexpr u32 kStagePixel = KxShaderProgram::STAGE_PIXEL;
constexpr u32 kStageCompute = KxShaderProgram::STAGE_COMPUTE;

template <class Call>
void withContext(Call call) {
    ContextLock lock;
    if (nGpu::Context* context = lock.lock()) call(*context);
}

// Null pointers are the device's default state; equal CRCs one device state.
template <class State>
bool sameState(const State* a, const State* b) {
    return a == b || (a != nullptr && b != nullptr && a->mCRC == b->mCRC);
}

// Clamps `rect` to 0..width x 0..height (or to `bounds`); an inverted axis
// becomes empty.
void clampRect(const s32* rect, const s32* bounds, s32* out) {
    for (u32 axis = 0; axis < 2; ++axis) {
        const s32 low = std::clamp(rect[axis], bounds[axis], bounds[axis + 2]);
        const s32 high = std::clamp(rect[axis + 2], bounds[axis], bounds[axis + 2]);
        out[axis] = low;
        out[axis + 2] = high < low ? low : high;
    }
}

bool sameRects(const s32 (*a)[4], const s32 (*b)[4], u32 count) {
    return std::memcmp(a, b, sizeof(s32[4]) * count) == 0;
}

void setStageShader(nGpu::Context& c, u32 stage, const void* shader) {
    void* s = const_cast<void*>(shader);
    switch (stage) {
    case 0: c.vsSetShader(static_cast<nGpu::VertexShader*>(s)); break;
    case 1: c.psSetShader(static_cast<nGpu::PixelShader*>(s)); break;
    case 2: c.gsSetShader(static_cast<nGpu::GeometryShader*>(s)); break;
    case 3: c.hsSetShader(static_cast<nGpu::HullShader*>(s)); break;
    case 4: c.dsSetShader(static_cast<nGpu::DomainShader*>(s)); break;
    default: c.csSetShader(static_cast<nGpu::ComputeShader*>(s)); break;
    }
}

void setStageSampler(nGpu::Context& c, u32 stage, u32 slot, nGpu::SamplerState* sampler) {
    switch (stage) {
    case 0: c.vsSetSamplers(slot, 1, &sampler); break;
    case 1: c.psSetSamplers(slot, 1, &sampler); break;
    case 2: c.gsSetSamplers(slot, 1, &sampler); break;
    case 3: c.hsSetSamplers(slot, 1, &sampler); break;
    case 4: c.dsSetSamplers(slot, 1, &sampler); break;
    default: c.csSetSamplers(slot, 1, &sampler); break;
    }
}

void setStageResource(nGpu::Context& c, u32 stage, u32 slot, nGpu::ShaderResourceView* view) {
    switch (stage) {
    case 0: c.vsSetShaderResources(slot, 1, &view); break;
    case 1: c.psSetShaderResources(slot, 1, &view); break;
    case 2: c.gsSetShaderResources(slot, 1, &view); break;
    case 3: c.hsSetShaderResources(slot, 1, &view); break;
    case 4: c.dsSetShaderResources(slot, 1, &view); break;
    default: c.csSetShaderResources(slot, 1, &view); break;
    }
}

void setStageConstants(nGpu::Context& c, u32 stage, u32 slot, nGpu::Buffer* buffer) {
    switch (stage) {
    case 0: c.vsSetConstantBuffers(slot, 1, &buffer); break;
    case 1: c.psSetConstantBuffers(slot, 1, &buffer); break;
    case 2: c.gsSetConstantBuffers(slot, 1, &buffer); break;
    case 3: c.hsSetConstantBuffers(slot, 1, &buffer); break;
    case 4: c.dsSetConstantBuffers(slot, 1, &buffer); break;
    default: c.csSetConstantBuffers(slot, 1, &buffer); break;
    }
}

const void* stageShader(const KxShaderProgram& program, u32 stage) {
    const void* const shaders[KxShaderProgram::STAGE_COUNT] = {program.mpVertexShader, program.mpPixelShader,
                                                               program.mpGeometryShader, program.mpHullShader,
                                                               program.mpDomainShader, program.mpComputeShader};
    return shaders[stage];
}

// D3D topology of a draw-state code; patch lists follow the control points
// a hull stage asks for at the highest feature level.
u32 topologyOf(u32 code, bool patches) {
    if (patches && (code <= 4 || (code >= 11 && code <= 15))) {
        static constexpr u8 kPoints[16] = {1, 2, 2, 3, 3, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
        return nGpu::kTopologyPatchList1 + kPoints[code] - 1;
    }
    switch (code) {
    case 1: return nGpu::kTopologyLineList;
    case 2: return nGpu::kTopologyLineStrip;
    case 3: return nGpu::kTopologyTriangleList;
    case 4: return nGpu::kTopologyTriangleStrip;
    default: return code >= 11 && code <= 15 ? nGpu::kTopologyPatchList1 + code - 11 : nGpu::kTopologyPointList;
    }
}

// A draw that writes no colour: no target, no bound view, or a blend state
// masking every channel of the bound targets.
bool writesNoColour(const DeviceStateCache& cache) {
    const RenderTargetState* targets = cache.mpTargets;
    if (targets == nullptr) return true;
    const u32 count = std::min(targets->getColourCount(), 4u);
    bool anyView = false;
    for (u32 i = 0; i < count; ++i) anyView = anyView || (targets->mpColour[i] != nullptr && targets->mpColour[i]->mpHandle != nullptr);
    if (!anyView) return true;
    const BlendState* blend = cache.mpFixed != nullptr ? cache.mpFixed->mpBlend : nullptr;
    if (blend == nullptr) return false;
    for (u32 i = 0; i < count; ++i) {
        if (blend->mKey.mWriteMask[i] != 0) return false;
    }
    return true;
}

}  // namespace

void sRender::applyRenderTargetState(DeviceStateCache& cache, const RenderTargetState* record) {
    if (record == nullptr || record == cache.mpTargets) return;
    cache.mpTargets = record;
    const u32 count = std::min(record->getColourCount(), 4u);
    RenderTargetView* colour[4] = {};
    for (u32 i = 0; i < count; ++i) colour[i] = record->mpColour[i];
    if (!std::equal(colour, colour + 4, cache.mpColour) || record->mpDepth != cache.mpDepth) {
        std::copy(colour, colour + 4, cache.mpColour);
        cache.mpDepth = record->mpDepth;
        cache.mpShader = nullptr;
        for (u32 stage : {kStageVertex, kStagePixel}) std::fill(cache.mpTextures[stage], cache.mpTextures[stage] + 16, nullptr);
        withContext([&](nGpu::Context& c) {
            nGpu::ShaderResourceView* const empty[16] = {};
            c.psSetShaderResources(0, 16, empty);
            c.vsSetShaderResources(0, 16, empty);
            c.omSetRenderTargets(0, nullptr, nullptr);
            nGpu::RenderTargetView* views[4] = {};
            for (u32 i = 0; i < count; ++i) views[i] = colour[i] != nullptr ? colour[i]->mpHandle : nullptr;
            c.omSetRenderTargets(count, views, record->mpDepth != nullptr ? record->mpDepth->mpHandle : nullptr);
        });
    }
    const s32 target[4] = {0, 0, s32(record->mWidth), s32(record->mHeight)};
    const bool half = (record->mFlags & RenderTargetState::FLAG_HALF_RESOLUTION) != 0;
    const u32 viewports = std::clamp(record->mViewportCount, 1u, 4u);
    s32 applied[4][4] = {};
    for (u32 i = 0; i < viewports; ++i) {
        if (half && i > 0) continue;
        clampRect(half ? record->mHalfViewport : record->mViewports[i], target, applied[i]);
    }
    if (viewports != cache.mViewportCount || !sameRects(applied, cache.mViewports, viewports)) {
        std::memcpy(cache.mViewports, applied, sizeof(applied));
        cache.mViewportCount = viewports;
        withContext([&](nGpu::Context& c) {
            nGpu::Viewport set[4];
            for (u32 i = 0; i < viewports; ++i) {
                set[i] = nGpu::Viewport{f32(applied[i][0]), f32(applied[i][1]), f32(applied[i][2] - applied[i][0]),
                                        f32(applied[i][3] - applied[i][1]), 0.0f, 1.0f};
            }
            c.rsSetViewports(viewports, set);
        });
    }
    const u32 scissors = std::min(record->mScissorCount, 4u);
    if (scissors == 0) return;
    s32 clipped[4][4] = {};
    for (u32 i = 0; i < scissors; ++i) {
        if (half && i > 0) continue;
        clampRect(half ? record->mHalfScissor : record->mScissors[i], cache.mViewports[i], clipped[i]);
    }
    if (scissors == cache.mScissorCount && sameRects(clipped, cache.mScissors, scissors)) return;
    std::memcpy(cache.mScissors, clipped, sizeof(clipped));
    cache.mScissorCount = scissors;
    withContext([&](nGpu::Context& c) {
        nGpu::Rect set[4];
        for (u32 i = 0; i < scissors; ++i) set[i] = nGpu::Rect{clipped[i][0], clipped[i][1], clipped[i][2], clipped[i][3]};
        c.rsSetScissorRects(scissors, set);
    });
}

void sRender::applyOutputMergerState(DeviceStateCache& cache, const FixedState* record) {
    if (record == nullptr || record == cache.mpFixed) return;
    cache.mpFixed = record;
    u32 factor = 0;
    std::memcpy(&factor, record->mBlendFactor, sizeof(factor));
    const bool factorChanged = factor != cache.mBlendFactor;
    if ((record->mpBlend != cache.mpBlend || factorChanged) && (!sameState(record->mpBlend, cache.mpBlend) || factorChanged)) {
        withContext([record](nGpu::Context& c) {
            const f32 colour[4] = {record->mBlendFactor[0] / 255.0f, record->mBlendFactor[1] / 255.0f,
                                   record->mBlendFactor[2] / 255.0f, record->mBlendFactor[3] / 255.0f};
            c.omSetBlendState(record->mpBlend != nullptr ? record->mpBlend->mpBlendState : nullptr, colour, 0xFFFFFFFFu);
        });
    }
    cache.mpBlend = record->mpBlend;
    cache.mBlendFactor = factor;

    const u32 reference = record->mRasterWord & 0xFF;
    const bool referenceChanged = reference != cache.mStencilRef;
    if ((record->mpDepthStencil != cache.mpDepthStencil || referenceChanged) &&
        (!sameState(record->mpDepthStencil, cache.mpDepthStencil) || referenceChanged)) {
        withContext([record, reference](nGpu::Context& c) {
            c.omSetDepthStencilState(record->mpDepthStencil != nullptr ? record->mpDepthStencil->mpDepthStencilState : nullptr,
                                     reference);
        });
    }
    cache.mpDepthStencil = record->mpDepthStencil;
    cache.mStencilRef = reference;

    const bool mirrored = (record->mRasterWord & FixedState::RASTER_MIRRORED) != 0;
    if ((record->mpRasterizer != cache.mpRasterizer || mirrored != cache.mMirrored) &&
        (!sameState(record->mpRasterizer, cache.mpRasterizer) || mirrored != cache.mMirrored)) {
        withContext([record, mirrored](nGpu::Context& c) {
            c.rsSetState(record->mpRasterizer != nullptr ? record->mpRasterizer->mpRasterizerState[mirrored ? 1 : 0] : nullptr);
        });
    }
    cache.mpRasterizer = record->mpRasterizer;
    cache.mMirrored = mirrored;
}

void sRender::applyVertexBinding(DeviceStateCache& cache, const VertexBinding* record) {
    if (record == nullptr || record == cache.mpVertices) return;
    cache.mpVertices = record;
    nGpu::Buffer* const indices = record->mpIndices != nullptr ? record->mpIndices->getHandle() : nullptr;
    withContext([&](nGpu::Context& c) {
        if (indices != cache.mpIndexBuffer) c.iaSetIndexBuffer(indices, kDxgiR16Uint, 0);
        nGpu::Buffer* buffers[4] = {};
        u32 strides[4] = {};
        for (u32 i = 0; i < 4; ++i) {
            buffers[i] = record->mpStreams[i] != nullptr ? record->mpStreams[i]->getHandle() : nullptr;
            strides[i] = record->mStrides[i];
        }
        c.iaSetVertexBuffers(0, 4, buffers, strides, record->mOffsets);
    });
    cache.mpIndexBuffer = indices;
}

bool sRender::applyShaderBinding(DeviceStateCache& cache, const ShaderBinding* record) {
    const KxShaderProgram* program = record != nullptr ? record->mpProgram : nullptr;
    // Binding words are used only from programs whose every word fits.
    if (program == nullptr || !program->isValid()) return false;
    if (record == cache.mpShader) return true;
    const void* const* values = record->values();
    withContext([&](nGpu::Context& c) {
        c.iaSetPrimitiveTopology(topologyOf(record->getTopologyCode(), program->mpHullShader != nullptr && mFeatureLevel == 5));
        if (program->mpInputLayout != cache.mpInputLayout) {
            c.iaSetInputLayout(program->mpInputLayout);
            cache.mpInputLayout = program->mpInputLayout;
        }
        if (cache.mpShaders[kStageCompute] != nullptr && program->mpComputeShader == nullptr) {
            nGpu::UnorderedAccessView* const empty[8] = {};
            c.csSetUnorderedAccessViews(0, 8, empty, nullptr);
            std::fill(cache.mpUnordered, cache.mpUnordered + 16, nullptr);
        }
        const u32* word = program->mpBindings;
        for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) {
            const u32 summary = program->mStages[stage];
            const u32 samplers = KxShaderProgram::samplerCount(summary);
            const u32 textures = KxShaderProgram::textureCount(summary);
            const u32 unordered = KxShaderProgram::unorderedCount(summary);
            const u32 count = KxShaderProgram::bindingCount(summary);
            const void* shader = stageShader(*program, stage);
            if (stage == kStagePixel && (program->mFlags & (KxShaderProgram::FLAG_WRITES_DEPTH | KxShaderProgram::FLAG_DISCARDS)) == 0 &&
                writesNoColour(cache)) {
                shader = nullptr;
            }
            if (shader != cache.mpShaders[stage]) {
                setStageShader(c, stage, shader);
                cache.mpShaders[stage] = shader;
            }
            for (u32 i = 0; i < count; ++i) {
                const u32 binding = word[i];
                const u32 slot = KxShaderProgram::bindingRegister(binding);
                const void* value = values[KxShaderProgram::bindingPosition(binding)];
                if (i >= samplers + textures + unordered) {
                    const u32 id = KxShaderProgram::bindingSlot(binding);
                    nGpu::Buffer* buffer = getConstantBuffer(id);
                    const void* block = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(value) & ~uintptr_t(0xF));
                    if (buffer != nullptr && block != nullptr && cache.mpUploaded[id] != block) {
                        c.updateSubresource(buffer, 0, nullptr, block, 4096, 0);
                        cache.mpUploaded[id] = block;
                    }
                    if (shader != nullptr && buffer != cache.mpConstantBuffers[stage][slot]) {
                        setStageConstants(c, stage, slot, buffer);
                        cache.mpConstantBuffers[stage][slot] = buffer;
                    }
                    continue;
                }
                if (shader == nullptr) continue;
                if (i < samplers) {
                    const SamplerState* sampler = static_cast<const SamplerState*>(value);
                    if (sampler != cache.mpSamplers[stage][slot] && !sameState(sampler, cache.mpSamplers[stage][slot])) {
                        setStageSampler(c, stage, slot, sampler != nullptr ? sampler->mpSamplerState : nullptr);
                    }
                    cache.mpSamplers[stage][slot] = sampler;
                } else if (i < samplers + textures) {
                    const Texture* texture = static_cast<const Texture*>(value);
                    if (texture != cache.mpTextures[stage][slot]) {
                        setStageResource(c, stage, slot, texture != nullptr ? texture->getShaderView() : nullptr);
                        cache.mpTextures[stage][slot] = texture;
                    }
                } else if (stage == kStageCompute) {
                    const Texture* texture = static_cast<const Texture*>(value);
                    nGpu::UnorderedAccessView* view = texture != nullptr ? texture->mpUAView : nullptr;
                    c.csSetUnorderedAccessViews(slot, 1, &view, nullptr);
                    cache.mpUnordered[slot] = texture;
                }
            }
            word += count;
        }
    });
    cache.mpShader = record;
    return true;
}
