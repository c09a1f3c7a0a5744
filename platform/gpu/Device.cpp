#include "platform/gpu/Device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/gpu/BlockDecode.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Transfer.h"
#include "platform/gpu/ViewRange.h"
#include "platform/os/LastError.h"

namespace nGpu {

namespace {

constexpr u32 kMaxSize1D2D = 16384;
constexpr u32 kMaxSize3D = 2048;
constexpr u32 kMaxArraySize = 2048;
constexpr u32 kMaxConstantBuffer = 65536;

// Initial data whose rows (and slices) follow one another without gaps.
bool isTight(const Resource& resource, const Region& region, const SubresourceData& data) {
    const FormatInfo& format = *resource.format();
    const size_t row = rowBytes(format, region.mWidth);
    const u32 rows = rowCount(format, region.mHeight);
    return data.mSysMemPitch == row && (region.mDepth <= 1 || data.mSysMemSlicePitch == row * rows);
}

// Initial data of every subresource, tightly packed into one upload block
// at the call.
struct PackedInitial {
    UploadBytes mBytes;
    std::vector<size_t> mOffsets;  // per subresource

    bool empty() const { return mBytes == nullptr; }
    const u8* at(u32 subresource) const { return mBytes.get() + mOffsets[subresource]; }
};

PackedInitial packInitial(const Resource& resource, const SubresourceData* initial, UploadBlocks& uploads,
                          bool mayWait) {
    PackedInitial packed;
    if (initial == nullptr) return packed;
    size_t total = 0;
    for (u32 sub = 0; sub < resource.subresourceCount(); ++sub) {
        packed.mOffsets.push_back(total);
        total += tightSize(resource, wholeSubresource(resource, sub));
    }
    packed.mBytes = uploads.take(total, mayWait);
    for (u32 sub = 0; sub < resource.subresourceCount(); ++sub) {
        const Region region = wholeSubresource(resource, sub);
        const u8* source = static_cast<const u8*>(initial[sub].mpSysMem);
        u8* bytes = packed.mBytes.get() + packed.mOffsets[sub];
        if (resource.dimension() == Dimension::Buffer || isTight(resource, region, initial[sub])) {
            std::memcpy(bytes, source, tightSize(resource, region));
        } else {
            const FormatInfo& format = *resource.format();
            const size_t row = rowBytes(format, region.mWidth);
            const u32 rows = rowCount(format, region.mHeight);
            copyRows(bytes, row, row * rows, source, initial[sub].mSysMemPitch, initial[sub].mSysMemSlicePitch, row,
                     rows, region.mDepth);
        }
    }
    return packed;
}

// The pitches of initial data must cover a row and a slice (the engine's
// pitch rules), so that no read runs past the caller's rows.
bool pitchesCover(const Resource& resource, const SubresourceData* initial) {
    if (initial == nullptr || resource.dimension() == Dimension::Buffer) return true;
    const FormatInfo& format = *resource.format();
    for (u32 sub = 0; sub < resource.subresourceCount(); ++sub) {
        const Region region = wholeSubresource(resource, sub);
        const u32 row = rowBytes(format, region.mWidth);
        if (initial[sub].mpSysMem == nullptr || initial[sub].mSysMemPitch < row) return false;
        if (region.mDepth > 1 &&
            initial[sub].mSysMemSlicePitch < u64(initial[sub].mSysMemPitch) * rowCount(format, region.mHeight)) {
            return false;
        }
    }
    return true;
}

void layOutHost(Resource& resource, std::vector<HostLayout>& layouts, std::vector<u8>& host) {
    size_t offset = 0;
    for (u32 sub = 0; sub < resource.subresourceCount(); ++sub) {
        const Region region = wholeSubresource(resource, sub);
        HostLayout layout;
        layout.mOffset = offset;
        if (resource.dimension() == Dimension::Buffer) {
            layout.mRowPitch = region.mWidth;
            layout.mDepthPitch = region.mWidth;
            offset += region.mWidth;
        } else {
            const FormatInfo& format = *resource.format();
            layout.mRowPitch = rowPitch(format, region.mWidth);
            layout.mDepthPitch = layout.mRowPitch * rowCount(format, region.mHeight);
            offset += size_t(layout.mDepthPitch) * region.mDepth;
        }
        layouts.push_back(layout);
    }
    host.assign(offset, 0);
}

// Shader-resource views of a depth-stencil texture read its depth (R24_UNORM_X8)
// or its stencil in .g (X24_G8_UINT). Stencil reads need nearest filtering.
void readDepthOrStencil(GLuint texture, u32 dxgi) {
    constexpr u32 kDepthOfD24 = 46;
    constexpr u32 kStencilOfD24 = 47;
    if (dxgi == kDepthOfD24) glTextureParameteri(texture, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_DEPTH_COMPONENT);
    if (dxgi != kStencilOfD24) return;
    glTextureParameteri(texture, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX);
    glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_ZERO, GL_ONE};
    glTextureParameteriv(texture, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

}  // namespace

bool isDriverAvailable(const Config& config) { return !config.mDriverMissing; }

u32 Object::release() {
    const u32 left = --mRefs;
    if (left == 0) mDevice.queueDestroy(*this);
    return left;
}

Device::Device(const Config& config) : mConfig(config) {
    mQueue.setSynchronous(config.mSynchronous);
    mLog.setTracing(config.mTraceCalls);
}

Device::~Device() {
    // Bindings are dropped while the queue still runs the deletions they cause.
    if (mpContext != nullptr) mpContext->clearState();
    mQueue.push([this] {
        mPipeline.shutDown();
        mKeptTextures.clear();
    });
    mQueue.stop();
}

Result Device::create(const Config& config, Device** device, u32* featureLevel) {
    if (device != nullptr) *device = nullptr;
    Result failure = kOk;
    if (!isDriverAvailable(config)) failure = kUnsupported;
    else if (failed(config.mCreateFailure)) failure = config.mCreateFailure;
    else if (config.mFeatureLevel < kFeatureLevel11_0) failure = kUnsupported;
    if (featureLevel != nullptr) *featureLevel = config.mFeatureLevel;
    if (failure == kOk) {
        Device* made = new Device(config);
        if (made->startThread()) {
            made->mLog.trace("D3D11CreateDevice #0 featureLevel=0x%x", config.mFeatureLevel);
            *device = made;
            return kOk;
        }
        delete made;
        failure = kUnsupported;
    }
    nOs::setLastError(config.mCreateLastError != 0 ? config.mCreateLastError : u32(failure));
    return failure;
}

bool Device::startThread() {
    const bool started = mQueue.start(
        [this] {
            if (!mGl.create(mLog)) return false;
            if (!mPipeline.start()) {
                mGl.destroy();
                return false;
            }
            glCreateFramebuffers(2, mScratchFramebuffers);
            probeFormats();
            return true;
        },
        [this] {
            glDeleteFramebuffers(2, mScratchFramebuffers);
            mPipeline.stop();
            mGl.destroy();
        });
    if (started) mpContext.reset(new Context(*this));
    return started;
}

u32 Device::release() {
    const u32 left = --mRefs;
    if (left == 0) delete this;
    return left;
}

void Device::probeFormats() {
    for (u32 dxgi = 1; dxgi < 128; ++dxgi) {
        const FormatInfo* format = findFormat(dxgi);
        if (format == nullptr) continue;
        // Asked per format: GL_COMPRESSED_TEXTURE_FORMATS omits some that work.
        GLint supported = GL_FALSE;
        glGetInternalformativ(GL_TEXTURE_2D, format->mInternal, GL_INTERNALFORMAT_SUPPORTED, 1, &supported);
        const auto& lacking = mConfig.mLackingFormats;
        if (std::find(lacking.begin(), lacking.end(), dxgi) != lacking.end()) supported = GL_FALSE;
        if (supported != GL_TRUE) {
            mUnsupported.insert(dxgi);
            mLog.addf("Format %u lacks driver support", dxgi);
        }
        if (isCompressed(*format) || mSampleCounts.count(format->mInternal) != 0) continue;
        // Multisampled arrays list their own counts.
        for (const GLenum target : {GL_TEXTURE_2D_MULTISAMPLE, GL_TEXTURE_2D_MULTISAMPLE_ARRAY}) {
            GLint count = 0;
            glGetInternalformativ(target, format->mInternal, GL_NUM_SAMPLE_COUNTS, 1, &count);
            std::vector<GLint> counts(size_t(std::max(count, 0)));
            if (count > 0) glGetInternalformativ(target, format->mInternal, GL_SAMPLES, count, counts.data());
            auto& listed = target == GL_TEXTURE_2D_MULTISAMPLE ? mSampleCounts : mArraySampleCounts;
            listed[format->mInternal] = std::vector<u32>(counts.begin(), counts.end());
        }
    }
}

bool Device::samplesListed(const FormatInfo& format, u32 samples, bool array) const {
    if (samples == 1) return true;
    const auto& listed = array ? mArraySampleCounts : mSampleCounts;
    const auto found = listed.find(format.mInternal);
    if (found == listed.end()) return false;
    return std::find(found->second.begin(), found->second.end(), samples) != found->second.end();
}

Result Device::refuse(const char* call, const char* why) {
    mLog.addf("%s E_INVALIDARG %s", call, why);
    return kInvalidArg;
}

bool Device::injectOutOfMemory() {
    const u32 creation = ++mCreations;
    return mConfig.mOutOfMemoryAt != 0 && creation == mConfig.mOutOfMemoryAt;
}

u64 Device::use(Resource& resource, Queue::Command command) {
    const u64 sequence = mQueue.push(std::move(command));
    resource.mLastUse = sequence;
    return sequence;
}

u8* Device::copyScratch(size_t size) {
    if (mCopyScratch.size() < size) mCopyScratch.resize(size);
    return mCopyScratch.data();
}

void Device::queueDestroy(Object& object) {
    Object* doomed = &object;
    mQueue.push([doomed] { doomed->destroyOnDevice(); });
}

void Resource::setFlags(u32 usage, u32 bind, u32 cpuAccess, u32 misc) {
    mUsage = usage;
    mBindFlags = bind;
    mCpuAccess = cpuAccess;
    mMiscFlags = misc;
}

namespace {

TextureShape shapeOf(const Resource& texture) {
    return {texture.glTarget(), texture.format(), texture.mipLevels(), texture.width(0), texture.height(0),
            texture.dimension() == Dimension::Texture3D ? texture.depth(0) : texture.arraySize()};
}

size_t storageBytes(const Resource& texture) {
    size_t bytes = 0;
    for (u32 sub = 0; sub < texture.subresourceCount(); ++sub) bytes += tightSize(texture, wholeSubresource(texture, sub));
    return bytes;
}

}  // namespace

void Resource::destroyOnDevice() {
    if (mDimension != Dimension::Buffer) mDevice.mPipeline.forget(id());
    if (mGlName != 0) {
        if (mDimension == Dimension::Buffer) glDeleteBuffers(1, &mGlName);
        else if (mKeepsStorage) mDevice.mKeptTextures.keep(shapeOf(*this), mGlName, storageBytes(*this));
        else glDeleteTextures(1, &mGlName);
    }
    delete this;
}

Result Device::createBuffer(const BufferDesc* desc, const SubresourceData* initial, Buffer** buffer) {
    if (buffer != nullptr) *buffer = nullptr;
    if (desc == nullptr || buffer == nullptr) return refuse("CreateBuffer", "null argument");
    if (desc->mByteWidth == 0) return refuse("CreateBuffer", "size 0");
    if ((desc->mBindFlags & kBindConstantBuffer) != 0 &&
        (desc->mByteWidth % 16 != 0 || desc->mByteWidth > kMaxConstantBuffer)) {
        return refuse("CreateBuffer", "constant buffer size");
    }
    if (desc->mUsage > kUsageStaging) return refuse("CreateBuffer", "usage");
    if (desc->mUsage == kUsageStaging && desc->mBindFlags != 0) return refuse("CreateBuffer", "staging with bind flags");
    if (desc->mUsage == kUsageImmutable && (initial == nullptr || initial->mpSysMem == nullptr)) {
        return refuse("CreateBuffer", "immutable without data");
    }
    if (initial != nullptr && initial->mpSysMem == nullptr) return refuse("CreateBuffer", "null initial data");
    if (injectOutOfMemory()) {
        mLog.add("CreateBuffer E_OUTOFMEMORY injected");
        return kOutOfMemory;
    }
    Buffer* made = new Buffer(*this, nextId());
    made->mDesc = *desc;
    made->setFlags(desc->mUsage, desc->mBindFlags, desc->mCpuAccessFlags, desc->mMiscFlags);
    made->mWidth = desc->mByteWidth;
    if (desc->mUsage == kUsageDynamic || desc->mUsage == kUsageStaging) layOutHost(*made, made->mLayouts, made->mHost);
    mLog.trace("CreateBuffer #%u size=%u usage=%u bind=0x%x", made->id(), desc->mByteWidth, desc->mUsage,
              desc->mBindFlags);
    if (desc->mUsage != kUsageStaging) {
        auto packed = packInitial(*made, initial, mUploads, !mQueue.onDeviceThread());
        use(*made, [made, packed = std::move(packed)] {
            glCreateBuffers(1, &made->mGlName);
            std::vector<u8> zeros;
            const void* data = nullptr;
            if (!packed.empty()) data = packed.at(0);
            else data = (zeros.assign(made->mWidth, 0), zeros.data());
            glNamedBufferStorage(made->mGlName, made->mWidth, data, GL_DYNAMIC_STORAGE_BIT);
        });
    } else if (initial != nullptr) {
        std::memcpy(made->mHost.data(), initial->mpSysMem, desc->mByteWidth);
    }
    *buffer = made;
    return kOk;
}

const char* Device::textureRefusal(Dimension dimension, u32 width, u32 height, u32 depth, u32 arraySize,
                                   u32 mipLevels, u32 format, u32 samples, u32 quality, u32 usage, u32 bind,
                                   bool hasInitial) const {
    if (width == 0 || height == 0 || depth == 0 || arraySize == 0) return "size 0";
    const u32 limit = dimension == Dimension::Texture3D ? kMaxSize3D : kMaxSize1D2D;
    if (width > limit || height > limit || depth > limit) return "size above the limit";
    if (arraySize > kMaxArraySize) return "too many array slices";
    const FormatInfo* info = findFormat(format);
    if (info == nullptr) return "unknown format";
    // BC formats the driver lacks are decoded on the CPU; others are refused.
    if (mUnsupported.count(format) != 0 && !canDecodeBlocks(format)) return "format the driver lacks";
    const u32 chain = fullMipChain(width, height, depth);
    if (mipLevels == 0) mipLevels = chain;
    if (mipLevels > chain) return "more levels than the full chain";
    if (isCompressed(*info) && (width % 4 != 0 || height % 4 != 0)) return "BC size not a multiple of 4";
    if (samples == 0 || !samplesListed(*info, samples, arraySize > 1)) return "sample count not listed";
    if (quality >= qualityLevels(*info, samples)) return "quality at or above the levels";
    if (samples > 1 && (mipLevels > 1 || hasInitial)) return "multisampled with levels or data";
    if (usage > kUsageStaging) return "usage";
    if (usage == kUsageStaging && bind != 0) return "staging with bind flags";
    if (usage == kUsageImmutable && !hasInitial) return "immutable without data";
    if ((bind & kBindDepthStencil) != 0 && info->mKind != FormatKind::Depth) return "depth on colour";
    if ((bind & kBindRenderTarget) != 0 && (isCompressed(*info) || info->mKind == FormatKind::Depth || format == 65)) {
        return "render target on this format";
    }
    return nullptr;
}

const char* Device::textureRefusal(const Texture1DDesc& desc, bool hasInitial) const {
    return textureRefusal(Dimension::Texture1D, desc.mWidth, 1, 1, desc.mArraySize, desc.mMipLevels, desc.mFormat, 1,
                          0, desc.mUsage, desc.mBindFlags, hasInitial);
}

const char* Device::textureRefusal(const Texture2DDesc& desc, bool hasInitial) const {
    if (const char* why = textureRefusal(Dimension::Texture2D, desc.mWidth, desc.mHeight, 1, desc.mArraySize,
                                         desc.mMipLevels, desc.mFormat, desc.mSampleDesc.mCount,
                                         desc.mSampleDesc.mQuality, desc.mUsage, desc.mBindFlags, hasInitial)) {
        return why;
    }
    if ((desc.mMiscFlags & kMiscTextureCube) != 0 && (desc.mArraySize % 6 != 0 || desc.mWidth != desc.mHeight)) {
        return "cube shape";
    }
    return nullptr;
}

const char* Device::textureRefusal(const Texture3DDesc& desc, bool hasInitial) const {
    return textureRefusal(Dimension::Texture3D, desc.mWidth, desc.mHeight, desc.mDepth, 1, desc.mMipLevels,
                          desc.mFormat, 1, 0, desc.mUsage, desc.mBindFlags, hasInitial);
}

namespace {

u32 heightOf(const Texture1DDesc&) { return 1; }
u32 heightOf(const Texture2DDesc& desc) { return desc.mHeight; }
u32 heightOf(const Texture3DDesc& desc) { return desc.mHeight; }
u32 depthOf(const Texture1DDesc&) { return 1; }
u32 depthOf(const Texture2DDesc&) { return 1; }
u32 depthOf(const Texture3DDesc& desc) { return desc.mDepth; }

}  // namespace

template <class Desc>
Result Device::validateTexture(const char* call, Desc& desc, bool hasInitial) {
    if (const char* why = textureRefusal(desc, hasInitial)) return refuse(call, why);
    if (desc.mMipLevels == 0) {
        desc.mMipLevels = fullMipChain(desc.mWidth, heightOf(desc), depthOf(desc));
    }
    if (injectOutOfMemory()) {
        mLog.addf("%s E_OUTOFMEMORY injected", call);
        return kOutOfMemory;
    }
    return kOk;
}

Result Device::dropTexture(Resource* texture, const char* call) {
    delete texture;  // never queued: nothing on the device thread knows it
    return refuse(call, "initial data pitch");
}

void Device::makeTextureStorage(Resource& texture, const FormatInfo& format) {
    if (texture.mKeepsStorage) {
        texture.mGlName = mKeptTextures.take(shapeOf(texture));
        if (texture.mGlName != 0) return;
    }
    glCreateTextures(texture.mGlTarget, 1, &texture.mGlName);
    const GLuint name = texture.mGlName;
    switch (texture.mGlTarget) {
        case GL_TEXTURE_1D:
            glTextureStorage1D(name, texture.mMips, format.mInternal, texture.mWidth);
            break;
        case GL_TEXTURE_1D_ARRAY:
            glTextureStorage2D(name, texture.mMips, format.mInternal, texture.mWidth, texture.mArray);
            break;
        case GL_TEXTURE_2D:
        case GL_TEXTURE_CUBE_MAP:
            glTextureStorage2D(name, texture.mMips, format.mInternal, texture.mWidth, texture.mHeight);
            break;
        case GL_TEXTURE_2D_MULTISAMPLE:
            glTextureStorage2DMultisample(name, texture.mSamples, format.mInternal, texture.mWidth, texture.mHeight, GL_TRUE);
            break;
        case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
            glTextureStorage3DMultisample(name, texture.mSamples, format.mInternal, texture.mWidth, texture.mHeight,
                                          texture.mArray, GL_TRUE);
            break;
        case GL_TEXTURE_3D:
            glTextureStorage3D(name, texture.mMips, format.mInternal, texture.mWidth, texture.mHeight, texture.mDepth);
            break;
        default:
            glTextureStorage3D(name, texture.mMips, format.mInternal, texture.mWidth, texture.mHeight, texture.mArray);
            break;
        }
}

void Device::setUpTexture(Resource& texture, const SubresourceData* initial) {
    if (texture.mUsage == kUsageDynamic || texture.mUsage == kUsageStaging) {
        layOutHost(texture, texture.mLayouts, texture.mHost);
    }
    auto packed = packInitial(texture, initial, mUploads, !mQueue.onDeviceThread());
    if (texture.mUsage == kUsageStaging) {
        for (u32 sub = 0; !packed.empty() && sub < texture.subresourceCount(); ++sub) {
            hostWrite(texture, sub, wholeSubresource(texture, sub), packed.at(sub));
        }
        return;
    }
    Resource* made = &texture;
    if (isCompressed(*texture.mpFormat) && mUnsupported.count(texture.mpFormat->mDxgi) != 0) {
        texture.mpDecoded = decodedFormat(*texture.mpFormat);
        for (u32 sub = 0; sub < texture.subresourceCount(); ++sub) {
            texture.mShadow.emplace_back(tightSize(texture, wholeSubresource(texture, sub)), 0);
        }
        mLog.addf("Texture #%u of format %u decoded on the CPU", texture.id(), texture.mpFormat->mDxgi);
    }
    // Sampled colour textures keep their storage for the next of their shape;
    // targets and depth textures are left out (their views set parameters on them).
    const FormatKind kind = texture.mpFormat->mKind;
    texture.mKeepsStorage = texture.mSamples == 1 && texture.mpDecoded == nullptr &&
                            (texture.mUsage == kUsageDefault || texture.mUsage == kUsageImmutable) &&
                            texture.mBindFlags == kBindShaderResource &&
                            (kind == FormatKind::Colour || kind == FormatKind::Compressed);
    use(texture, [this, made, packed = std::move(packed)] {
        const FormatInfo& format = made->mpDecoded != nullptr ? *made->mpDecoded : *made->mpFormat;
        makeTextureStorage(*made, format);
        const GLuint name = made->mGlName;
        // A swizzle may start with GL_ZERO (0), as alpha-only formats do.
        const bool swizzled = format.mSwizzle[0] != 0 || format.mSwizzle[1] != 0 || format.mSwizzle[2] != 0 ||
                              format.mSwizzle[3] != 0;
        if (swizzled) glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, format.mSwizzle);
        const bool sampled = made->mSamples == 1;  // multisampled textures have no filters
        if (sampled && (format.mKind == FormatKind::Integer || format.mKind == FormatKind::Depth || made->mMips == 1)) {
            glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, format.mKind == FormatKind::Colour ||
                                                                     format.mKind == FormatKind::Compressed
                                                                 ? GL_LINEAR
                                                                 : GL_NEAREST);
        }
        if (made->mSamples > 1) {
            // No upload reaches multisampled storage: it is cleared to zeros.
            glClearTexImage(name, 0, format.mTransfer, format.mType, nullptr);
            return;
        }
        for (u32 sub = 0; sub < made->subresourceCount(); ++sub) {
            const Region region = wholeSubresource(*made, sub);
            if (!packed.empty()) {
                uploadRegion(*made, sub, region, packed.at(sub));
            } else {
                const std::vector<u8> zeros(tightSize(*made, region), 0);
                uploadRegion(*made, sub, region, zeros.data());
            }
        }
    });
}

namespace {

u32 textureTarget(Dimension dimension, u32 arraySize, u32 samples, u32 misc) {
    switch (dimension) {
    case Dimension::Texture1D:
        return arraySize > 1 ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_1D;
    case Dimension::Texture3D:
        return GL_TEXTURE_3D;
    default:
        break;
    }
    if (samples > 1) return arraySize > 1 ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_MULTISAMPLE;
    if ((misc & kMiscTextureCube) != 0) return arraySize == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_CUBE_MAP_ARRAY;
    return arraySize > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
}

}  // namespace

Result Device::createTexture1D(const Texture1DDesc* desc, const SubresourceData* initial, Texture1D** texture) {
    if (texture != nullptr) *texture = nullptr;
    if (desc == nullptr || texture == nullptr) return refuse("CreateTexture1D", "null argument");
    Texture1DDesc copy = *desc;
    Result result = validateTexture("CreateTexture1D", copy, initial != nullptr);
    if (failed(result)) return result;
    Texture1D* made = new Texture1D(*this, nextId());
    made->mDesc = copy;
    made->setFlags(copy.mUsage, copy.mBindFlags, copy.mCpuAccessFlags, copy.mMiscFlags);
    made->mWidth = copy.mWidth;
    made->mMips = copy.mMipLevels;
    made->mArray = copy.mArraySize;
    made->mpFormat = findFormat(copy.mFormat);
    made->mGlTarget = textureTarget(Dimension::Texture1D, copy.mArraySize, 1, 0);
    made->mArrayTarget = copy.mArraySize > 1;
    if (!pitchesCover(*made, initial)) return dropTexture(made, "CreateTexture1D");
    mLog.trace("CreateTexture1D #%u %ux%u format=%u", made->id(), copy.mWidth, copy.mArraySize, copy.mFormat);
    setUpTexture(*made, initial);
    *texture = made;
    return kOk;
}

Result Device::createTexture2D(const Texture2DDesc* desc, const SubresourceData* initial, Texture2D** texture) {
    if (texture != nullptr) *texture = nullptr;
    if (desc == nullptr || texture == nullptr) return refuse("CreateTexture2D", "null argument");
    Texture2DDesc copy = *desc;
    Result result = validateTexture("CreateTexture2D", copy, initial != nullptr);
    if (failed(result)) return result;
    Texture2D* made = new Texture2D(*this, nextId());
    made->mDesc = copy;
    made->setFlags(copy.mUsage, copy.mBindFlags, copy.mCpuAccessFlags, copy.mMiscFlags);
    made->mWidth = copy.mWidth;
    made->mHeight = copy.mHeight;
    made->mMips = copy.mMipLevels;
    made->mArray = copy.mArraySize;
    made->mSamples = copy.mSampleDesc.mCount;
    made->mpFormat = findFormat(copy.mFormat);
    made->mGlTarget = textureTarget(Dimension::Texture2D, copy.mArraySize, made->mSamples, copy.mMiscFlags);
    made->mArrayTarget = made->mGlTarget != GL_TEXTURE_2D && made->mGlTarget != GL_TEXTURE_2D_MULTISAMPLE;
    if (!pitchesCover(*made, initial)) return dropTexture(made, "CreateTexture2D");
    mLog.trace("CreateTexture2D #%u %ux%u levels=%u format=%u usage=%u", made->id(), copy.mWidth, copy.mHeight,
              copy.mMipLevels, copy.mFormat, copy.mUsage);
    setUpTexture(*made, initial);
    *texture = made;
    return kOk;
}

Result Device::createTexture3D(const Texture3DDesc* desc, const SubresourceData* initial, Texture3D** texture) {
    if (texture != nullptr) *texture = nullptr;
    if (desc == nullptr || texture == nullptr) return refuse("CreateTexture3D", "null argument");
    Texture3DDesc copy = *desc;
    Result result = validateTexture("CreateTexture3D", copy, initial != nullptr);
    if (failed(result)) return result;
    Texture3D* made = new Texture3D(*this, nextId());
    made->mDesc = copy;
    made->setFlags(copy.mUsage, copy.mBindFlags, copy.mCpuAccessFlags, copy.mMiscFlags);
    made->mWidth = copy.mWidth;
    made->mHeight = copy.mHeight;
    made->mDepth = copy.mDepth;
    made->mMips = copy.mMipLevels;
    made->mpFormat = findFormat(copy.mFormat);
    made->mGlTarget = GL_TEXTURE_3D;
    if (!pitchesCover(*made, initial)) return dropTexture(made, "CreateTexture3D");
    mLog.trace("CreateTexture3D #%u %ux%ux%u format=%u", made->id(), copy.mWidth, copy.mHeight, copy.mDepth,
              copy.mFormat);
    setUpTexture(*made, initial);
    *texture = made;
    return kOk;
}

u32 Device::qualityLevels(const FormatInfo& format, u32 sampleCount) const {
    if (sampleCount == 0 || !samplesListed(format, sampleCount)) return 0;
    return sampleCount > 1 ? std::max(mConfig.mQualityLevels, 1u) : 1;
}

Result Device::checkMultisampleQualityLevels(u32 format, u32 sampleCount, u32* levels) {
    if (levels == nullptr) return kInvalidArg;
    const FormatInfo* info = findFormat(format);
    *levels = info != nullptr ? qualityLevels(*info, sampleCount) : 0;
    return kOk;
}

void Device::getImmediateContext(Context** context) {
    addRef();
    *context = mpContext.get();
}

View::View(Device& device, u32 id, ViewKind kind, Resource& resource, const ViewDesc& desc, const FormatInfo* format)
    : Object(device, id), mKind(kind), mpResource(&resource), mDesc(desc), mpFormat(format) {
    resource.addRef();
    ++resource.mViews;
}

void View::destroyOnDevice() {
    mDevice.mPipeline.forget(id());
    if (mGlView != 0) glDeleteTextures(1, &mGlView);
    --mpResource->mViews;
    // The resource's own release queues its deletion behind this command.
    mpResource->release();
    delete this;
}

template <class T, class Desc>
Result Device::makeView(ViewKind kind, Resource* resource, const Desc* desc, T** view) {
    static const char* const kCalls[] = {"CreateShaderResourceView", "CreateRenderTargetView",
                                         "CreateDepthStencilView", "CreateUnorderedAccessView"};
    static const u32 kBinds[] = {kBindShaderResource, kBindRenderTarget, kBindDepthStencil, kBindUnorderedAccess};
    const char* call = kCalls[u32(kind)];
    if (view == nullptr) return refuse(call, "null argument");
    *view = nullptr;
    if (resource == nullptr) return refuse(call, "null resource");
    if ((resource->mBindFlags & kBinds[u32(kind)]) == 0) return refuse(call, "resource lacks the bind flag");
    ViewDesc range;
    if (const char* why = viewRange(*resource, desc, &range)) return refuse(call, why);
    const FormatInfo* format = range.mFormat != 0 ? findFormat(range.mFormat) : resource->mpFormat;
    if (resource->dimension() != Dimension::Buffer) {
        if (format == nullptr) return refuse(call, "unknown format");
        const FormatInfo& own = *resource->mpFormat;
        if (format != &own && (own.mFamily == 0 || format->mFamily != own.mFamily)) {
            return refuse(call, "format outside the resource's family");
        }
    }
    const u32 id = nextId();
    T* made = new T(*this, id, kind, *resource, range, format);
    mLog.trace("%s #%u of #%u mip=%u+%u slice=%u+%u", call, id, resource->id(), range.mMostDetailedMip, range.mMipLevels,
              range.mFirstArraySlice, range.mArraySize);
    // Shader stages read a texture view whenever the view differs from the
    // texture; attachments select a level and slice themselves.
    const bool otherFormat = format != nullptr && format != resource->mpFormat;
    const bool otherShape = range.mGlTarget != 0 && (range.mGlTarget != resource->mGlTarget ||
                                                     range.mMostDetailedMip != 0 || range.mMipLevels != resource->mMips ||
                                                     range.mFirstArraySlice != 0 || range.mArraySize != resource->mArray);
    if (resource->dimension() != Dimension::Buffer && (otherFormat || (kind == ViewKind::ShaderResource && otherShape))) {
        use(*resource, [made, resource] {
            const ViewDesc& d = made->mDesc;
            const bool depthSlices = resource->dimension() == Dimension::Texture3D;
            glGenTextures(1, &made->mGlView);
            // A CPU-decoded texture is viewed in the decoded form of the view's format.
            const FormatInfo& stored = resource->isDecoded() ? *decodedFormat(*made->mpFormat) : *made->mpFormat;
            glTextureView(made->mGlView, made->glTarget(), resource->mGlName, stored.mInternal,
                          d.mMostDetailedMip, d.mMipLevels, depthSlices ? 0 : d.mFirstArraySlice,
                          depthSlices ? 1 : d.mArraySize);
            if (made->mKind == ViewKind::ShaderResource) readDepthOrStencil(made->mGlView, made->mpFormat->mDxgi);
        });
    }
    *view = made;
    return kOk;
}

Result Device::createShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc,
                                        ShaderResourceView** view) {
    return makeView(ViewKind::ShaderResource, resource, desc, view);
}

Result Device::createRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc, RenderTargetView** view) {
    return makeView(ViewKind::RenderTarget, resource, desc, view);
}

Result Device::createDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc, DepthStencilView** view) {
    return makeView(ViewKind::DepthStencil, resource, desc, view);
}

Result Device::createUnorderedAccessView(Resource* resource, const UnorderedAccessViewDesc* desc,
                                         UnorderedAccessView** view) {
    return makeView(ViewKind::UnorderedAccess, resource, desc, view);
}

}  // namespace nGpu
