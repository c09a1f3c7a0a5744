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

    void SetUp() override {
        sRender::setGpuConfig(config());
        sRender::publishFrame(0, 1);
        mpRender = new (mBlock) sRender(kFlags, 1u << 20, 0, vertexRingBytes(), 16u << 10, 0, 0, sceneAttributes());
    }
    void TearDown() override {
        kxDelete(mpRender, 0);
        sRender::setGpuConfig(nGpu::Config{});
        sRender::publishFrame(0, 1);
    }
    virtual nGpu::Config config() const { return nGpu::Config{}; }
    // Small by default; the frame's reserve (128 KiB) leaves nothing of it
    // to the camera viewports' branches.
    virtual u32 vertexRingBytes() const { return 64u << 10; }
    // The primary scene's attribute bits.
    virtual u32 sceneAttributes() const { return 574; }

    sRender& render() { return *mpRender; }
    nGpu::Device& device() { return *mpRender->getDevice(); }
    nGpu::Context& context() { return *mpRender->getImmediateContext(); }

    // The bytes of one subresource of `resource`, read back through a
    // staging copy, rows of `rowBytes` packed.
    std::vector<u8> readBack(nGpu::Resource* resource, u32 subresource, u32 rowBytes, u32 rows);

    alignas(16) unsigned char mBlock[sizeof(sRender)];
    sRender* mpRender = nullptr;
};
