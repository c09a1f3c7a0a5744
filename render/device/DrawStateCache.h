#pragma once
// The device-state cache of one executor run: the last state record of each
// kind and every device object bound per slot, so that the appliers issue
// only the calls that change the device state. All zero at the run's start.
#include "platform/types.h"
#include "render/device/DrawCommand.h"

namespace nGpu {
class Buffer;
class InputLayout;
}  // namespace nGpu

namespace nDraw {

class SamplerState;

struct DeviceStateCache {
    static constexpr u32 STAGES = 6;
    static constexpr u32 SLOTS = 16;
    static constexpr u32 CONSTANT_IDS = 4096;

    const RenderTargetState* mpTargets = nullptr;
    const FixedState* mpFixed = nullptr;
    const ShaderBinding* mpShader = nullptr;
    const VertexBinding* mpVertices = nullptr;

    const void* mpShaders[STAGES] = {};
    nGpu::InputLayout* mpInputLayout = nullptr;

    const BlendState* mpBlend = nullptr;
    u32 mBlendFactor = 0;
    const DepthStencilState* mpDepthStencil = nullptr;
    u32 mStencilRef = 0;
    const RasterizerState* mpRasterizer = nullptr;
    bool mMirrored = false;
    bool mFixedApplied = false;

    RenderTargetView* mpColour[4] = {};
    DepthStencilView* mpDepth = nullptr;
    bool mTargetsApplied = false;
    s32 mViewports[4][4] = {};
    u32 mViewportCount = 0;
    s32 mScissors[4][4] = {};
    u32 mScissorCount = 0;

    nGpu::Buffer* mpIndexBuffer = nullptr;

    const SamplerState* mpSamplers[STAGES][SLOTS] = {};
    const Texture* mpTextures[STAGES][SLOTS] = {};
    nGpu::Buffer* mpConstantBuffers[STAGES][SLOTS] = {};
    const Texture* mpUnordered[SLOTS] = {};
    const void* mpUploaded[CONSTANT_IDS] = {};
};

}  // namespace nDraw
