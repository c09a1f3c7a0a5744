#include "platform/gpu/Context.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gpu/Device.h"
#include "platform/gpu/Transfer.h"

namespace nGpu {

namespace {

bool compatible(const FormatInfo* a, const FormatInfo* b) {
    return a == b || (a != nullptr && b != nullptr && a->mFamily != 0 && a->mFamily == b->mFamily);
}

// A BC region starts on a block and ends on a block or at the level's edge.
bool blockAligned(const Resource& resource, u32 subresource, const Region& region) {
    if (resource.format() == nullptr || !isCompressed(*resource.format())) return true;
    const Region whole = wholeSubresource(resource, subresource);
    const auto fits = [](u32 start, u32 size, u32 edge) { return start % 4 == 0 && (size % 4 == 0 || start + size == edge); };
    return fits(region.mX, region.mWidth, whole.mWidth) && fits(region.mY, region.mHeight, whole.mHeight);
}

bool withinSubresource(const Resource& resource, u32 subresource, const Region& region) {
    const Region whole = wholeSubresource(resource, subresource);
    return u64(region.mX) + region.mWidth <= whole.mWidth && u64(region.mY) + region.mHeight <= whole.mHeight &&
           u64(region.mZ) + region.mDepth <= whole.mDepth;
}

struct SavedMasks {
    GLboolean mColour[4];
    GLboolean mDepth;
    GLint mStencil;
    GLboolean mScissor;
};

// Clears ignore write masks and the scissor, as Direct3D's do.
SavedMasks openMasks() {
    SavedMasks saved;
    glGetBooleani_v(GL_COLOR_WRITEMASK, 0, saved.mColour);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &saved.mDepth);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &saved.mStencil);
    saved.mScissor = glIsEnabled(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_SCISSOR_TEST);
    return saved;
}

void restoreMasks(const SavedMasks& saved) {
    glColorMaski(0, saved.mColour[0], saved.mColour[1], saved.mColour[2], saved.mColour[3]);
    glDepthMask(saved.mDepth);
    glStencilMask(GLuint(saved.mStencil));
    if (saved.mScissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace

u32 Context::addRef() { return mDevice.addRef(); }
u32 Context::release() { return mDevice.release(); }

Result Context::refuse(const char* call, const char* why) { return mDevice.refuse(call, why); }

bool Context::regionOf(const Resource& resource, u32 subresource, const Box* box, Region* region) const {
    if (subresource >= resource.subresourceCount()) return false;
    if (box == nullptr) {
        *region = wholeSubresource(resource, subresource);
        return true;
    }
    if (box->mRight <= box->mLeft || box->mBottom <= box->mTop || box->mBack <= box->mFront) return false;
    region->mX = box->mLeft;
    region->mY = box->mTop;
    region->mZ = box->mFront;
    region->mWidth = box->mRight - box->mLeft;
    region->mHeight = box->mBottom - box->mTop;
    region->mDepth = box->mBack - box->mFront;
    return withinSubresource(resource, subresource, *region) && blockAligned(resource, subresource, *region);
}

Result Context::updateSubresource(Resource* dst, u32 subresource, const Box* box, const void* data, u32 rowPitch,
                                  u32 depthPitch) {
    const InsideCall inside(*this, "UpdateSubresource");
    if (dst == nullptr || data == nullptr) return refuse("UpdateSubresource", "null argument");
    if (dst->usage() != kUsageDefault || dst->samples() > 1 ||
        (dst->format() != nullptr && dst->format()->mKind == FormatKind::Depth)) {
        return refuse("UpdateSubresource", "resource cannot be updated");
    }
    if (box != nullptr && (box->mRight <= box->mLeft || box->mBottom <= box->mTop || box->mBack <= box->mFront)) {
        mDevice.mLog.addf("UpdateSubresource #%u empty box", dst->id());
        return kOk;
    }
    Region region;
    if (!regionOf(*dst, subresource, box, &region)) return refuse("UpdateSubresource", "box outside the subresource");
    const size_t size = tightSize(*dst, region);
    if (dst->dimension() != Dimension::Buffer) {
        const FormatInfo& format = *dst->format();
        const size_t row = rowBytes(format, region.mWidth);
        const u32 rows = rowCount(format, region.mHeight);
        if ((rows > 1 && rowPitch < row) || (region.mDepth > 1 && u64(depthPitch) < u64(rowPitch) * rows)) {
            return refuse("UpdateSubresource", "pitch below the row");
        }
    }
    UploadBytes tight = mDevice.takeUpload(size);
    if (dst->dimension() == Dimension::Buffer) {
        std::memcpy(tight.get(), data, size);
    } else {
        const FormatInfo& format = *dst->format();
        const size_t row = rowBytes(format, region.mWidth);
        const u32 rows = rowCount(format, region.mHeight);
        copyRows(tight.get(), row, row * rows, static_cast<const u8*>(data), rowPitch, depthPitch, row, rows,
                 region.mDepth);
    }
    mDevice.mLog.trace("UpdateSubresource #%u sub=%u %ux%ux%u at %u,%u,%u", dst->id(), subresource, region.mWidth,
                      region.mHeight, region.mDepth, region.mX, region.mY, region.mZ);
    mDevice.use(*dst, [dst, subresource, region, tight = std::move(tight)] {
        uploadRegion(*dst, subresource, region, tight.get());
    });
    return kOk;
}

void Context::queueCopy(Resource& dst, u32 dstSub, const Region& dstRegion, Resource& src, u32 srcSub,
                        const Region& srcRegion) {
    Resource* to = &dst;
    Resource* from = &src;
    Device* device = &mDevice;
    const u64 sequence = mDevice.use(dst, [device, to, dstSub, dstRegion, from, srcSub, srcRegion] {
        const bool srcOnGpu = from->usage() != kUsageStaging;
        const bool dstOnGpu = to->usage() != kUsageStaging;
        // CPU-decoded textures copy their compressed bytes (and decode again).
        if (srcOnGpu && dstOnGpu && !from->isDecoded() && !to->isDecoded()) {
            if (to->dimension() == Dimension::Buffer) {
                glCopyNamedBufferSubData(from->glName(), to->glName(), srcRegion.mX, dstRegion.mX, srcRegion.mWidth);
                return;
            }
            const Region s = glRegion(*from, srcSub, srcRegion);
            const Region d = glRegion(*to, dstSub, dstRegion);
            glCopyImageSubData(from->glName(), from->glTarget(), GLint(srcSub % from->mipLevels()), s.mX, s.mY, s.mZ,
                               to->glName(), to->glTarget(), GLint(dstSub % to->mipLevels()), d.mX, d.mY, d.mZ,
                               srcRegion.mWidth, srcRegion.mHeight, srcRegion.mDepth);
            return;
        }
        u8* tight = device->copyScratch(tightSize(*from, srcRegion));
        if (srcOnGpu) readRegion(*from, srcSub, srcRegion, tight);
        else hostRead(*from, srcSub, srcRegion, tight);
        if (dstOnGpu) uploadRegion(*to, dstSub, dstRegion, tight);
        else hostWrite(*to, dstSub, dstRegion, tight);
    });
    src.mLastUse = sequence;
}

Result Context::copyResource(Resource* dst, Resource* src) {
    const InsideCall inside(*this, "CopyResource");
    if (dst == nullptr || src == nullptr || dst == src) return refuse("CopyResource", "null or same resource");
    if (dst->dimension() != src->dimension() || dst->mWidth != src->mWidth || dst->mHeight != src->mHeight ||
        dst->mDepth != src->mDepth || dst->mMips != src->mMips || dst->mArray != src->mArray ||
        dst->mSamples != src->mSamples || !compatible(dst->format(), src->format()) ||
        dst->usage() == kUsageImmutable) {
        return refuse("CopyResource", "resources differ");
    }
    mDevice.mLog.trace("CopyResource #%u <- #%u", dst->id(), src->id());
    for (u32 sub = 0; sub < dst->subresourceCount(); ++sub) {
        const Region whole = wholeSubresource(*dst, sub);
        queueCopy(*dst, sub, whole, *src, sub, whole);
    }
    return kOk;
}

Result Context::copySubresourceRegion(Resource* dst, u32 dstSubresource, u32 dstX, u32 dstY, u32 dstZ, Resource* src,
                                      u32 srcSubresource, const Box* srcBox) {
    const InsideCall inside(*this, "CopySubresourceRegion");
    if (dst == nullptr || src == nullptr) return refuse("CopySubresourceRegion", "null resource");
    if (dst->dimension() != src->dimension() || dst->mSamples != src->mSamples ||
        !compatible(dst->format(), src->format()) || dst->usage() == kUsageImmutable) {
        return refuse("CopySubresourceRegion", "resources differ");
    }
    if (dst == src && dstSubresource == srcSubresource) return refuse("CopySubresourceRegion", "same subresource");
    Region from;
    if (!regionOf(*src, srcSubresource, srcBox, &from)) return refuse("CopySubresourceRegion", "source box");
    if (dstSubresource >= dst->subresourceCount()) return refuse("CopySubresourceRegion", "destination subresource");
    Region to = from;
    to.mX = dstX;
    to.mY = dstY;
    to.mZ = dstZ;
    if (!withinSubresource(*dst, dstSubresource, to) || !blockAligned(*dst, dstSubresource, to)) {
        return refuse("CopySubresourceRegion", "destination outside the subresource");
    }
    mDevice.mLog.trace("CopySubresourceRegion #%u sub=%u <- #%u sub=%u", dst->id(), dstSubresource, src->id(),
                      srcSubresource);
    queueCopy(*dst, dstSubresource, to, *src, srcSubresource, from);
    return kOk;
}

Result Context::resolveSubresource(Resource* dst, u32 dstSubresource, Resource* src, u32 srcSubresource, u32 format) {
    const InsideCall inside(*this, "ResolveSubresource");
    if (dst == nullptr || src == nullptr || src->dimension() != Dimension::Texture2D ||
        dst->dimension() != Dimension::Texture2D || src->samples() < 2 || dst->samples() != 1 ||
        dst->width(dstSubresource % dst->mipLevels()) != src->mWidth ||
        dst->height(dstSubresource % dst->mipLevels()) != src->mHeight || !compatible(dst->format(), src->format()) ||
        !compatible(findFormat(format), dst->format()) || dstSubresource >= dst->subresourceCount() ||
        srcSubresource >= src->subresourceCount() || dst->usage() != kUsageDefault) {
        return refuse("ResolveSubresource", "resources do not resolve");
    }
    mDevice.mLog.trace("ResolveSubresource #%u <- #%u", dst->id(), src->id());
    Device* device = &mDevice;
    const u64 sequence = mDevice.use(*dst, [device, dst, dstSubresource, src, srcSubresource] {
        const GLuint read = device->mScratchFramebuffers[0];
        const GLuint draw = device->mScratchFramebuffers[1];
        const u32 dstMip = dstSubresource % dst->mipLevels();
        if (src->isArrayTarget()) glNamedFramebufferTextureLayer(read, GL_COLOR_ATTACHMENT0, src->glName(), 0, GLint(srcSubresource));
        else glNamedFramebufferTexture(read, GL_COLOR_ATTACHMENT0, src->glName(), 0);
        if (dst->isArrayTarget()) {
            glNamedFramebufferTextureLayer(draw, GL_COLOR_ATTACHMENT0, dst->glName(), GLint(dstMip),
                                           GLint(dstSubresource / dst->mipLevels()));
        } else {
            glNamedFramebufferTexture(draw, GL_COLOR_ATTACHMENT0, dst->glName(), GLint(dstMip));
        }
        glNamedFramebufferReadBuffer(read, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferDrawBuffer(draw, GL_COLOR_ATTACHMENT0);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        const GLint w = GLint(src->width(0));
        const GLint h = GLint(src->height(0));
        glBlitNamedFramebuffer(read, draw, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        glNamedFramebufferTexture(read, GL_COLOR_ATTACHMENT0, 0, 0);
        glNamedFramebufferTexture(draw, GL_COLOR_ATTACHMENT0, 0, 0);
    });
    src->mLastUse = sequence;
    return kOk;
}

Result Context::map(Resource* resource, u32 subresource, u32 mapType, u32 flags, MappedSubresource* mapped) {
    const InsideCall inside(*this, "Map");
    if (mapped != nullptr) *mapped = MappedSubresource{};
    if (resource == nullptr || mapped == nullptr || subresource >= resource->subresourceCount()) {
        return refuse("Map", "null argument or subresource");
    }
    (void)flags;
    const u32 usage = resource->usage();
    const bool isBuffer = resource->dimension() == Dimension::Buffer;
    bool allowed = false;
    if (usage == kUsageDynamic) {
        allowed = (mapType == kMapWriteDiscard || (isBuffer && mapType == kMapWriteNoOverwrite)) &&
                  (resource->mCpuAccess & kCpuWrite) != 0;
    } else if (usage == kUsageStaging) {
        const bool reads = mapType == kMapRead || mapType == kMapReadWrite;
        const bool writes = mapType == kMapWrite || mapType == kMapReadWrite;
        allowed = (mapType == kMapRead || mapType == kMapWrite || mapType == kMapReadWrite) &&
                  (!reads || (resource->mCpuAccess & kCpuRead) != 0) &&
                  (!writes || (resource->mCpuAccess & kCpuWrite) != 0);
    }
    if (!allowed) {
        mDevice.mLog.addf("Map #%u E_INVALIDARG type=%u usage=%u", resource->id(), mapType, usage);
        return kInvalidArg;
    }
    // Staging storage is what queued copies read and write; dynamic uploads
    // take snapshots, so their storage is free at once.
    if (usage == kUsageStaging) mDevice.mQueue.waitFor(resource->mLastUse);
    if (usage == kUsageDynamic) mDevice.mQueue.waitFor(resource->mHostUpload);
    const HostLayout& layout = resource->layout(subresource);
    mapped->mpData = resource->hostData() + layout.mOffset;
    mapped->mRowPitch = layout.mRowPitch;
    mapped->mDepthPitch = layout.mDepthPitch;
    if (!resource->mMapped.exchange(true)) ++mMappedCount;
    mDevice.mLog.trace("Map #%u sub=%u type=%u", resource->id(), subresource, mapType);
    return kOk;
}

void Context::unmap(Resource* resource, u32 subresource) { unmapRegions(resource, subresource, nullptr, 0); }

void Context::unmapWritten(Resource* resource, u32 bytes) {
    const u32 range[1][2] = {{0, bytes}};
    unmapRegions(resource, 0, range, 1);
}

void Context::unmapWrittenRanges(Resource* resource, const u32 (*ranges)[2], u32 count) {
    unmapRegions(resource, 0, ranges, count, true);
}

void Context::unmapRegions(Resource* resource, u32 subresource, const u32 (*ranges)[2], u32 count, bool inPlace) {
    const InsideCall inside(*this, "Unmap");
    if (resource == nullptr || subresource >= resource->subresourceCount() || !resource->mMapped) {
        mDevice.mLog.add("Unmap of a resource that is not mapped");
        return;
    }
    if (resource->mMapped.exchange(false)) --mMappedCount;
    mDevice.mLog.trace("Unmap #%u sub=%u", resource->id(), subresource);
    if (resource->usage() != kUsageDynamic) return;
    const Region whole = wholeSubresource(*resource, subresource);
    const bool buffer = resource->dimension() == Dimension::Buffer;
    const auto upload = [&](const Region& region) {
        if (region.mWidth == 0) return;
        if (inPlace && buffer) {
            const u8* bytes = resource->hostData() + resource->layout(0).mOffset + region.mX;
            resource->mHostUpload = mDevice.use(*resource, [resource, region, bytes] {
                uploadRegion(*resource, 0, region, bytes);
            });
            return;
        }
        UploadBytes snapshot = mDevice.takeUpload(tightSize(*resource, region));
        hostRead(*resource, subresource, region, snapshot.get());
        mDevice.use(*resource, [resource, subresource, region, snapshot = std::move(snapshot)] {
            uploadRegion(*resource, subresource, region, snapshot.get());
        });
    };
    if (ranges == nullptr || !buffer) {
        upload(whole);
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        if (ranges[i][0] >= whole.mWidth) continue;
        Region region = whole;
        region.mX = ranges[i][0];
        region.mWidth = std::min(ranges[i][1], whole.mWidth - ranges[i][0]);
        upload(region);
    }
}

u32 Context::attach(View& view, u32 attachment) {
    const GLuint framebuffer = mDevice.mScratchFramebuffers[0];
    attachView(framebuffer, view, attachment);
    return framebuffer;
}

void Context::clearRenderTargetView(RenderTargetView* view, const f32 colour[4]) {
    const InsideCall inside(*this, "ClearRenderTargetView");
    if (view == nullptr || colour == nullptr) {
        mDevice.mLog.add("ClearRenderTargetView of no view");
        return;
    }
    mDevice.mLog.trace("ClearRenderTargetView #%u (%g, %g, %g, %g)", view->id(), colour[0], colour[1], colour[2],
                      colour[3]);
    const std::array<f32, 4> rgba = {colour[0], colour[1], colour[2], colour[3]};
    View* target = view;
    mDevice.use(*view->mpResource, [this, target, rgba] {
        const GLuint framebuffer = attach(*target, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferDrawBuffer(framebuffer, GL_COLOR_ATTACHMENT0);
        const SavedMasks saved = openMasks();
        glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, rgba.data());
        restoreMasks(saved);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
    });
}

void Context::clearDepthStencilView(DepthStencilView* view, u32 flags, f32 depth, u8 stencil) {
    const InsideCall inside(*this, "ClearDepthStencilView");
    if (view == nullptr) {
        mDevice.mLog.add("ClearDepthStencilView of no view");
        return;
    }
    mDevice.mLog.trace("ClearDepthStencilView #%u flags=%u depth=%g stencil=%u", view->id(), flags, depth, stencil);
    View* target = view;
    mDevice.use(*view->mpResource, [this, target, flags, depth, stencil] {
        const bool hasStencil = target->mpResource->format()->mTransfer == GL_DEPTH_STENCIL;
        const GLenum attachment = hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        const GLuint framebuffer = attach(*target, attachment);
        glNamedFramebufferDrawBuffer(framebuffer, GL_NONE);
        const SavedMasks saved = openMasks();
        if ((flags & kClearDepth) != 0) glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &depth);
        const GLint stencilValue = stencil;
        if ((flags & kClearStencil) != 0 && hasStencil) glClearNamedFramebufferiv(framebuffer, GL_STENCIL, 0, &stencilValue);
        restoreMasks(saved);
        glNamedFramebufferTexture(framebuffer, attachment, 0, 0);
    });
}

void Context::flush() {
    const InsideCall inside(*this, "Flush");
    mDevice.mLog.trace("Flush");
    mDevice.mQueue.push([] { glFlush(); });
}

void Context::clearState() {
    const InsideCall inside(*this, "ClearState");
    mDevice.mLog.trace("ClearState");
    for (u32 i = 0; i < std::size(mBound); ++i) mirror(i, nullptr);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline] { pipeline->clear(); });
}

}  // namespace nGpu
