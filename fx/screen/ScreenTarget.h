#pragma once
// What the units that draw into a texture resource share: holding the bound
// resource, finding its texture and drawing the whole-target blit strip.
#include "core/math/KxMatrix44.h"
#include "platform/types.h"
#include "render/device/cDraw.h"

class cResource;
namespace nDraw {
class DepthStencilView;
class RenderTargetView;
class Texture;
}  // namespace nDraw

namespace nScreenTarget {

// x, y, u, v of a four-vertex strip over the whole target, v growing downward.
inline constexpr u32 kBlitStripVertexCount = 4;
inline constexpr u32 kBlitStripStride = 16;
inline constexpr f32 kBlitStripVertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};

// Makes `held` refer to `next`: the new reference is taken before the old
// one is dropped, so holding the same resource again never frees it.
void holdResource(cResource*& held, cResource* next);
// The texture of a texture resource; null for null or another kind.
nDraw::Texture* resourceTexture(cResource* resource);
// The filters' opaque overwrite: their blend state with a white blend
// factor, their depth-stencil state with stencil reference 0 and their
// rasterizer state (package objects 399, 450 and 463).
void setOpaqueQuadStates(cDraw& draw);
// Draws the strip with the given stream layout and the bound program.
void drawBlitStrip(cDraw& draw, u32 layout);
// One of the context's camera matrices (sixteen words, row vectors).
KxMatrix44 matrixOfWords(const f32* words);
// A two-dimensional target of one level; null for a zero size or when the
// device makes none. Released through releaseTarget, which nulls the member.
nDraw::Texture* createTarget(u32 w, u32 h, u32 format, u32 usage, u32 flags);
void releaseTarget(nDraw::Texture*& texture);
// A texture's first colour or depth view; null for no texture.
nDraw::RenderTargetView* colourView(nDraw::Texture* texture);
nDraw::DepthStencilView* depthView(nDraw::Texture* texture);
// The draw's viewport scaled from the bound colour target's size to the
// texture's, each edge truncated; the viewport itself without either.
cDraw::Rect scaledViewport(const cDraw& draw, const nDraw::Texture* texture);

} // namespace nScreenTarget
