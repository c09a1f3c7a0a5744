#pragma once
// nDraw::RenderTargetView and nDraw::DepthStencilView: one device view of
// one texture subresource, with the size and flags the draw context reads
// when it binds them. A render-target view can also wrap a view of a swap
// chain's back buffer.
#include "render/objects/DrawResource.h"

namespace nGpu {
class RenderTargetView;
class DepthStencilView;
}  // namespace nGpu

namespace nDraw {

class Texture;

class RenderTargetView : public Resource {
    KX_DECLARE_CLASS(nDraw::RenderTargetView)

public:
    RenderTargetView() = default;
    RenderTargetView(Texture* texture, u32 subresource);
    // Wraps a back buffer's view, taking a reference of its own.
    RenderTargetView(nGpu::RenderTargetView* view, u32 width, u32 height);
    ~RenderTargetView() override;

    u32 getWidth() const { return mSizeWord & 0xFFFF; }
    u32 getHeight() const { return (mSizeWord >> 16) & 0x7FFF; }
    bool isSRGB() const { return (mSizeWord >> 31) != 0; }

    Texture* mpOwner = nullptr;
    nGpu::RenderTargetView* mpHandle = nullptr;
    u32 mSizeWord = 0;
    u32 mSubresource = 0;
    u32 mFlags = 0;
    u32 mFormat = 0;
};

class DepthStencilView : public Resource {
    KX_DECLARE_CLASS(nDraw::DepthStencilView)

public:
    DepthStencilView() = default;
    DepthStencilView(Texture* texture, u32 subresource);
    ~DepthStencilView() override;

    u32 getWidth() const { return mSizeWord & 0xFFFF; }
    u32 getHeight() const { return mSizeWord >> 16; }

    Texture* mpOwner = nullptr;
    nGpu::DepthStencilView* mpHandle = nullptr;
    u32 mSizeWord = 0;
    u32 mSubresource = 0;
    u32 mFlags = 0;
    u32 mFormat = 0;
};

}  // namespace nDraw
