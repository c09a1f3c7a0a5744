#include "render/objects/DrawResource.h"

#include <atomic>
#include <type_traits>

#include "core/math/KxCrc32.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "render/device/KxDrawState.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS_NO_CREATE(nDraw::Resource, KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(nDraw::Buffer, nDraw::Resource, 0);

namespace nDraw {

namespace {

std::atomic_ref<s32> countOf(s32& count) { return std::atomic_ref<s32>(count); }

}  // namespace

bool Resource::addRef() {
    std::atomic_ref<s32> count = countOf(RefCount);
    s32 current = count.load();
    while (current >= 0) {
        if (count.compare_exchange_weak(current, current + 1)) return true;
    }
    return false;
}

void Resource::release() {
    if (countOf(RefCount).fetch_sub(1) - 1 != 0) return;
    destroyOrDefer();
}

s32 Resource::decRef() { return countOf(RefCount).fetch_sub(1) - 1; }

bool Resource::clearRefIf(u32 expected) {
    s32 value = static_cast<s32>(expected);
    return countOf(RefCount).compare_exchange_strong(value, 0);
}

s32 Resource::getRefCount() const { return std::atomic_ref<s32>(const_cast<s32&>(RefCount)).load(); }

// Draw contexts of several threads stamp one shared buffer in a frame.
void Resource::stamp() {
    std::atomic_ref<s32>(mRefFrame).store(sRender::getFrameNumber() + sRender::getFrameLatency(), std::memory_order_relaxed);
}

void Resource::destroyOrDefer() {
    sRender* render = sRender::getInstance();
    if (render == nullptr || mRefFrame < sRender::getFrameNumber()) {
        kxDelete(this);
        return;
    }
    render->deferDelete(this);
}

u32 Resource::crcOf(const void* data, u32 length) {
    const u8* bytes = static_cast<const u8*>(data);
    u32 crc = 0xFFFFFFFFu;
    auto feed = [&crc](u8 byte) { crc = kxCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8); };
    if (length % 4 != 0) {
        for (u32 i = 0; i < length; ++i) feed(bytes[i]);
        return crc;
    }
    for (u32 i = 0; i < length; i += 4) {
        for (u32 k = 4; k-- > 0;) feed(bytes[i + k]);
    }
    return crc;
}

void Resource::computeCRC(const void* data, u32 length) { mCRC = crcOf(data, length); }

void Resource::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "RefCount", KX_PROP_TYPE_S32, &RefCount));
    list.add(KxProperty::field(this, "mRefFrame", KX_PROP_TYPE_S32, &mRefFrame));
    list.add(KxProperty::field(this, "mCRC", KX_PROP_TYPE_U32, &mCRC));
}

Buffer::Buffer(u32 usageType) : UsageType(usageType) {
    if (isRegisteredUsage(usageType)) {
        mRestorePending = 1;
        if (sRender* render = sRender::getInstance()) render->registerBuffer(this);
    }
}

Buffer::~Buffer() {
    if (!isRegisteredUsage(UsageType)) return;
    if (sRender* render = sRender::getInstance()) render->unregisterBuffer(this);
}

u32 Buffer::getMapType(s32 mode) const {
    switch (UsageType) {
    case kUsageDynamic:
        if (mode == kLockWriteDiscard) return nGpu::kMapWriteDiscard;
        if (mode == kLockWriteNoOverwrite) return nGpu::kMapWriteNoOverwrite;
        return 0;
    case kUsageStaging:
    case kUsageMappable:
        return nGpu::kMapReadWrite;
    default:
        return 0;
    }
}

void Buffer::releaseDeviceObjects() {}

void Buffer::restoreDeviceObjects() {
    if (isRegisteredUsage(UsageType)) mRestorePending = 1;
}

void Buffer::buildPropertyList(KxPropertyList& list) {
    Resource::buildPropertyList(list);
    list.add(KxProperty::accessor<&Buffer::getUsageType, &Buffer::setUsageType>(this, "UsageType", KX_PROP_TYPE_U32));
}

namespace {

// D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS.
constexpr u32 kMiscAllowRawViews = 0x20;

// A staging resource with `source`'s description; any failure leaves none.
template <class T, class Desc>
nGpu::Resource* makeStaging(nGpu::Device& device, nGpu::Resource* source,
                            nGpu::Result (nGpu::Device::*create)(const Desc*, const nGpu::SubresourceData*, T**),
                            const char* text) {
    Desc desc = static_cast<T*>(source)->getDesc();
    desc.mUsage = nGpu::kUsageStaging;
    desc.mBindFlags = 0;
    desc.mCpuAccessFlags = nGpu::kCpuRead | nGpu::kCpuWrite;
    if constexpr (std::is_same_v<Desc, nGpu::BufferDesc>) desc.mMiscFlags &= ~kMiscAllowRawViews;
    T* made = nullptr;
    const nGpu::Result result = (device.*create)(&desc, nullptr, &made);
    sRender::checkResult(result, text);
    if (nGpu::failed(result) && made != nullptr) {
        made->release();
        made = nullptr;
    }
    return made;
}

nGpu::Resource* createStagingOf(nGpu::Device& device, nGpu::Resource* source) {
    switch (source->dimension()) {
    case nGpu::Dimension::Buffer:
        return makeStaging(device, source, &nGpu::Device::createBuffer,
                           "IRender->getDevice()->CreateBuffer(&desc,NULL,&pbuf)");
    case nGpu::Dimension::Texture1D:
        return makeStaging(device, source, &nGpu::Device::createTexture1D,
                           "IRender->getDevice()->CreateTexture1D(&desc,NULL,&ptex)");
    case nGpu::Dimension::Texture2D:
        return makeStaging(device, source, &nGpu::Device::createTexture2D,
                           "IRender->getDevice()->CreateTexture2D(&desc,NULL,&ptex)");
    case nGpu::Dimension::Texture3D:
        return makeStaging(device, source, &nGpu::Device::createTexture3D,
                           "IRender->getDevice()->CreateTexture3D(&desc,NULL,&ptex)");
    }
    return nullptr;
}

}  // namespace

nGpu::Resource* Buffer::createStagingCopy(nGpu::Resource* source) {
    sRender* render = sRender::getInstance();
    if (source == nullptr || render == nullptr || render->getDevice() == nullptr) return nullptr;
    nGpu::Resource* staging = nullptr;
    {
        DeviceContextScope scope;
        staging = createStagingOf(*render->getDevice(), source);
        if (staging != nullptr) {
            ContextLock lock;
            if (nGpu::Context* context = lock.lock()) context->copyResource(staging, source);
        }
    }
    return staging;
}

nGpu::Resource* Buffer::refreshStagingCopy(nGpu::Resource* source, nGpu::Resource*& kept) {
    if (kept == nullptr) return kept = createStagingCopy(source);
    sRender* render = sRender::getInstance();
    if (source == nullptr || render == nullptr) return nullptr;
    DeviceContextScope scope;
    ContextLock lock;
    if (nGpu::Context* context = lock.lock()) context->copyResource(kept, source);
    return kept;
}

ContextLock::ContextLock() {
    if (sRender* render = sRender::getInstance()) mpContext = render->getImmediateContext();
}

nGpu::Context* ContextLock::lock() {
    kxDrawBufferMapLock.enter();
    mHeld = true;
    return mpContext;
}

void ContextLock::unlock() {
    if (!mHeld) return;
    mHeld = false;
    kxDrawBufferMapLock.leave();
}

DeviceContextScope::DeviceContextScope() : mpRender(sRender::getInstance()) {
    if (mpRender != nullptr) mpRender->lockDeviceContext();
}

DeviceContextScope::~DeviceContextScope() {
    if (mpRender != nullptr) mpRender->unlockDeviceContext();
}

}  // namespace nDraw
