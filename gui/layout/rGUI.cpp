#include "gui/layout/rGUI.h"

#include <cstddef>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/layout/GUILayoutRelocator.h"
#include "render/objects/DrawGeometryBuffer.h"

KX_DEFINE_CLASS(rGUI, cResource, 0);

static_assert(offsetof(nGUI::Header, mpStartFlow) == 0x0A0 && offsetof(nGUI::Header, mpAnimations) == 0x0A8);
static_assert(offsetof(nGUI::Header, mpData) == 0x190 && offsetof(nGUI::Header, mpVertexBlock) == 0x1A0);
static_assert(offsetof(nGUI::Header, mExecuteTrackCount) == 0x08C && offsetof(nGUI::Header, mSettings) == 0x094);

rGUI::TextureSizeQuery rGUI::mpTextureSizeQuery = nullptr;

namespace {

template <class Record>
Record* findById(Record* table, u32 count, u32 id) {
    if (table == nullptr) return nullptr;
    for (u32 i = 0; i < count; ++i) {
        if (table[i].mId == id) return &table[i];
    }
    return nullptr;
}

}  // namespace

rGUI::rGUI() { mAttr = ATTR_NATIVE; }

rGUI::~rGUI() { releaseData(); }

void* rGUI::allocateData(u32 size) {
    KxAllocator* allocator = kxAllocatorOf(&rGUI::DTI);
    return allocator != nullptr && size != 0 ? allocator->allocTagged(size, 16, rGUI::DTI.getId()) : nullptr;
}

void rGUI::freeData(void* block) {
    if (block == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&rGUI::DTI)) allocator->free(block);
}

bool rGUI::load(KxStream& stream) {
    releaseData();
    const u32 size = stream.getSize();
    mpImage = static_cast<u8*>(allocateData(size));
    if (mpImage == nullptr) return false;
    mImageSize = size;
    if (stream.read(mpImage, size) != size) {
        freeImage();
        return false;
    }
    u32 magic = 0, version = 0;
    if (size >= nGUI::LAYOUT_HEADER_SIZE) {
        std::memcpy(&magic, mpImage, 4);
        std::memcpy(&version, mpImage + 4, 4);
    }
    if (magic != nGUI::LAYOUT_MAGIC || version != nGUI::LAYOUT_VERSION) {
        freeImage();
        return false;
    }
    std::memcpy(&mFlags, mpImage + 0x0C, 4);
    if (!relocate()) {
        freeImage();
        return false;
    }
    return true;
}

bool rGUI::loadImage(const void* data, u32 size) {
    KxMemoryStream stream;
    stream.attach(const_cast<void*>(data), size, KxMemoryStream::READABLE);
    return load(stream);
}

bool rGUI::relocate() {
    if (mpImage == nullptr) return false;
    if (isRelocated()) return true;
    // Both passes read this untouched copy; the image receives the pointers.
    u8* raw = static_cast<u8*>(allocateData(mImageSize));
    if (raw == nullptr) return false;
    std::memcpy(raw, mpImage, mImageSize);
    bool ok = GUILayoutRelocator(*this, raw, mpImage, mImageSize, false).run();
    if (ok) ok = GUILayoutRelocator(*this, raw, mpImage, mImageSize, true).run();
    freeData(raw);
    if (!ok) return false;
    mpHeader = reinterpret_cast<nGUI::Header*>(mpImage);
    mAttrBits |= ATTR_RELOCATED;
    return true;
}

void rGUI::freeImage() {
    freeData(mpImage);
    mpImage = nullptr;
    mpHeader = nullptr;
    mImageSize = 0;
}

void rGUI::releaseResource(cResource*& slot) {
    if (slot != nullptr) {
        if (sResource* manager = sResource::getInstance()) manager->release(slot);
    }
    slot = nullptr;
}

void rGUI::releaseData() {
    if (mpImage != nullptr && isRelocated()) {
        const nGUI::Header& header = *mpHeader;
        for (u32 i = 0; header.mpTextures != nullptr && i < header.mTextureCount; ++i) {
            releaseResource(header.mpTextures[i].mpTexture);
        }
        for (nGUI::ResourceRecord* table : {header.mpFonts, header.mpMessages, header.mpLayouts}) {
            const u32 count = table == header.mpFonts      ? header.mFontCount
                              : table == header.mpMessages ? header.mMessageCount
                                                           : header.mLayoutCount;
            for (u32 i = 0; table != nullptr && i < count; ++i) releaseResource(table[i].mpResource);
        }
        for (u32 i = 0; header.mpResources != nullptr && i < header.mResourceCount; ++i) {
            releaseResource(header.mpResources[i].mpResource);
        }
        if (mpFileObjects != nullptr) {
            for (u32 i = 0; i < header.mFileObjectCount; ++i) {
                if (mpFileObjects[i] != nullptr) kxDelete(mpFileObjects[i], KX_DELETE_FREE);
            }
        }
        mAttrBits &= ~ATTR_RELOCATED;
    }
    freeData(mpFileObjects);
    mpFileObjects = nullptr;
    freeImage();
    if (mpVertexBuffer != nullptr) mpVertexBuffer->release();
    mpVertexBuffer = nullptr;
}

nGUI::Animation* rGUI::findAnimation(u32 id) const {
    return mpHeader != nullptr ? findById(mpHeader->mpAnimations, mpHeader->mAnimationCount, id) : nullptr;
}
nGUI::ResourceRecord* rGUI::findFont(u32 id) const {
    return mpHeader != nullptr ? findById(mpHeader->mpFonts, mpHeader->mFontCount, id) : nullptr;
}
nGUI::ResourceRecord* rGUI::findMessage(u32 id) const {
    return mpHeader != nullptr ? findById(mpHeader->mpMessages, mpHeader->mMessageCount, id) : nullptr;
}
nGUI::ResourceRecord* rGUI::findReferencedLayout(u32 id) const {
    return mpHeader != nullptr ? findById(mpHeader->mpLayouts, mpHeader->mLayoutCount, id) : nullptr;
}
nGUI::Texture* rGUI::findTexture(u32 id) const {
    return mpHeader != nullptr ? findById(mpHeader->mpTextures, mpHeader->mTextureCount, id) : nullptr;
}

cResource* rGUI::setTexture(u32 id, cResource* texture) {
    nGUI::Texture* record = findTexture(id);
    if (record == nullptr) return nullptr;
    cResource* previous = record->mpTexture;
    record->mpTexture = texture;
    if (texture == nullptr) return previous;
    f32 width = 0.0f;
    u32 height = 0;
    const bool sized = mpTextureSizeQuery != nullptr && mpTextureSizeQuery(texture, &width, &height);
    const bool same = previous != nullptr && sized && width == record->mWidth &&
                      static_cast<f32>(height) == record->mHeight;
    record->mFlags = same ? (record->mFlags & ~nGUI::Texture::SIZE_CHANGED) : (record->mFlags | nGUI::Texture::SIZE_CHANGED);
    return previous;
}

bool rGUI::containsData(const void* at, u64 bytes) const {
    if (mpHeader == nullptr || mpHeader->mpData == nullptr || at == nullptr) return false;
    const u8* start = mpHeader->mpData;
    const u8* end = mpImage + mImageSize;
    const u8* vertices = mpHeader->mpVertexBlock;
    if (vertices != nullptr && vertices >= start && vertices < end) end = vertices;
    const u8* p = static_cast<const u8*>(at);
    return p >= start && p <= end && bytes <= u64(end - p);
}

KxObject* rGUI::getFileObject(u32 index) const {
    return mpFileObjects != nullptr && index < getFileObjectCount() ? mpFileObjects[index] : nullptr;
}

KxObject* rGUI::findFileObject(u32 id) const {
    const u32 count = getFileObjectCount();
    if (mpFileObjects == nullptr || count == 0) return nullptr;
    const u32* ids = reinterpret_cast<const u32*>(mpFileObjects + count);
    for (u32 i = 0; i < count; ++i) {
        if (mpFileObjects[i] != nullptr && ids[i] == id) return mpFileObjects[i];
    }
    return nullptr;
}

void rGUI::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::accessor<&rGUI::getUseAlphaMask, &rGUI::setUseAlphaMask>(this, "UseAlphaMask",
                                                                                  KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&rGUI::getBaseZ, &rGUI::setBaseZ>(this, "BaseZ", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&rGUI::getFrameRateMode, &rGUI::setFrameRateMode>(this, "FrameRateMode",
                                                                                    KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&rGUI::getLanguageSettingNo, &rGUI::setLanguageSettingNo>(
        this, "LanguageSettingNo", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&rGUI::get3D, &rGUI::set3D>(this, "3D", KX_PROP_TYPE_BOOL));
}
