// The dynamic font's upload: glyph images copied from their texture pages
// into the cache textures, a few entries per frame, page by page.
#include <algorithm>
#include <cstring>

#include "app/resource/sResource.h"
#include "gui/font/rGUIFont.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kPageNameSize = 260;

// One locked texture: its memory, pitch and size in texels.
struct LockedSurface {
    nDraw::Texture* mpTexture = nullptr;
    u8* mpData = nullptr;
    u32 mPitch = 0;

    void lock(nDraw::Texture* texture, s32 mode, bool blockFormat) {
        mpTexture = texture;
        if (texture == nullptr) return;
        const nDraw::Texture::LockedRect rect = texture->lock(0, mode, nullptr);
        mpData = static_cast<u8*>(rect.mpData);
        // Rows of 4 x 4 blocks of 16 bytes are the width times four bytes.
        mPitch = mpData == nullptr ? 0 : blockFormat ? texture->getWidth() * 4 : rect.mRowPitch;
    }
    void unlock() {
        if (mpTexture != nullptr) mpTexture->unlock(0);
        *this = LockedSurface{};
    }
    // The rectangle of `units` by `rows` blocks of `block` texels from the
    // block corner (bx, by) lies inside the texture.
    bool holds(u32 bx, u32 by, u32 units, u32 rows, u32 block) const {
        return mpData != nullptr && u64{bx + units} * block <= mpTexture->getWidth() &&
               u64{by + rows} * block <= mpTexture->getHeight();
    }
};

}  // namespace

bool rGUIFont::linkPending(u32 index) {
    Glyph& glyph = mpGlyphs[index];
    CacheEntry& entry = mpCacheEntries[index];
    const u32 page = entry.mSource & 0xFF;
    if (page >= mTextureNum || (glyph.Flags & GLYPH_UPLOAD_PENDING) != 0) return false;
    glyph.Flags |= GLYPH_UPLOAD_PENDING;
    entry.mNext = mpPendingHeads[page];
    mpPendingHeads[page] = static_cast<u16>(index);
    return true;
}

void rGUIFont::startUploadRun() {
    mAttributes |= ATTR_UPLOAD_PENDING;
    mUploadPage = 0;
    mUploadState = UPLOAD_FIND_PAGE;
}

bool rGUIFont::requestUpload(u32 index) {
    if (!getIsDynamic() || mpCacheEntries == nullptr || mpPendingHeads == nullptr || index >= mGlyphCount) {
        return false;
    }
    if (!linkPending(index)) return false;
    mpGlyphs[index].Flags &= ~GLYPH_RESIDENT;
    startUploadRun();
    return true;
}

// A cache texture made anew (a display change rebuilds the device objects)
// holds none of its glyphs any more. Taken only between upload runs, so that
// a run going on finishes first and the fill after it copies everything.
bool rGUIFont::takeCacheLoss() {
    if (mpCacheTextures == nullptr || isUploadPending()) return false;
    bool lost = false;
    for (u32 i = 0; i < getDynamicTextureNum(); ++i) {
        nDraw::Texture* texture = mpCacheTextures[i];
        if (texture == nullptr || !texture->mRecreated) continue;
        texture->mRecreated = false;
        lost = true;
    }
    return lost;
}

bool rGUIFont::requestCacheFill() {
    if (!getIsDynamic() || mpCacheEntries == nullptr || mpPendingHeads == nullptr) return false;
    if (mCacheFillRequested && !takeCacheLoss()) return false;
    mCacheFillRequested = true;
    bool marked = false;
    for (u32 index = 0; index < mGlyphCount; ++index) {
        const u32 flags = mpGlyphs[index].Flags & (GLYPH_RESIDENT | GLYPH_NO_IMAGE);
        if (flags == GLYPH_RESIDENT && linkPending(index)) marked = true;
    }
    if (!marked) return false;
    mCacheFillRunning = true;
    startUploadRun();
    return true;
}

void rGUIFont::finishUpload() {
    mAttributes &= ~ATTR_UPLOAD_PENDING;
    mCacheFillRunning = false;
    mCacheRows |= 0xFFFFu << 12;
    mUploadState = UPLOAD_IDLE;
}

bool rGUIFont::updateDynamicTexture() {
    sResource* manager = sResource::getInstance();
    switch (mUploadState) {
        case UPLOAD_FIND_PAGE:
            while (mpPendingHeads != nullptr && mUploadPage < mTextureNum && mpPendingHeads[mUploadPage] == NO_ENTRY) {
                ++mUploadPage;
            }
            if (mpPendingHeads == nullptr || mUploadPage >= mTextureNum) {
                finishUpload();
                break;
            }
            mUploadState = UPLOAD_REQUEST_PAGE;
            [[fallthrough]];
        case UPLOAD_REQUEST_PAGE: {
            char name[kPageNameSize];
            formatPageName(name, kPageNameSize, mUploadPage);
            cResource* page = manager != nullptr ? manager->getResource(&rTexture::DTI, name, sResource::OPTION_ASYNC)
                                                 : nullptr;
            if (page != nullptr && !page->isKindOf(&rTexture::DTI)) {
                manager->release(page);
                page = nullptr;
            }
            if (page == nullptr) {
                finishUpload();
                break;
            }
            mpLoadedPage = static_cast<rTexture*>(page);
            mUploadState = UPLOAD_WAIT_PAGE;
            break;
        }
        case UPLOAD_WAIT_PAGE:
            // A page that failed to load would hold the queue for ever.
            if (mpLoadedPage->isDead()) {
                manager->release(mpLoadedPage);
                mpLoadedPage = nullptr;
                finishUpload();
            } else if (mpLoadedPage->isLoaded()) {
                mUploadState = UPLOAD_COPY;
            }
            break;
        case UPLOAD_COPY:
            copyPendingEntries();
            if (mpPendingHeads[mUploadPage] == NO_ENTRY) {
                if (manager != nullptr) manager->release(mpLoadedPage);
                mpLoadedPage = nullptr;
                mUploadState = UPLOAD_FIND_PAGE;
                ++mUploadPage;
            }
            break;
        default:
            finishUpload();
            break;
    }
    return !isUploadPending();
}

// Copies entries of the current page's pending list (at least one, at most
// the upload limit) into their cells; only rectangles inside both textures
// are copied, but every entry taken counts as resident.
void rGUIFont::copyPendingEntries() {
    const bool blockFormat = mCacheFormat == 24 || mCacheFormat == 43;
    const u32 block = blockFormat ? 4 : 1;
    const u32 unitBytes = blockFormat ? 16 : nDraw::getFormatBitsPerPixel(mCacheFormat) / 8;
    LockedSurface source;
    source.lock(mpLoadedPage != nullptr ? mpLoadedPage->getTexture() : nullptr, 0, blockFormat);
    LockedSurface target;
    u32 targetIndex = ~0u;
    const u32 limit = mCacheFillRunning ? mGlyphCount : std::max(mUploadLimit, 1u);
    u16& head = mpPendingHeads[mUploadPage];
    for (u32 copied = 0; head != NO_ENTRY && copied < limit; ++copied) {
        CacheEntry& entry = mpCacheEntries[head];
        Glyph& glyph = mpGlyphs[head];
        if (glyph.getTextureIndex() != targetIndex) {
            target.unlock();
            targetIndex = glyph.getTextureIndex();
            target.lock(getTexture(targetIndex), 1, blockFormat);
        }
        const u32 sx = (entry.mSource >> 8) & 0xFFF;
        const u32 sy = entry.mSource >> 20;
        const u32 units = (toTexels(f32(sx % block) + glyph.Width) + block - 1) / block;
        const u32 rows = (toTexels(f32(sy % block) + glyph.Height) + block - 1) / block;
        const u32 dx = glyph.getX() / block;
        const u32 dy = glyph.getY() / block;
        if (unitBytes != 0 && source.holds(sx / block, sy / block, units, rows, block) &&
            target.holds(dx, dy, units, rows, block)) {
            for (u32 row = 0; row < rows; ++row) {
                std::memcpy(target.mpData + u64{dx} * unitBytes + u64{dy + row} * target.mPitch,
                            source.mpData + u64{sx / block} * unitBytes + u64{sy / block + row} * source.mPitch,
                            u64{units} * unitBytes);
            }
        }
        glyph.Flags = (glyph.Flags & ~GLYPH_UPLOAD_PENDING) | GLYPH_RESIDENT;
        head = entry.mNext;
    }
    source.unlock();
    target.unlock();
}
