#pragma once
// What the deferred light pass binds, by role: its constant blocks, the
// pixel-function and shadow variants, the scene textures it reads and the
// fixed states of the mark and light passes. The states come from the
// package's defaults of their slots; a slot that holds no state of the
// kind leaves the draw's state as it is.
#include "render/device/cDraw.h"
#include "render/shader/ShaderObject.h"
#include "render/shader/sShader2.h"

namespace nLightPassSlots {

// The light pass's technique (a slot; its identity comes from the loaded
// package) and its vertex layouts: a float3 position for the cube and the
// quad, the scene meshes' layout for the sphere and cone.
constexpr u32 TECHNIQUE = 1534;
constexpr u32 LAYOUT_VOLUME = 1531;
constexpr u32 LAYOUT_MESH = 42;
constexpr u32 VERTEX_STRIDE = 12;
constexpr u32 TOPOLOGY_LIST = 3;
constexpr u32 TOPOLOGY_STRIP = 4;

// Constant blocks: the volume's world matrix (transposed), and the range
// constant (fade, nearest depth, farthest depth, light-pass factor).
constexpr u32 OBJECT = 381;
constexpr u32 RANGE = 1500;
// The light's twelve rows (block A), read by the light-pass pixel work.
constexpr u32 LIGHT_ROWS = 1533;
constexpr u32 LIGHT_ROW_FLOATS = 48;

// The pixel function: the light (the default) or the stencil mark.
constexpr u32 PIXEL = 1501;
constexpr u32 PIXEL_MARK = 1502;
// The shadow variant: none (the default) or the mapped shadow's.
constexpr u32 SHADOW = 1503;
constexpr u32 SHADOW_MAPPED = 1504;
// The shadow-group variant, four without a mapped shadow (none, group 0,
// group 1, both; none is the default) and four with one.
constexpr u32 GROUP = 1505;
constexpr u32 GROUP_SHADOWED = 1509;
// The main pass's variant: the default, or the alternate one while the
// render system's flag 0x200000 is set.
constexpr u32 MAIN = 1513;
constexpr u32 MAIN_ALTERNATE = 1514;
constexpr u32 RENDER_ALTERNATE_MAIN = 0x200000;

// Textures: the scene system's texture of the light pass, the G-buffer and
// depth of the pass drawn into, the shadow-group mask, the light mask of
// the main pass.
constexpr u32 TEXTURE_LIGHT_PASS = 1515;
constexpr u32 TEXTURE_GBUFFER = 1516;
constexpr u32 TEXTURE_DEPTH = 1517;
constexpr u32 TEXTURE_GROUP = 1518;
constexpr u32 TEXTURE_MASK = 1519;

// Fixed states.
constexpr u32 DEPTH_LIGHT = 1520;
constexpr u32 DEPTH_GLOBAL = 1521;
constexpr u32 RASTER_MARK_FIRST = 1522;
constexpr u32 RASTER_MARK = 1523;
constexpr u32 RASTER_INSIDE = 1524;
constexpr u32 RASTER_OUTSIDE = 1525;
constexpr u32 RASTER_GLOBAL = 1526;
constexpr u32 BLEND_MARK = 1527;
constexpr u32 BLEND_INSIDE = 1528;
constexpr u32 BLEND_OUTSIDE = 1529;
constexpr u32 BLEND_GLOBAL = 1530;

// Scene targets of the two passes: the translucent and the main light
// accumulation.
constexpr u32 TARGET_TRANSLUCENT = 9;
constexpr u32 TARGET_MAIN = 7;
// Scene-target-set flags the pass reads.
constexpr u32 SCENE_DEFERRED = 0x4000;
constexpr u32 SCENE_TRANSLUCENT = 0x2000;

// The package's default of `slot` when it is an object of `kind`.
inline void* packageState(const cDraw& draw, u32 slot, u32 kind) {
    const sShader2* shader = sShader2::getInstance();
    const nShader::Object* object = shader != nullptr ? shader->getObject(slot) : nullptr;
    if (object == nullptr || object->getKind() != kind) return nullptr;
    return const_cast<void*>(draw.getDefault(slot));
}

inline void applyDepthState(cDraw& draw, u32 slot, u8 stencilReference) {
    if (void* state = packageState(draw, slot, nShader::KIND_DEPTH_STENCIL)) {
        draw.setDepthStencilState(static_cast<nDraw::DepthStencilState*>(state));
    }
    draw.setStencilReference(stencilReference);
}

inline void applyRasterAndBlend(cDraw& draw, u32 raster, u32 blend) {
    if (void* state = packageState(draw, raster, nShader::KIND_RASTERIZER)) {
        draw.setRasterizerState(static_cast<nDraw::RasterizerState*>(state));
    }
    if (void* state = packageState(draw, blend, nShader::KIND_BLEND)) {
        draw.setBlendState(static_cast<nDraw::BlendState*>(state));
    }
}

}  // namespace nLightPassSlots
