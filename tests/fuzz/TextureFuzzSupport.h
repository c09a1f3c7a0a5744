#pragma once
// The headless render system the texture fuzz targets load into: rendering
// on the calling thread, sRGB off (files carry version 0x90A3), a
// 1920 x 1080 screen for screen-relative targets.
#include <new>

#include "platform/gpu/Config.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"

inline sRender* startFuzzRender() {
    sRender::setGpuConfig(nGpu::Config{});
    sRender::publishFrame(0, 1);
    alignas(16) static unsigned char block[sizeof(sRender)];
    sRender* render = ::new (block) sRender(sRender::FLAG_GAME_THREAD_RENDERING, 1u << 20, 0, 64u << 10, 16u << 10,
                                            0, 0, 574);
    render->mSRGBEnable = false;
    render->mScreenSize[0] = 1920;
    render->mScreenSize[1] = 1080;
    return render;
}

// Deleted textures wait for the frame; fuzz runs flush them every input.
// The device thread frees their GL storage when it reaches their deletion;
// a game's presents keep it at most two frames behind, but no frame is
// presented here, so the input waits for it instead: else a device thread
// slower than the inputs piles up the storage of every texture behind it.
// Twice, because a view's deletion queues its texture's behind it.
inline void flushFuzzRender(sRender* render) {
    render->flushFrame();
    if (nGpu::Device* device = render->getDevice()) {
        device->finish();
        device->finish();
    }
}
