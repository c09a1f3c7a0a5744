#include "render/objects/DrawView.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(nDraw::RenderTargetView, nDraw::Resource, 0);
KX_DEFINE_CLASS(nDraw::DepthStencilView, nDraw::Resource, 0);

namespace nDraw {

namespace {

// Encode mode 5 in the flags word.
constexpr u32 kBackBufferSrgbFlags = 0x500000;

// One subresource of `texture` (level index mod levels of slice index /
// levels) as a render-target view descriptor.
nGpu::RenderTargetViewDesc targetDesc(const Texture& texture, u32 index, u32 format) {
    const u32 levels = std::max(texture.getLevelCount(), 1u);
    const u32 level = index % levels;
    const u32 slice = index / levels;
    nGpu::RenderTargetViewDesc desc;
    desc.mFormat = format;
    switch (texture.getKind()) {
    case Texture::kKind1D: desc.mViewDimension = 2; desc.mTexture1D.mMipSlice = level; break;
    case Texture::kKind1DArray: desc.mViewDimension = 3; desc.mTexture1DArray = {level, slice, 1}; break;
    case Texture::kKind2D: desc.mViewDimension = 4; desc.mTexture2D.mMipSlice = level; break;
    case Texture::kKind2DMS: desc.mViewDimension = 6; break;
    case Texture::kKind2DMSArray: desc.mViewDimension = 7; desc.mTexture2DMSArray = {index, 1}; break;
    case Texture::kKind3D: desc.mViewDimension = 8; desc.mTexture3D = {level, 0, ~0u}; break;
    default: desc.mViewDimension = 5; desc.mTexture2DArray = {level, slice, 1}; break;
    }
    return desc;
}

// The same subresource as a depth-stencil view descriptor.
nGpu::DepthStencilViewDesc depthDesc(const Texture& texture, u32 index, u32 format) {
    const u32 levels = std::max(texture.getLevelCount(), 1u);
    const u32 level = index % levels;
    const u32 slice = index / levels;
    nGpu::DepthStencilViewDesc desc;
    desc.mFormat = format;
    switch (texture.getKind()) {
    case Texture::kKind1D: desc.mViewDimension = 1; desc.mTexture1D.mMipSlice = level; break;
    case Texture::kKind1DArray: desc.mViewDimension = 2; desc.mTexture1DArray = {level, slice, 1}; break;
    case Texture::kKind2D: desc.mViewDimension = 3; desc.mTexture2D.mMipSlice = level; break;
    case Texture::kKind2DMS: desc.mViewDimension = 5; break;
    case Texture::kKind2DMSArray: desc.mViewDimension = 6; desc.mTexture2DMSArray = {index, 1}; break;
    default: desc.mViewDimension = 4; desc.mTexture2DArray = {level, slice, 1}; break;
    }
    return desc;
}

u32 levelSize(u32 size, u32 level) { return std::max(size >> level, 1u); }

template <class View>
void dropFailed(nGpu::Result result, View*& view) {
    if (nGpu::failed(result) && view != nullptr) {
        view->release();
        view = nullptr;
    }
}

}  // namespace

RenderTargetView::RenderTargetView(Texture* texture, u32 subresource)
    : mpOwner(texture), mSubresource(subresource), mFlags(texture->MiscFlags), mFormat(texture->GPUFormat) {
    const u32 level = subresource % std::max(texture->getLevelCount(), 1u);
    mSizeWord = levelSize(texture->getWidth(), level) | (levelSize(texture->getHeight(), level) << 16) |
                (texture->isSRGB() ? 0x80000000u : 0);
    sRender* render = sRender::getInstance();
    if (render == nullptr || render->getDevice() == nullptr || texture->getHandle() == nullptr) return;
    const nGpu::RenderTargetViewDesc desc = targetDesc(*texture, subresource, texture->GPUFormat);
    const nGpu::Result result = render->getDevice()->createRenderTargetView(texture->getHandle(), &desc, &mpHandle);
    sRender::checkResult(result, "IRender->getDevice()->CreateRenderTargetView(ptex->getHandle(),&rtvdesc,&mpHandle)");
    dropFailed(result, mpHandle);
}

RenderTargetView::RenderTargetView(nGpu::RenderTargetView* view, u32 width, u32 height)
    : mpHandle(view), mFormat(kDxgiR8G8B8A8Unorm) {
    if (mpHandle != nullptr) mpHandle->addRef();
    mSizeWord = (width & 0xFFFF) | ((height & 0x7FFF) << 16);
    const sRender* render = sRender::getInstance();
    if (render != nullptr && render->mSRGBEnable) {
        mSizeWord |= 0x80000000u;
        mFlags = kBackBufferSrgbFlags;
    }
}

RenderTargetView::~RenderTargetView() {
    if (mpHandle != nullptr) mpHandle->release();
}

DepthStencilView::DepthStencilView(Texture* texture, u32 subresource)
    : mpOwner(texture), mSubresource(subresource), mFlags(texture->MiscFlags), mFormat(texture->GPUFormat) {
    const u32 level = subresource % std::max(texture->getLevelCount(), 1u);
    mSizeWord = levelSize(texture->getWidth(), level) | (levelSize(texture->getHeight(), level) << 16);
    sRender* render = sRender::getInstance();
    if (render == nullptr || render->getDevice() == nullptr || texture->getDepthStencil() == nullptr) return;
    const nGpu::DepthStencilViewDesc desc = depthDesc(*texture, subresource, kDxgiD24UnormS8Uint);
    const nGpu::Result result =
        render->getDevice()->createDepthStencilView(texture->getDepthStencil(), &desc, &mpHandle);
    sRender::checkResult(result,
                         "IRender->getDevice()->CreateDepthStencilView(ptex->getDepthStencil(),&dsvdesc,&mpHandle)");
    dropFailed(result, mpHandle);
}

DepthStencilView::~DepthStencilView() {
    if (mpHandle != nullptr) mpHandle->release();
}

}  // namespace nDraw
