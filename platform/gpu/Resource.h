#pragma once
// Reference-counted device objects: buffers, textures and the four views.
// A resource's GL object is made and deleted on the device thread; DYNAMIC
// and STAGING resources keep host storage at one address for their life.
#include <atomic>
#include <vector>

#include "platform/gpu/Format.h"
#include "platform/gpu/Types.h"

namespace nGpu {

class Device;

class Object {
public:
    u32 addRef() { return ++mRefs; }
    u32 release();
    // A new reference unless the last one is already gone.
    bool tryAddRef() {
        u32 refs = mRefs.load();
        while (refs != 0 && !mRefs.compare_exchange_weak(refs, refs + 1)) {
        }
        return refs != 0;
    }
    u32 id() const { return mId; }
    u32 refCount() const { return mRefs.load(); }

protected:
    friend class Device;
    Object(Device& device, u32 id) : mDevice(device), mId(id) {}
    virtual ~Object() = default;
    // Runs on the device thread behind every command queued before the
    // last release; deletes the object.
    virtual void destroyOnDevice() { delete this; }

    Device& mDevice;

private:
    std::atomic<u32> mRefs{1};
    u32 mId;
};

enum class Dimension : u8 { Buffer, Texture1D, Texture2D, Texture3D };

// Where one subresource lies in host storage.
struct HostLayout {
    size_t mOffset = 0;
    u32 mRowPitch = 0;
    u32 mDepthPitch = 0;
};

class Resource : public Object {
public:
    Dimension dimension() const { return mDimension; }
    u32 usage() const { return mUsage; }
    u32 bindFlags() const { return mBindFlags; }
    u32 mipLevels() const { return mMips; }
    u32 arraySize() const { return mArray; }
    u32 subresourceCount() const { return mMips * mArray; }
    // Size of a level, for buffers the byte width.
    u32 width(u32 mip) const { return mipSize(mWidth, mip); }
    u32 height(u32 mip) const { return mipSize(mHeight, mip); }
    u32 depth(u32 mip) const { return mipSize(mDepth, mip); }
    const FormatInfo* format() const { return mpFormat; }
    u32 samples() const { return mSamples; }
    u32 viewCount() const { return mViews.load(); }
    bool isArrayTarget() const { return mArrayTarget; }
    // The GL object and its target (device thread only).
    u32 glName() const { return mGlName; }
    u32 glTarget() const { return mGlTarget; }
    bool hasHostStorage() const { return !mHost.empty(); }
    // The format GL stores: the decoded one of a CPU-decoded BC texture.
    const FormatInfo* storageFormat() const { return mpDecoded != nullptr ? mpDecoded : mpFormat; }
    bool isDecoded() const { return mpDecoded != nullptr; }
    // The compressed bytes of a CPU-decoded subresource, tightly packed (device thread).
    std::vector<u8>& shadow(u32 subresource) const { return mShadow[subresource]; }
    const HostLayout& layout(u32 subresource) const { return mLayouts[subresource]; }
    u8* hostData() { return mHost.data(); }
    const u8* hostData() const { return mHost.data(); }

protected:
    Resource(Device& device, u32 id, Dimension dimension) : Object(device, id), mDimension(dimension) {}
    void destroyOnDevice() override;
    void setFlags(u32 usage, u32 bind, u32 cpuAccess, u32 misc);

private:
    friend class Device;
    friend class Context;
    friend class View;

    Dimension mDimension;
    u32 mUsage = 0;
    u32 mBindFlags = 0;
    u32 mCpuAccess = 0;
    u32 mMiscFlags = 0;
    u32 mWidth = 1;
    u32 mHeight = 1;
    u32 mDepth = 1;
    u32 mMips = 1;
    u32 mArray = 1;
    u32 mSamples = 1;
    const FormatInfo* mpFormat = nullptr;
    u32 mGlTarget = 0;
    bool mArrayTarget = false;            // slices are a GL dimension (1D: y, 2D: z)
    u32 mGlName = 0;                      // device thread only
    std::vector<u8> mHost;                // DYNAMIC and STAGING
    std::vector<HostLayout> mLayouts;     // per subresource, into mHost
    std::atomic<u64> mLastUse{0};         // sequence of the last command that uses it
    // Sequence of the last queued upload that reads the host storage itself;
    // the next map waits for it, so the storage is never written under it.
    std::atomic<u64> mHostUpload{0};
    std::atomic<u32> mViews{0};
    std::atomic<bool> mMapped{false};
    // A BC format the driver lacks: GL holds the decoded texels, and the
    // compressed bytes of every subresource stay here (device thread).
    const FormatInfo* mpDecoded = nullptr;
    mutable std::vector<std::vector<u8>> mShadow;  // written by uploads
    // A sampled colour texture whose GL storage is kept for the next
    // texture of its shape when it dies (KeptTextures).
    bool mKeepsStorage = false;
};

class Buffer final : public Resource {
public:
    const BufferDesc& getDesc() const { return mDesc; }

private:
    friend class Device;
    Buffer(Device& device, u32 id) : Resource(device, id, Dimension::Buffer) {}
    BufferDesc mDesc;
};

class Texture1D final : public Resource {
public:
    const Texture1DDesc& getDesc() const { return mDesc; }

private:
    friend class Device;
    Texture1D(Device& device, u32 id) : Resource(device, id, Dimension::Texture1D) {}
    Texture1DDesc mDesc;
};

class Texture2D final : public Resource {
public:
    const Texture2DDesc& getDesc() const { return mDesc; }

private:
    friend class Device;
    Texture2D(Device& device, u32 id) : Resource(device, id, Dimension::Texture2D) {}
    Texture2DDesc mDesc;
};

class Texture3D final : public Resource {
public:
    const Texture3DDesc& getDesc() const { return mDesc; }

private:
    friend class Device;
    Texture3D(Device& device, u32 id) : Resource(device, id, Dimension::Texture3D) {}
    Texture3DDesc mDesc;
};

enum class ViewKind : u8 { ShaderResource, RenderTarget, DepthStencil, UnorderedAccess };

// A view holds its resource; a GL texture view stands in when the view's
// format differs from the resource's.
class View : public Object {
public:
    Resource* getResource() const {
        mpResource->addRef();
        return mpResource;
    }
    ViewKind kind() const { return mKind; }
    const ViewDesc& desc() const { return mDesc; }
    const Resource& resource() const { return *mpResource; }
    // The GL texture view, or 0 when the resource's own texture serves (device thread only).
    u32 glView() const { return mGlView; }
    // The GL target the view reads as.
    u32 glTarget() const { return mDesc.mGlTarget != 0 ? mDesc.mGlTarget : mpResource->glTarget(); }
    const FormatInfo* format() const { return mpFormat; }

protected:
    View(Device& device, u32 id, ViewKind kind, Resource& resource, const ViewDesc& desc, const FormatInfo* format);
    void destroyOnDevice() override;

private:
    friend class Device;
    friend class Context;

    ViewKind mKind;
    Resource* mpResource;
    ViewDesc mDesc;
    const FormatInfo* mpFormat;
    u32 mGlView = 0;  // device thread only; 0: the resource's own texture
};

class ShaderResourceView final : public View {
    friend class Device;
    using View::View;
};
class RenderTargetView final : public View {
    friend class Device;
    using View::View;
};
class DepthStencilView final : public View {
    friend class Device;
    using View::View;
};
class UnorderedAccessView final : public View {
    friend class Device;
    using View::View;
};

}  // namespace nGpu
