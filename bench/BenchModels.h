#pragma once
// What the model draw benchmarks share: the calling thread's CPU time, a
// flat-colour material of the model technique, and the camera at (0, 0, 5)
// looking down -z.
#include <cstring>
#include <ctime>

#include "core/math/KxMatrix44.h"
#include "render/device/cDraw.h"
#include "render/material/DrawMaterial.h"

inline f64 benchThreadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return f64(now.tv_sec) * 1e6 + f64(now.tv_nsec) / 1e3;
}

// A material of `technique` whose settings block (slot 0x222) holds the base colour.
inline nDraw::Material* benchFlatMaterial(u32 technique, f32 red, f32 green, f32 blue) {
    constexpr u32 kSettingsSlot = 0x222;
    struct alignas(16) Block {
        nDraw::MaterialParameter mEntry;
        u8 mPad[8];
        f32 mData[44];
    } block{};
    block.mEntry.mDescriptor = kSettingsSlot << 20 | nDraw::Material::KIND_CONSTANTS;
    block.mEntry.setObject(block.mData);
    block.mData[0] = red, block.mData[1] = green, block.mData[2] = blue, block.mData[12] = 1.0f;
    nDraw::Material* material = nDraw::allocate<nDraw::Material>(technique);
    if (material != nullptr) material->buildParameters(&block.mEntry, 1, u32(sizeof(Block)), true);
    return material;
}

// The camera of viewport `viewport` over a `size` x `size` target.
inline void benchSetCamera(cDraw& draw, u32 viewport, u32 size) {
    KxMatrix44 view, projection;
    view.setLookAtRH({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    projection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, 1.0f);
    f32 viewWords[16], projectionWords[16];
    std::memcpy(viewWords, view.m, sizeof(viewWords));
    std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
    draw.setViewportNumber(viewport);
    draw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(size), s32(size)}, 5.0f);
}
