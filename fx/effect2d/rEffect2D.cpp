#include "fx/effect2d/rEffect2D.h"

#include <new>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"
#include "fx/effect/rEffectAnim.h"
#include "render/texture/rRenderTargetTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(rEffect2D, cResource, 0);

namespace {

template <class T>
void releaseRef(T*& resource) {
    if (resource != nullptr) {
        if (sResource* manager = sResource::getInstance()) manager->release(resource);
    }
    resource = nullptr;
}

// Null for an empty path, without a manager, or when the path does not load.
cResource* fetch(KxDTI* record, const char* path, u32 options) {
    sResource* manager = sResource::getInstance();
    if (path[0] == '\0' || manager == nullptr) return nullptr;
    return manager->getResource(record, path, options);
}

// A native texture first; a texture found only as another form next.
rTexture* fetchTexture(const char* path) {
    cResource* got = fetch(&rTexture::DTI, path, sResource::OPTION_FIND_ONLY);
    if (got == nullptr) got = fetch(&rTexture::DTI, path, sResource::OPTION_SYNC);
    return static_cast<rTexture*>(got);
}

// Models live above the effects; their class is found by name.
KxDTI* modelClass() { return KxDTI::findById(KxDTI::idFromName("rModel")); }

const char* pathIn(const u8* data, u32 at) { return data != nullptr ? reinterpret_cast<const char*>(data + at) : ""; }

}  // namespace

rEffect2D::~rEffect2D() { clear(); }

void rEffect2D::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::accessor<&rEffect2D::getResourceSize>(this, "mResourceSize", KX_PROP_TYPE_U32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&rEffect2D::getListNum>(this, "mListNum", KX_PROP_TYPE_U32, KX_PROP_READONLY));
}

u32 rEffect2D::getResourceSize() const {
    return mDataSize + mEntryStateNum * u32(sizeof(E2DEntryState)) + u32(sizeof(rEffect2D));
}

bool rEffect2D::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    if (file.size() > SIZE_LIMIT || !file.holdsHeader(HEADER_BYTES, MAGIC, VERSION)) return false;
    const u32 dataSize = file.word(8);
    const u32 entries = file.word(12);
    // The header's size must be the bytes that follow it: the block is
    // copied out of the stream's bytes and read in place afterwards.
    if (dataSize == 0 || dataSize != file.size() - HEADER_BYTES) return false;
    const u8* data = file.bytes() + HEADER_BYTES;
    if (!nE2D::dataFits(data, dataSize, entries)) return false;

    clear();
    mBaseFps = nEffectFile::readAt<f32>(file.bytes(), 16);
    mListNum = entries;
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    void* states = entries != 0 ? allocator->alloc(u64(entries) * sizeof(E2DEntryState), 16) : nullptr;
    mpData = nEffectFile::copyBody(&DTI, data, dataSize);
    if ((entries != 0 && states == nullptr) || mpData == nullptr) {
        if (states != nullptr) allocator->free(states);
        clear();
        return false;
    }
    mpEntryState = states != nullptr ? new (states) E2DEntryState[entries] : nullptr;
    mEntryStateNum = entries;
    mDataSize = dataSize;
    fixUp();
    return true;
}

bool rEffect2D::save(KxStream& stream) {
    if (mpData == nullptr) return false;
    u32 header[HEADER_BYTES / 4] = {MAGIC, VERSION, mDataSize, mListNum};
    std::memcpy(&header[4], &mBaseFps, 4);
    return nEffectFile::writeWhole(stream, header, sizeof header, mpData, mDataSize);
}

void rEffect2D::unload() {
    clear();
    cResource::unload();
}

void rEffect2D::clear() {
    releaseReferences();
    if (mpEntryState != nullptr) kxAllocatorOf(&DTI)->free(mpEntryState);
    mpEntryState = nullptr;
    mEntryStateNum = 0;
    nEffectFile::freeBody(&DTI, mpData);
    mpData = nullptr;
    mDataSize = 0;
    mListNum = 0;
    mBaseFps = 0.0f;
}

void rEffect2D::releaseReferences() {
    for (u32 i = 0; i < 3; ++i) {
        releaseRef(mpRenderTarget[i]);
        releaseRef(mpTexture[i]);
    }
    mRenderTargetNum = 0;
    for (u32 n = 0; n < mEntryStateNum; ++n) {
        E2DEntryState& state = mpEntryState[n];
        for (rTexture*& texture : state.mpTexture) releaseRef(texture);
        releaseRef(state.mpResource);
        state.mFlags = 0;
    }
}

const char* rEffect2D::getTargetPath(u32 i) const { return i < 3 ? pathIn(mpData, nE2D::TARGET_PATH + i * nE2D::PATH_BYTES) : ""; }

const char* rEffect2D::getTexturePath(u32 i) const {
    return i < 3 ? pathIn(mpData, nE2D::TEXTURE_PATH + i * nE2D::PATH_BYTES) : "";
}

cEffectBlock rEffect2D::getRecord(u32 n, u32 word) const {
    if (n >= mListNum || word > 3) return {};
    const u32 value = nEffectFile::readAt<u32>(mpData, nE2D::ENTRY_TABLE + n * nE2D::ENTRY_BYTES + word * 4);
    return nE2D::wordPresent(value) ? cEffectBlock(mpData, mDataSize, value >> 8) : cEffectBlock();
}

u32 rEffect2D::getRecordType(u32 n, u32 word) const {
    if (n >= mListNum || word > 3) return 0;
    return nEffectFile::readAt<u32>(mpData, nE2D::ENTRY_TABLE + n * nE2D::ENTRY_BYTES + word * 4) & 0xFF;
}

void rEffect2D::fixUp() {
    releaseReferences();
    for (u32 i = 0; i < 3; ++i) {
        mpRenderTarget[i] = static_cast<rRenderTargetTexture*>(
            fetch(&rRenderTargetTexture::DTI, getTargetPath(i), sResource::OPTION_SYNC));
        if (mpRenderTarget[i] != nullptr) ++mRenderTargetNum;
    }
    for (u32 i = 0; i < 3; ++i)
        mpTexture[i] = static_cast<rTexture*>(fetch(&rTexture::DTI, getTexturePath(i), sResource::OPTION_SYNC));
    for (u32 n = 0; n < mEntryStateNum; ++n) fixUpEntry(n);
}

void rEffect2D::fixUpEntry(u32 n) {
    E2DEntryState& state = mpEntryState[n];
    const cEffectBlock particle = getRecord(n, nE2D::WORD_PARTICLE);
    if (!particle) return;
    const u32 kind = getRecordType(n, nE2D::WORD_PARTICLE);
    if (kind <= 2) {
        const char* pattern = particle.pathField(nE2D::PA_PATTERN_PATH);
        if (pattern[0] == '\0') {
            state.mFlags |= E2DEntryState::NO_PATTERN;
        } else {
            state.mpResource = fetch(&rEffectAnim::DTI, pattern, sResource::OPTION_SYNC);
            if (state.mpResource == nullptr) state.mFlags |= E2DEntryState::PATTERN_FAILED;
        }
        bool any = false;
        for (u32 i = 0; i < 3; ++i) {
            const char* path = particle.pathField(nE2D::PA_TEXTURE_PATH + i * nE2D::PATH_BYTES);
            if (path[0] == '\0') continue;
            state.mpTexture[i] = fetchTexture(path);
            if (state.mpTexture[i] == nullptr) state.mFlags |= E2DEntryState::TEXTURE_FAILED << i;
            any = any || state.mpTexture[i] != nullptr;
        }
        if (!any) state.mFlags |= E2DEntryState::NO_TEXTURE;
    } else if (kind == 4) {
        const char* model = particle.pathField(nE2D::K4_MODEL_PATH);
        if (model[0] == '\0') {
            state.mFlags |= E2DEntryState::NO_MODEL;
        } else {
            KxDTI* record = modelClass();
            state.mpResource = record != nullptr ? fetch(record, model, sResource::OPTION_SYNC) : nullptr;
            if (state.mpResource == nullptr) state.mFlags |= E2DEntryState::MODEL_FAILED;
        }
    }
}
