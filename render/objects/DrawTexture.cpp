#include "render/objects/DrawTexture.h"

#include <algorithm>
#include <vector>

#include "core/memory/KxTemporaryMemory.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawView.h"

KX_DEFINE_CLASS(nDraw::Texture, nDraw::Buffer, 0);

namespace nDraw {

namespace {

struct Sampling {
    u32 mCount;
    u32 mQuality;
};

Sampling samplingOf(u32 flags) {
    static constexpr Sampling kModes[] = {{1, 0}, {2, 0}, {4, 0}, {8, 0}, {4, 8}, {8, 8}, {4, 16}, {8, 16}, {8, 32}};
    const u32 mode = (flags & Texture::kMsaaMask) >> 8;
    return mode < 9 ? kModes[mode] : Sampling{1, 0};
}

u32 kindOf2D(u32 arrays, u32 flags) {
    if ((flags & Texture::kMsaaMask) != 0) return arrays > 1 ? Texture::kKind2DMSArray : Texture::kKind2DMS;
    if ((flags & Texture::kFlagCube) != 0) return Texture::kKindCube;
    return arrays <= 1 ? Texture::kKind2D : Texture::kKind2DArray;
}

struct Binding {
    u32 mUsage;
    u32 mBind;
    u32 mCpu;
};

Binding bindingOf(u32 usageType, u32 flags) {
    Binding binding{nGpu::kUsageDefault, nGpu::kBindShaderResource, 0};
    switch (usageType) {
    case kUsageDynamic:
        binding = {nGpu::kUsageDynamic, nGpu::kBindShaderResource, nGpu::kCpuWrite};
        break;
    case kUsageRenderTarget:
        binding.mBind = nGpu::kBindShaderResource | nGpu::kBindRenderTarget;
        break;
    case kUsageStaging:
        binding = {nGpu::kUsageStaging, 0, nGpu::kCpuRead | nGpu::kCpuWrite};
        break;
    case kUsageDepthStencil:
        binding.mBind = nGpu::kBindDepthStencil |
                        ((flags & Texture::kFlagDepthShaderView) != 0 ? nGpu::kBindShaderResource : 0u);
        break;
    default:
        break;
    }
    if ((flags & Texture::kFlagUnorderedAccess) != 0 && usageType != kUsageDynamic && usageType != kUsageStaging) {
        binding.mBind |= nGpu::kBindUnorderedAccess;
    }
    return binding;
}

// Passes a creation's result on and keeps no object of a failed call. The
// object comes by reference: the order in which a call's arguments are
// evaluated is unspecified, and a copy of `made` taken before the creating
// call in the same argument list ran would always be null.
template <class T>
T* checked(nGpu::Result result, T*& made, const char* text) {
    sRender::checkResult(result, text);
    if (nGpu::failed(result) && made != nullptr) {
        made->release();
        return nullptr;
    }
    return made;
}

nGpu::Device* deviceOf() {
    sRender* render = sRender::getInstance();
    return render != nullptr ? render->getDevice() : nullptr;
}

template <class T>
T** allocArray(u32 count) {
    KxAllocator* allocator = kxAllocatorOf(&Texture::DTI);
    if (allocator == nullptr || count == 0) return nullptr;
    T** array = static_cast<T**>(allocator->alloc(sizeof(T*) * count, 16));
    if (array != nullptr) std::fill_n(array, count, nullptr);
    return array;
}

template <class T>
void releaseArray(T**& array, u32 count) {
    if (array == nullptr) return;
    for (u32 i = 0; i < count; ++i) {
        if (array[i] != nullptr) array[i]->release();
    }
    kxAllocatorOf(&Texture::DTI)->free(array);
    array = nullptr;
}

template <class T>
void releaseCom(T*& object) {
    if (object != nullptr) object->release();
    object = nullptr;
}

}  // namespace

Texture::Texture(u32 width, u32 height, u32 levels, u32 arrays, u32 format, u32 usageType, u32 flags,
                 Texture* aliasSource, const void* initial)
    : Buffer(usageType) {
    setDescription(width, height, 1, levels, arrays, kindOf2D(arrays, flags), format, flags);
    create(aliasSource, initial);
}

Texture* Texture::construct1D(u32 width, u32 levels, u32 arrays, u32 format, u32 usageType, u32 flags,
                              Texture* aliasSource, const void* initial) {
    Texture* texture = allocate<Texture>(usageType);
    if (texture == nullptr) return nullptr;
    texture->setDescription(width, 1, 1, levels, arrays, arrays > 1 ? kKind1DArray : kKind1D, format, flags);
    texture->create(aliasSource, initial);
    return texture;
}

Texture* Texture::construct3D(u32 width, u32 height, u32 depth, u32 levels, u32 arrays, u32 format, u32 usageType,
                              u32 flags, Texture* aliasSource, const void* initial) {
    Texture* texture = allocate<Texture>(usageType);
    if (texture == nullptr) return nullptr;
    texture->setDescription(width, height, depth, levels, arrays, kKind3D, format, flags);
    texture->create(aliasSource, initial);
    return texture;
}

Texture* Texture::constructShared(const char* group, const char* name, u32 width, u32 height, u32 levels,
                                  u32 arrays, u32 format, u32 usageType, u32 flags) {
    sRender* render = sRender::getInstance();
    if (render == nullptr) return nullptr;
    render->lock();
    Texture* texture = allocate<Texture>(usageType);
    if (texture != nullptr) {
        texture->setDescription(width, height, 1, levels, arrays, kindOf2D(arrays, flags), format, flags);
        texture->mSizeWord |= 0x80000000u;
        Texture* candidate = render->shareTempSurface(group, name, texture);
        texture->create(candidate, nullptr);
        if (candidate != nullptr) candidate->decRef();
    }
    render->unlock();
    return texture;
}

void Texture::setDescription(u32 width, u32 height, u32 depth, u32 levels, u32 arrays, u32 kind, u32 format,
                             u32 flags) {
    const FormatRecord& record = getFormatRecord(format);
    Format = format;
    if ((flags & kDecodeMask) == 0) flags |= record.mDecode << 12;
    if ((flags & kEncodeMask) == 0 && format == 37) flags |= 11u << 20;
    if (UsageType == kUsageRenderTarget && record.mSrgb) {
        if (format == 9 || format == 40) flags |= kDecodeLinearised;
        const u32 encode = (flags & kEncodeMask) >> 20;
        if (encode <= 4) flags = (flags & ~kEncodeMask) | ((encode + 5) << 20);
    }
    MiscFlags = flags;
    mCRC = (flags & kDecodeMask) >> 12;
    if (levels == 0) levels = countMipLevels(std::max({width, height, depth}));
    mSizeWord = (width & 0xFFFF) | ((height & 0x3FFF) << 16) | (record.mSrgb ? 0x40000000u : 0);
    mLayoutWord = (arrays & 0xFF) | ((levels & 0xFF) << 8) | ((depth & 0x7FF) << 16) | ((kind & 0xF) << 27);
    mWidthRate = mHeightRate = 1.0f;
    if ((flags & kFlagScreenRelative) != 0) {
        const sRender* render = sRender::getInstance();
        const f32 screenWidth = render != nullptr ? static_cast<f32>(render->mScreenSize[0]) : 1280.0f;
        const f32 screenHeight = render != nullptr ? static_cast<f32>(render->mScreenSize[1]) : 720.0f;
        mWidthRate = static_cast<f32>(width) / screenWidth;
        mHeightRate = static_cast<f32>(height) / screenHeight;
    }
    GPUFormat = record.mDxgi;
    if (UsageType == kUsageRenderTarget) {
        if (GPUFormat == kDxgiR8G8B8A8UnormSrgb) GPUFormat = kDxgiR8G8B8A8Unorm;
        if (GPUFormat == kDxgiB8G8R8A8UnormSrgb) GPUFormat = kDxgiB8G8R8A8Unorm;
    }
    mpTexture = mpDepthStencil = mpStaging = nullptr;
    mpSRView = nullptr;
    mpUAView = nullptr;
    mpAliasSource = nullptr;
    mViewCount = 0;
}

void Texture::create(Texture* aliasSource, const void* initial) {
    // Targets lose their contents whenever they are made anew.
    if (UsageType == kUsageRenderTarget || UsageType == kUsageDepthStencil) mRecreated = true;
    if (aliasSource != nullptr && isCompatible(*aliasSource)) {
        aliasSource->addRef();
        mpAliasSource = aliasSource;
        adoptSource(*aliasSource);
        return;
    }
    createResource(initial);
    if (mpTexture == nullptr) return;
    if (UsageType == kUsageDepthStencil && getKind() != kKind3D) {
        mpDepthStencil = mpTexture;
        mpTexture = nullptr;
        if ((MiscFlags & kFlagDepthShaderView) != 0) createDepthShaderTexture();
    }
    if ((bindingOf(UsageType, MiscFlags).mBind & nGpu::kBindShaderResource) != 0) createShaderView();
    if ((bindingOf(UsageType, MiscFlags).mBind & nGpu::kBindUnorderedAccess) != 0) createUnorderedView();
    createTargetViews();
    if (UsageType == kUsageMappable) mpStaging = createStagingCopy(mpTexture);
}

// A description the device would refuse (sizes, format, levels, samples from
// a file) leaves the texture without a resource, which its owner reports as
// a failed load, instead of reaching checkResult, which ends the program.
void Texture::createResource(const void* initial) {
    nGpu::Device* device = deviceOf();
    if (device == nullptr) return;
    const Binding binding = bindingOf(UsageType, MiscFlags);
    const u32 kind = getKind();
    const u32 levels = getMipLevels();
    const u32 arrays = std::max(getArrayCount(), 1u);
    std::vector<nGpu::SubresourceData> records;
    const u8* at = static_cast<const u8*>(initial);
    if (at != nullptr && kind != kKind2DMS && kind != kKind2DMSArray) {
        for (u32 slice = 0; slice < arrays; ++slice) {
            for (u32 level = 0; level < levels; ++level) {
                const SurfacePitch pitch = getSurfacePitch(getWidth(), getHeight(), level, Format);
                records.push_back({at, pitch.mPitch, pitch.mPitch * pitch.mRows});
                const u32 slices = kind == kKind3D ? std::max(getDepth() >> level, 1u) : 1u;
                at += size_t(pitch.mPitch) * pitch.mRows * slices;
            }
        }
    }
    const nGpu::SubresourceData* data = records.empty() ? nullptr : records.data();
    nDraw::DeviceContextScope scope;
    if (kind == kKind1D || kind == kKind1DArray) {
        const nGpu::Texture1DDesc desc{getWidth(), levels, arrays, GPUFormat, binding.mUsage, binding.mBind,
                                       binding.mCpu, 0};
        if (!device->acceptsTexture(desc, data != nullptr)) return;
        nGpu::Texture1D* made = nullptr;
        mpTexture = checked(device->createTexture1D(&desc, data, &made), made,
                            "IRender->getDevice()->CreateTexture1D(&desc,pinitdata,&ptex)");
    } else if (kind == kKind3D) {
        const nGpu::Texture3DDesc desc{getWidth(), getHeight(), getDepth(), levels, GPUFormat, binding.mUsage,
                                       binding.mBind, binding.mCpu, 0};
        if (!device->acceptsTexture(desc, data != nullptr)) return;
        nGpu::Texture3D* made = nullptr;
        mpTexture = checked(device->createTexture3D(&desc, data, &made), made,
                            "IRender->getDevice()->CreateTexture3D(&desc,pinitdata,&ptex)");
    } else if (kind == kKind2DMS || kind == kKind2DMSArray) {
        const Sampling sampling = samplingOf(MiscFlags);
        const nGpu::Texture2DDesc desc{getWidth(), getHeight(), 1, arrays, GPUFormat,
                                       {sampling.mCount, sampling.mQuality}, binding.mUsage, binding.mBind,
                                       binding.mCpu, 0};
        if (!device->acceptsTexture(desc, false)) return;
        nGpu::Texture2D* made = nullptr;
        mpTexture = checked(device->createTexture2D(&desc, nullptr, &made), made,
                            "IRender->getDevice()->CreateTexture2D(&desc,NULL,&ptex)");
    } else {
        const nGpu::Texture2DDesc desc{getWidth(), getHeight(), levels, arrays, GPUFormat, {1, 0}, binding.mUsage,
                                       binding.mBind, binding.mCpu,
                                       kind == kKindCube ? nGpu::kMiscTextureCube : 0u};
        if (!device->acceptsTexture(desc, data != nullptr)) return;
        nGpu::Texture2D* made = nullptr;
        mpTexture = checked(device->createTexture2D(&desc, data, &made), made,
                            "IRender->getDevice()->CreateTexture2D(&desc,pinitdata,&ptex)");
    }
}

void Texture::createDepthShaderTexture() {
    const u32 kind = getKind();
    if (kind == kKind2D || kind == kKind2DArray || kind == kKindCube || kind == kKindCubeSpare) {
        mpDepthStencil->addRef();
        mpTexture = mpDepthStencil;
        return;
    }
    nGpu::Device* device = deviceOf();
    const u32 bind = nGpu::kBindShaderResource | nGpu::kBindRenderTarget;
    nDraw::DeviceContextScope scope;
    if (kind == kKind1D || kind == kKind1DArray) {
        nGpu::Texture1DDesc desc = static_cast<nGpu::Texture1D*>(mpDepthStencil)->getDesc();
        desc.mFormat = kDxgiR8G8B8A8Unorm;
        desc.mBindFlags = bind;
        nGpu::Texture1D* made = nullptr;
        mpTexture = checked(device->createTexture1D(&desc, nullptr, &made), made,
                            "IRender->getDevice()->CreateTexture1D(&desc,NULL,&ptex)");
    } else {
        nGpu::Texture2DDesc desc = static_cast<nGpu::Texture2D*>(mpDepthStencil)->getDesc();
        desc.mFormat = kDxgiR8G8B8A8Unorm;
        desc.mBindFlags = bind;
        nGpu::Texture2D* made = nullptr;
        mpTexture = checked(device->createTexture2D(&desc, nullptr, &made), made,
                            "IRender->getDevice()->CreateTexture2D(&desc,NULL,&ptex)");
    }
}

// Every level and slice of the texture, read as its kind.
nGpu::ShaderResourceViewDesc Texture::wholeShaderViewDesc() const {
    nGpu::ShaderResourceViewDesc desc;
    const u32 slices = std::max(getArrayCount(), 1u);
    switch (getKind()) {
    case kKind1D:
        desc.mViewDimension = nGpu::kViewTexture1D;
        desc.mTexture1D = {0, ~0u};
        break;
    case kKind1DArray:
        desc.mViewDimension = nGpu::kViewTexture1DArray;
        desc.mTexture1DArray = {0, ~0u, 0, slices};
        break;
    case kKind2DArray:
        desc.mViewDimension = nGpu::kViewTexture2DArray;
        desc.mTexture2DArray = {0, ~0u, 0, slices};
        break;
    case kKind2DMS:
        desc.mViewDimension = nGpu::kViewTexture2DMS;
        break;
    case kKind2DMSArray:
        desc.mViewDimension = nGpu::kViewTexture2DMSArray;
        desc.mTexture2DMSArray = {0, slices};
        break;
    case kKind3D:
        desc.mViewDimension = nGpu::kViewTexture3D;
        desc.mTexture3D = {0, ~0u};
        break;
    case kKindCube:
    case kKindCubeSpare:
        if (mpTexture != nullptr && mpTexture->arraySize() > 6) {
            desc.mViewDimension = nGpu::kViewTextureCubeArray;
            desc.mTextureCubeArray = {0, ~0u, 0, mpTexture->arraySize() / 6};
        } else {
            desc.mViewDimension = nGpu::kViewTextureCube;
            desc.mTextureCube = {0, ~0u};
        }
        break;
    default:
        desc.mViewDimension = nGpu::kViewTexture2D;
        desc.mTexture2D = {0, ~0u};
        break;
    }
    return desc;
}

// Level 0 of every slice, for compute writes (1D, 2D and 3D kinds only).
nGpu::UnorderedAccessViewDesc Texture::topLevelUnorderedViewDesc() const {
    nGpu::UnorderedAccessViewDesc desc;
    const u32 slices = std::max(getArrayCount(), 1u);
    switch (getKind()) {
    case kKind1D: desc.mViewDimension = 2; break;
    case kKind1DArray:
        desc.mViewDimension = 3;
        desc.mTexture1DArray = {0, 0, slices};
        break;
    case kKind2DArray:
        desc.mViewDimension = 5;
        desc.mTexture2DArray = {0, 0, slices};
        break;
    case kKind3D:
        desc.mViewDimension = 8;
        desc.mTexture3D = {0, 0, ~0u};
        break;
    default: desc.mViewDimension = 4; break;
    }
    return desc;
}

void Texture::createShaderView() {
    nGpu::Device* device = deviceOf();
    if (device == nullptr || mpTexture == nullptr) return;
    nGpu::ShaderResourceViewDesc desc = wholeShaderViewDesc();
    desc.mFormat = mpTexture->format() != nullptr ? mpTexture->format()->mDxgi : GPUFormat;
    if (desc.mFormat == kDxgiR24G8Typeless && getKind() != kKind3D) {
        desc.mFormat = getDecodeMode() == (16u << 12) ? kDxgiX24TypelessG8Uint : kDxgiR24UnormX8Typeless;
    }
    nGpu::ShaderResourceView* made = nullptr;
    mpSRView = checked(device->createShaderResourceView(mpTexture, &desc, &made), made,
                       "IRender->getDevice()->CreateShaderResourceView(mpTexture,&srvdesc,&mpSRView)");
}

void Texture::createUnorderedView() {
    nGpu::Device* device = deviceOf();
    const u32 kind = getKind();
    if (device == nullptr || mpTexture == nullptr || kind > kKind2DArray) return;
    const nGpu::UnorderedAccessViewDesc desc = topLevelUnorderedViewDesc();
    nGpu::UnorderedAccessView* made = nullptr;
    mpUAView = checked(device->createUnorderedAccessView(mpTexture, &desc, &made), made,
                       "IRender->getDevice()->CreateUnorderedAccessView(mpTexture,&uavdesc,&mpUAView)");
}

void Texture::createTargetViews() {
    if (UsageType == kUsageRenderTarget) {
        makeViewObjects(true, getMipLevels() * std::max(getDepth(), 1u) * std::max(getArrayCount(), 1u));
    } else if (UsageType == kUsageDepthStencil) {
        makeViewObjects(false, getMipLevels() * std::max(getArrayCount(), 1u));
    }
}

void Texture::makeViewObjects(bool renderTargets, u32 count) {
    mViewCount = count;
    if (renderTargets) {
        mpRenderTargetViews = allocArray<RenderTargetView>(count);
        for (u32 i = 0; mpRenderTargetViews != nullptr && i < count; ++i) {
            mpRenderTargetViews[i] = allocate<RenderTargetView>(this, i);
        }
        return;
    }
    mpDepthStencilViews = allocArray<DepthStencilView>(count);
    for (u32 i = 0; mpDepthStencilViews != nullptr && i < count; ++i) {
        mpDepthStencilViews[i] = allocate<DepthStencilView>(this, i);
    }
}

void Texture::adoptSource(Texture& source) {
    mpTexture = source.mpTexture;
    GPUFormat = source.GPUFormat;
    mpDepthStencil = source.mpDepthStencil;
    mpUAView = source.mpUAView;
    if (mpUAView != nullptr) mpUAView->addRef();
    nGpu::ShaderResourceView* shared = source.mpSRView;
    if (shared != nullptr && shared->desc().mFormat == kDxgiR24UnormX8Typeless) {
        createShaderView();
    } else {
        mpSRView = shared;
        if (mpSRView != nullptr) mpSRView->addRef();
    }
    mViewCount = source.mViewCount;
    if (source.mpRenderTargetViews != nullptr) makeViewObjects(true, source.mViewCount);
    if (source.mpDepthStencilViews != nullptr) makeViewObjects(false, source.mViewCount);
}

bool Texture::isCompatible(const Texture& other) const {
    // The MSAA mode and the usage type decide the memory layout too.
    constexpr u32 kCompared = kEncodeMask | kFlagScreenRelative | kMsaaMask;
    return getWidth() == other.getWidth() && getHeight() == other.getHeight() && getDepth() == other.getDepth() &&
           getLevelCount() == other.getLevelCount() && getArrayCount() == other.getArrayCount() &&
           getKind() == other.getKind() && Format == other.Format && isSRGB() == other.isSRGB() &&
           (MiscFlags & kCompared) == (other.MiscFlags & kCompared) && UsageType == other.UsageType;
}

RenderTargetView* Texture::getRenderTargetView(u32 index) const {
    return mpRenderTargetViews != nullptr && index < mViewCount ? mpRenderTargetViews[index] : nullptr;
}

DepthStencilView* Texture::getDepthStencilView(u32 index) const {
    return mpDepthStencilViews != nullptr && index < mViewCount ? mpDepthStencilViews[index] : nullptr;
}

Texture::LockedRect Texture::lock(u32 subresource, s32 mode, const KxRect* rect) {
    const u32 mapType = getMapType(mode);
    if (mapType == 0 && mode == kLockWriteDiscard) {
        const u32 level = subresource % getMipLevels();
        const SurfacePitch pitch = getSurfacePitch(getWidth(), getHeight(), level, Format);
        const u32 depth = std::max(getDepth() >> level, 1u);
        mpCpuCopy = kxTemporaryAlloc(u64(depth) * pitch.mRows * pitch.mPitch, 16);
        if (mpCpuCopy == nullptr) return {};
        return {mpCpuCopy, pitch.mPitch, pitch.mPitch * pitch.mRows};
    }
    nGpu::Resource* target = mpTexture;
    u32 type = mapType;
    if (mapType == 0) {
        if (mpStaging == nullptr) mpStaging = createStagingCopy(mpTexture);
        target = mpStaging;
        type = nGpu::kMapReadWrite;
    } else if (UsageType == kUsageMappable) {
        mLockRect = rect != nullptr ? *rect : KxRect{};
        target = mpStaging;
    }
    if (target == nullptr) return {};
    nDraw::DeviceContextScope scope;
    ContextLock lock;
    nGpu::Context* context = lock.lock();
    nGpu::MappedSubresource mapped;
    if (context == nullptr || nGpu::failed(context->map(target, subresource, type, 0, &mapped))) return {};
    return {mapped.mpData, mapped.mRowPitch, mapped.mDepthPitch};
}

void Texture::unlock(u32 subresource) {
    nDraw::DeviceContextScope scope;
    ContextLock lock;
    nGpu::Context* context = lock.lock();
    if (context == nullptr) return;
    if (mpCpuCopy != nullptr) {
        const SurfacePitch pitch = getSurfacePitch(getWidth(), getHeight(), subresource % getMipLevels(), Format);
        if (mpTexture != nullptr) {
            context->updateSubresource(mpTexture, subresource, nullptr, mpCpuCopy, pitch.mPitch,
                                       pitch.mPitch * pitch.mRows);
        }
        kxTemporaryFree(mpCpuCopy);
        mpCpuCopy = nullptr;
        return;
    }
    context->unmap(mpStaging != nullptr ? mpStaging : mpTexture, subresource);
    if (mpStaging == nullptr || mpTexture == nullptr) return;
    const KxRect& r = mLockRect;
    if (UsageType == kUsageMappable && r.left != r.right && r.top != r.bottom) {
        const nGpu::Box box{u32(r.left), u32(r.top), 0, u32(r.right), u32(r.bottom), 1};
        // The region goes back where it was locked.
        context->copySubresourceRegion(mpTexture, subresource, u32(r.left), u32(r.top), 0, mpStaging, subresource,
                                       &box);
    } else {
        context->copySubresourceRegion(mpTexture, subresource, 0, 0, 0, mpStaging, subresource, nullptr);
    }
    if (UsageType != kUsageMappable) releaseCom(mpStaging);
}

void Texture::release() {
    if (!isShared()) {
        Resource::release();
        return;
    }
    const s32 count = decRef();
    sRender* render = sRender::getInstance();
    if (count == 0 || (count == 1 && render != nullptr && render->unshareTempSurface(this))) destroyOrDefer();
}

void Texture::releaseViewObjects() {
    releaseArray(mpRenderTargetViews, mViewCount);
    releaseArray(mpDepthStencilViews, mViewCount);
    mViewCount = 0;
}

void Texture::releaseDeviceObjects() {
    releaseViewObjects();
    releaseCom(mpSRView);
    releaseCom(mpUAView);
    if (mpAliasSource != nullptr) {
        mpDepthStencil = nullptr;
        mpTexture = nullptr;
    } else {
        releaseCom(mpDepthStencil);
        releaseCom(mpTexture);
    }
}

void Texture::restoreDeviceObjects() {
    // Made again without data: whatever was written into it is gone.
    if (UsageType == kUsageRenderTarget || UsageType == kUsageDepthStencil || UsageType == kUsageDynamic) mRecreated = true;
    if (mpAliasSource != nullptr) {
        Texture& source = *mpAliasSource;
        if (source.mReleased != 0) {
            source.restoreDeviceObjects();
            source.mReleased = 0;
        }
        mSizeWord = (mSizeWord & ~0x3FFFFFFFu) | (source.mSizeWord & 0x3FFFFFFFu);
        mLayoutWord = (mLayoutWord & ~0xFF00u) | (source.mLayoutWord & 0xFF00u);
        adoptSource(source);
        return;
    }
    if (mpTexture != nullptr || mpDepthStencil != nullptr) return;
    const sRender* render = sRender::getInstance();
    if ((MiscFlags & kFlagScreenRelative) != 0 && render != nullptr) {
        const u32 width = static_cast<u32>(static_cast<f32>(render->mScreenSize[0]) * mWidthRate);
        const u32 height = static_cast<u32>(static_cast<f32>(render->mScreenSize[1]) * mHeightRate);
        mSizeWord = (mSizeWord & 0xC0000000u) | (width & 0xFFFF) | ((height & 0x3FFF) << 16);
    }
    create(nullptr, nullptr);
}

Texture::~Texture() {
    releaseViewObjects();
    releaseCom(mpSRView);
    releaseCom(mpStaging);
    releaseCom(mpUAView);
    if (mpAliasSource != nullptr) {
        mpAliasSource->release();
        mpAliasSource = nullptr;
    } else {
        releaseCom(mpTexture);
        releaseCom(mpDepthStencil);
    }
    if (mpCpuCopy != nullptr) kxTemporaryFree(mpCpuCopy);
    mpCpuCopy = nullptr;
}

void Texture::buildPropertyList(KxPropertyList& list) {
    Buffer::buildPropertyList(list);
    list.add(KxProperty::accessor<&Texture::getWidth, &Texture::ignoreWrite<u32>>(this, "Width", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getHeight, &Texture::ignoreWrite<u32>>(this, "Height", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getDepth, &Texture::ignoreWrite<u32>>(this, "Depth", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getLevelCount, &Texture::ignoreWrite<u32>>(this, "LevelCount",
                                                                                      KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getArrayCount, &Texture::ignoreWrite<u32>>(this, "ArrayCount",
                                                                                      KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getFormat, &Texture::ignoreWrite<u32>>(this, "Format", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getGPUFormat, &Texture::ignoreWrite<u32>>(this, "GPUFormat",
                                                                                     KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getSRGB, &Texture::ignoreWrite<bool>>(this, "SRGB", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&Texture::getMiscFlags, &Texture::ignoreWrite<u32>>(this, "MiscFlags",
                                                                                     KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getEncodeMode, &Texture::setEncodeMode>(this, "EncodeMode",
                                                                                   KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getDecodeMode, &Texture::setDecodeMode>(this, "DecodeMode",
                                                                                   KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&Texture::getMSAAMode, &Texture::setMSAAMode>(this, "MSAAMode", KX_PROP_TYPE_U32));
}

}  // namespace nDraw
