#include "render/material/DrawAnimation.h"

#include <algorithm>
#include <cstring>

#include "core/math/KxCrc32.h"
#include "core/object/KxDefineClass.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/shader/sShader2.h"

KX_DEFINE_CLASS(nDraw::Animation, nDraw::Resource, 0);
KX_DEFINE_CLASS(nDraw::CBuffer, nDraw::Resource, 0);
KX_DEFINE_CLASS(nDraw::CBufferSystem, nDraw::Resource, 0);

namespace nDraw {

namespace {

template <class T>
T load(const u8* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

template <class T>
void storeAt(u8* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}

// The place `pointer` names inside [base, base + bytes) with `need` bytes
// after it, or null.
const u8* inside(const u8* base, u64 bytes, u64 pointer, u64 need) {
    const u64 start = reinterpret_cast<uintptr_t>(base);
    if (pointer < start || pointer - start > bytes || bytes - (pointer - start) < need) return nullptr;
    return base + (pointer - start);
}

void* allocFor(const KxDTI& record, u64 bytes) {
    KxAllocator* allocator = kxAllocatorOf(&record);
    return bytes != 0 && allocator != nullptr ? allocator->allocTagged(bytes, 16, record.getId()) : nullptr;
}

void freeFor(const KxDTI& record, void* block) {
    if (block != nullptr) kxAllocatorOf(&record)->free(block);
}

u32 constantWords(u32 slot) {
    const sShader2* shader = sShader2::getInstance();
    const nShader::Object* object = shader != nullptr ? shader->getObject(slot & 0xFFF) : nullptr;
    return object != nullptr && object->getKind() == nShader::KIND_CONSTANT_BUFFER
               ? static_cast<const nShader::ConstantBuffer*>(object)->mSize
               : 0;
}

u32 trackHeader(u32 kind) { return kind == TRACK_TEXTURE || kind == TRACK_STATE ? 8 : 12; }

}  // namespace

// ---- Animation ----

u64 Animation::trackSize(u32 kind, u64 keys) {
    static constexpr u32 KEY_BYTES[8] = {8, 20, 8, 16, 80, 8, 24, 24};
    return kind < 8 ? trackHeader(kind) + KEY_BYTES[kind] * keys : 0;
}

u64 Animation::measure(const u8* block, u64 bytes) {
    if (block == nullptr || bytes < 8) return 0;
    const u64 clips = load<u32>(block);
    if (8 + 8 * clips > bytes) return 0;
    u64 total = 8 + 8 * clips;
    for (u64 c = 0; c < clips; ++c) {
        const u8* clip = inside(block, bytes, load<u64>(block + 8 + 8 * c), CLIP_HEADER);
        if (clip == nullptr) return 0;
        const u32 flags = load<u32>(clip + 4);
        const u64 tracks = flags >> 2 & 0xFFFF;
        const u64 identities = flags >> 18;
        if (inside(block, bytes, reinterpret_cast<uintptr_t>(clip) + CLIP_HEADER, 8 * tracks) == nullptr) return 0;
        if (identities != 0 && inside(block, bytes, load<u64>(clip + 8), 4 * identities) == nullptr) return 0;
        total += CLIP_HEADER + 8 * tracks + 4 * identities;
        for (u64 t = 0; t < tracks; ++t) {
            const u64 pointer = load<u64>(clip + CLIP_HEADER + 8 * t);
            if (pointer == 0) continue;
            const u8* track = inside(block, bytes, pointer, 8);
            if (track == nullptr) return 0;
            const u32 word = load<u32>(track + 4);
            const u64 size = trackSize(word & 0xF, word >> 8);
            if (size != 0 && inside(block, bytes, pointer, size) == nullptr) return 0;
            total += size;
        }
    }
    return total;
}

Animation::Animation(const void* source, u64 bytes) {
    const u8* input = static_cast<const u8*>(source);
    const u64 size = measure(input, bytes);
    if (size == 0) return;
    mpBlock = static_cast<u8*>(allocFor(DTI, size));
    if (mpBlock == nullptr) return;
    mSize = size;
    std::memset(mpBlock, 0, size);
    const u32 clips = load<u32>(input);
    storeAt<u32>(mpBlock, clips);
    u8* cursor = mpBlock + 8 + 8 * u64(clips);
    for (u32 c = 0; c < clips; ++c) {
        const u8* clip = inside(input, bytes, load<u64>(input + 8 + 8 * u64(c)), CLIP_HEADER);
        const u32 flags = load<u32>(clip + 4);
        const u32 tracks = flags >> 2 & 0xFFFF;
        const u32 identities = flags >> 18;
        storeAt<u64>(mpBlock + 8 + 8 * u64(c), reinterpret_cast<uintptr_t>(cursor));
        u8* header = cursor;
        storeAt<u32>(header, load<u32>(clip));
        storeAt<u32>(header + 4, flags);
        storeAt<u32>(header + 16, load<u32>(clip + 16));
        cursor += CLIP_HEADER + 8 * u64(tracks);
        if (identities != 0) {
            std::memcpy(cursor, inside(input, bytes, load<u64>(clip + 8), 4 * u64(identities)), 4 * u64(identities));
            storeAt<u64>(header + 8, reinterpret_cast<uintptr_t>(cursor));
            cursor += 4 * u64(identities);
        }
        for (u32 t = 0; t < tracks; ++t) {
            const u64 pointer = load<u64>(clip + CLIP_HEADER + 8 * u64(t));
            if (pointer == 0) continue;
            const u8* track = inside(input, bytes, pointer, 8);
            const u32 word = load<u32>(track + 4);
            const u64 trackBytes = trackSize(word & 0xF, word >> 8);
            if (trackBytes == 0) continue;
            std::memcpy(cursor, track, trackBytes);
            storeAt<u64>(header + CLIP_HEADER + 8 * u64(t), reinterpret_cast<uintptr_t>(cursor));
            cursor += trackBytes;
        }
    }
    takeTextureReferences(true);
}

Animation::~Animation() {
    takeTextureReferences(false);
    freeFor(DTI, mpBlock);
    mpBlock = nullptr;
}

void Animation::takeTextureReferences(bool take) {
    Clip clip;
    for (u32 c = 0; getClip(c, clip); ++c) {
        for (u32 t = 0; t < clip.mTrackCount; ++t) {
            const u8* track = clip.track(t);
            if (track == nullptr || (load<u32>(track + 4) & 0xF) != TRACK_TEXTURE) continue;
            const u32 keys = load<u32>(track + 4) >> 8;
            for (u32 k = 0; k < keys; ++k) {
                auto* texture = reinterpret_cast<Texture*>(static_cast<uintptr_t>(load<u64>(track + 8 + 16 * u64(k) + 8)));
                if (texture == nullptr) continue;
                if (take) {
                    texture->addRef();
                } else {
                    texture->release();
                }
            }
        }
    }
}

u32 Animation::getClipCount() const { return mpBlock != nullptr ? load<u32>(mpBlock) : 0; }

bool Animation::getClip(u32 index, Clip& clip) const {
    if (index >= getClipCount()) return false;
    const u8* header = reinterpret_cast<const u8*>(static_cast<uintptr_t>(load<u64>(mpBlock + 8 + 8 * u64(index))));
    clip.mDuration = load<u32>(header);
    clip.mFlags = load<u32>(header + 4);
    clip.mNameCrc = load<u32>(header + 16);
    clip.mTrackCount = clip.mFlags >> 2 & 0xFFFF;
    clip.mIdentityCount = clip.mFlags >> 18;
    clip.mpIdentities = reinterpret_cast<const u8*>(static_cast<uintptr_t>(load<u64>(header + 8)));
    clip.mpTrackPointers = header + CLIP_HEADER;
    return true;
}

u32 Animation::Clip::identity(u32 index) const {
    return index < mIdentityCount && mpIdentities != nullptr ? load<u32>(mpIdentities + 4 * u64(index)) : 0;
}

const u8* Animation::Clip::track(u32 index) const {
    return index < mTrackCount
               ? reinterpret_cast<const u8*>(static_cast<uintptr_t>(load<u64>(mpTrackPointers + 8 * u64(index))))
               : nullptr;
}

s32 Animation::find(const char* name) const {
    if (name == nullptr) return -1;
    const u32 crc = kxCrc32(name, 0xFFFFFFFF);
    Clip clip;
    for (u32 c = 0; getClip(c, clip); ++c) {
        if (clip.mNameCrc == crc) return s32(c);
    }
    return -1;
}

// ---- CBuffer ----

CBuffer::~CBuffer() { freeAll(); }

void CBuffer::freeAll() {
    freeFor(DTI, mpList);
    freeFor(DTI, mpBlock);
    mpList = nullptr;
    mpBlock = nullptr;
    mpData[0] = mpData[1] = nullptr;
    mpSizes = nullptr;
    mCount = 0;
    mCapacity = 0;
}

void CBuffer::reset(u32 capacity) {
    freeAll();
    mCapacity = u16(std::min(capacity, 0xFFFFu));
    mpList = static_cast<u32*>(allocFor(DTI, 4 * u64(mCapacity)));
    if (mpList == nullptr) mCapacity = 0;
}

s32 CBuffer::indexOf(u32 identity) const {
    for (u32 i = 0; i < mCount; ++i) {
        if ((mpList[i] & 0xFFF) == (identity & 0xFFF)) return s32(i);
    }
    return -1;
}

bool CBuffer::add(u32 identity) {
    if (mpBlock != nullptr || indexOf(identity) >= 0) return false;
    if (mCount >= mCapacity) return false;
    mpList[mCount++] = identity;
    return true;
}

void CBuffer::layout() {
    if (mCount == 0 || mpBlock != nullptr) return;
    u64 words = 0;
    for (u32 i = 0; i < mCount; ++i) words += constantWords(mpList[i]);
    // Sizes, the two pointer arrays, then the parity-0 and parity-1 copies.
    const u64 pointers = (4 * u64(mCount) + 7) & ~u64{7};
    const u64 data = (pointers + 16 * u64(mCount) + 15) & ~u64{15};
    const u64 bytes = data + 8 * words;
    mpBlock = static_cast<u8*>(allocFor(DTI, bytes));
    if (mpBlock == nullptr) return;
    std::memset(mpBlock, 0, bytes);
    mpSizes = reinterpret_cast<u32*>(mpBlock);
    mpData[0] = reinterpret_cast<void**>(mpBlock + pointers);
    mpData[1] = mpData[0] + mCount;
    u8* cursor = mpBlock + data;
    for (u32 parity = 0; parity < 2; ++parity) {
        for (u32 i = 0; i < mCount; ++i) {
            mpSizes[i] = constantWords(mpList[i]);
            mpData[parity][i] = mpSizes[i] != 0 ? cursor : nullptr;
            cursor += 4 * u64(mpSizes[i]);
        }
    }
}

void CBuffer::store(u32 identity, const void* data) {
    const s32 index = indexOf(identity);
    if (index < 0 || mpBlock == nullptr || data == nullptr) return;
    stamp();
    void* copy = mpData[sRender::getFrameNumber() & 1][index];
    if (copy != nullptr) std::memcpy(copy, data, 4 * u64(mpSizes[index]));
}

const void* CBuffer::getData(u32 identity, u32 parity) const {
    const s32 index = indexOf(identity);
    return index >= 0 && mpBlock != nullptr ? mpData[parity & 1][index] : nullptr;
}

// ---- CBufferSystem ----

CBufferSystem::~CBufferSystem() {
    if (mpAnimation != nullptr) mpAnimation->release();
    if (mpExplicit != nullptr) mpExplicit->release();
}

void CBufferSystem::build(const Animation* animation, const u32* identities, u32 count) {
    if (animation != nullptr && mpAnimation == nullptr) {
        mpAnimation = allocate<CBuffer>();
        if (mpAnimation != nullptr) {
            mpAnimation->reset(ANIMATION_CAPACITY);
            Animation::Clip clip;
            // A set naming more buffers than the capacity stops adding there.
            for (u32 c = 0; animation->getClip(c, clip); ++c) {
                for (u32 i = 0; i < clip.mIdentityCount; ++i) mpAnimation->add(clip.identity(i));
            }
            mpAnimation->layout();
        }
    }
    if (identities != nullptr && count != 0 && mpExplicit == nullptr) {
        mpExplicit = allocate<CBuffer>();
        if (mpExplicit != nullptr) {
            mpExplicit->reset(count);
            for (u32 i = 0; i < count; ++i) mpExplicit->add(identities[i]);
            mpExplicit->layout();
        }
    }
}

}  // namespace nDraw
