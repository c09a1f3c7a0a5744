#pragma once
// nDraw::Texture: a 1D, 2D, 3D, cube, array or multisampled device texture
// with its shader-resource view, optional unordered-access view, one target
// view object per subresource, CPU access through lock and unlock, and the
// compact description it is rebuilt from after the render system released
// its device objects. A shared temporary surface may alias the device
// memory of an earlier compatible texture of another group.
#include "core/math/KxRect.h"
#include "render/objects/DrawResource.h"

namespace nGpu {
struct ShaderResourceViewDesc;
struct UnorderedAccessViewDesc;
class ShaderResourceView;
class UnorderedAccessView;
}  // namespace nGpu

namespace nDraw {

class RenderTargetView;
class DepthStencilView;

class Texture : public Buffer {
    KX_DECLARE_CLASS(nDraw::Texture)

public:
    enum Kind : u32 {
        kKind1D = 1,
        kKind2D = 2,
        kKind3D = 3,
        kKind1DArray = 4,
        kKind2DArray = 5,
        kKindCube = 6,
        kKindCubeSpare = 7,
        kKind2DMS = 8,
        kKind2DMSArray = 9,
    };
    // Flags word.
    static constexpr u32 kFlagScreenRelative = 0x2;
    static constexpr u32 kFlagCube = 0x8;
    static constexpr u32 kFlagDepthShaderView = 0x80;
    static constexpr u32 kMsaaMask = 0xF00;
    static constexpr u32 kDecodeMask = 0xFF000;
    static constexpr u32 kDecodeLinearised = 0x80000;
    static constexpr u32 kEncodeMask = 0xF00000;
    static constexpr u32 kFlagUnorderedAccess = 0x10000000;

    struct LockedRect {
        void* mpData = nullptr;
        u32 mRowPitch = 0;
        u32 mDepthPitch = 0;
    };

    Texture() = default;
    // The 2D family: 2D, 2D array, cube and multisampled.
    Texture(u32 width, u32 height, u32 levels, u32 arrays, u32 format, u32 usageType, u32 flags, Texture* aliasSource,
            const void* initial);
    ~Texture() override;

    static Texture* construct1D(u32 width, u32 levels, u32 arrays, u32 format, u32 usageType, u32 flags,
                                Texture* aliasSource, const void* initial);
    static Texture* construct3D(u32 width, u32 height, u32 depth, u32 levels, u32 arrays, u32 format, u32 usageType,
                                u32 flags, Texture* aliasSource, const void* initial);
    // A 2D-family texture registered under group and name with the render
    // system; it may share the memory of a compatible surface of another group.
    static Texture* constructShared(const char* group, const char* name, u32 width, u32 height, u32 levels,
                                    u32 arrays, u32 format, u32 usageType, u32 flags);

    void setDescription(u32 width, u32 height, u32 depth, u32 levels, u32 arrays, u32 kind, u32 format, u32 flags);
    // Makes the device objects, aliasing `aliasSource` when it is compatible.
    void create(Texture* aliasSource, const void* initial);

    LockedRect lock(u32 subresource, s32 mode, const KxRect* rect);
    void unlock(u32 subresource);
    bool isCompatible(const Texture& other) const;

    void release() override;
    void releaseDeviceObjects() override;
    void restoreDeviceObjects() override;
    void buildPropertyList(KxPropertyList& list) override;

    nGpu::Resource* getHandle() const { return mpTexture; }
    nGpu::Resource* getDepthStencil() const { return mpDepthStencil; }
    nGpu::ShaderResourceView* getShaderView() const { return mpSRView; }
    RenderTargetView* getRenderTargetView(u32 index) const;
    DepthStencilView* getDepthStencilView(u32 index) const;

    u32 getWidth() const { return mSizeWord & 0xFFFF; }
    u32 getHeight() const { return (mSizeWord >> 16) & 0x3FFF; }
    bool isSRGB() const { return ((mSizeWord >> 30) & 1) != 0; }
    bool isShared() const { return (mSizeWord >> 31) != 0; }
    u32 getArrayCount() const { return mLayoutWord & 0xFF; }
    u32 getLevelCount() const { return (mLayoutWord >> 8) & 0xFF; }
    u32 getDepth() const { return (mLayoutWord >> 16) & 0x7FF; }
    u32 getKind() const { return (mLayoutWord >> 27) & 0xF; }
    u32 getFormat() const { return Format; }
    u32 getGPUFormat() const { return GPUFormat; }
    bool getSRGB() const { return isSRGB(); }
    u32 getMiscFlags() const { return MiscFlags; }
    u32 getEncodeMode() const { return MiscFlags & kEncodeMask; }
    u32 getDecodeMode() const { return MiscFlags & 0x3F000; }
    u32 getMSAAMode() const { return MiscFlags & kMsaaMask; }
    void setEncodeMode(const u32& value) { MiscFlags = (MiscFlags & ~kEncodeMask) | value; }
    void setDecodeMode(const u32& value) { MiscFlags = (MiscFlags & ~kDecodeMask) | value; }
    void setMSAAMode(const u32& value) { MiscFlags = (MiscFlags & ~kMsaaMask) | value; }
    template <class T>
    void ignoreWrite(const T&) {}

    u32 mSizeWord = 0;
    u32 mLayoutWord = 0;
    u32 Format = 0;
    u32 MiscFlags = 0;
    u32 GPUFormat = 0;
    nGpu::Resource* mpTexture = nullptr;
    Texture* mpAliasSource = nullptr;
    f32 mWidthRate = 1.0f;
    f32 mHeightRate = 1.0f;
    RenderTargetView** mpRenderTargetViews = nullptr;
    DepthStencilView** mpDepthStencilViews = nullptr;
    u32 mViewCount = 0;
    nGpu::ShaderResourceView* mpSRView = nullptr;
    nGpu::Resource* mpStaging = nullptr;
    nGpu::Resource* mpDepthStencil = nullptr;
    KxRect mLockRect;
    nGpu::UnorderedAccessView* mpUAView = nullptr;
    // Set when a render target or depth-stencil texture gets new device
    // objects (creation, restore), or a dynamic one is restored; cleared by
    // whoever caches its contents.
    bool mRecreated = false;

    // No description and no device objects yet (the other kinds' factories
    // start from it).
    explicit Texture(u32 usageType) : Buffer(usageType) {}

private:
    u32 getMipLevels() const { return getLevelCount() == 0 ? 1 : getLevelCount(); }
    void createResource(const void* initial);
    void createDepthShaderTexture();
    nGpu::ShaderResourceViewDesc wholeShaderViewDesc() const;
    nGpu::UnorderedAccessViewDesc topLevelUnorderedViewDesc() const;
    void createShaderView();
    void createUnorderedView();
    void createTargetViews();
    // One view object per subresource index, of the one kind.
    void makeViewObjects(bool renderTargets, u32 count);
    // Takes the device objects of the texture whose memory this one shares.
    void adoptSource(Texture& source);
    void releaseViewObjects();
};

}  // namespace nDraw
