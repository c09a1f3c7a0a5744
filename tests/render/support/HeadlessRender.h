#pragma once
// A render system on the headless GPU layer, built with explicit arguments:
// rendering on the calling thread, 1 MiB of command memory, small rings.
#include <gtest/gtest.h>

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"

class HeadlessRender : public ::testing::Test {
protected:
    static constexpr u32 kFlags = sRender::FLAG_GAME_THREAD_RENDERING;

    void SetUp() override { mpRender = startIn(mBlock, config(), vertexRingBytes(), sceneAttributes(), renderFlags()); }
    void TearDown() override { stopIn(mpRender); }

public:
    // The render system as the fixture makes it, in `block` (sizeof
    // (sRender), 16-aligned), for tests that hold one of their own;
    // `stopIn` ends it.
    static sRender* startIn(void* block, const nGpu::Config& config = nGpu::Config{}, u32 vertexRing = 64u << 10,
                            u32 scene = 574, u32 flags = kFlags) {
        sRender::setGpuConfig(config);
        sRender::publishFrame(0, 1);
        return new (block) sRender(flags, 1u << 20, 0, vertexRing, 16u << 10, 0, 0, scene);
    }
    static void stopIn(sRender* render) {
        kxDelete(render, 0);
        sRender::setGpuConfig(nGpu::Config{});
        sRender::publishFrame(0, 1);
    }
    // A read-back (below) through `context`.
    static std::vector<u8> readBackFrom(nGpu::Context& context, nGpu::Resource* resource, u32 subresource, u32 rowBytes,
                                        u32 rows);

protected:
    virtual nGpu::Config config() const { return nGpu::Config{}; }
    // Small by default; the frame's reserve (128 KiB) leaves nothing of it
    // to the camera viewports' branches.
    virtual u32 vertexRingBytes() const { return 64u << 10; }
    // The primary scene's attribute bits.
    virtual u32 sceneAttributes() const { return 574; }
    // The render system's flags, which the shader system built on it keeps
    // (its sRGB switch decides which texture files load).
    virtual u32 renderFlags() const { return kFlags; }

    sRender& render() { return *mpRender; }
    nGpu::Device& device() { return *mpRender->getDevice(); }
    nGpu::Context& context() { return *mpRender->getImmediateContext(); }

    // The bytes of one subresource of `resource`, read back through a
    // staging copy, rows of `rowBytes` packed.
    std::vector<u8> readBack(nGpu::Resource* resource, u32 subresource, u32 rowBytes, u32 rows) {
        return readBackFrom(context(), resource, subresource, rowBytes, rows);
    }

    alignas(16) unsigned char mBlock[sizeof(sRender)];
    sRender* mpRender = nullptr;
};
