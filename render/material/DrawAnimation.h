#pragma once
// nDraw::Animation: a material's clips in one block (clip count, clip
// pointers, then per clip its header, track pointers, constant-buffer
// identity list and tracks). nDraw::CBuffer and nDraw::CBufferSystem keep
// per-frame-parity copies of the constant buffers the clips write, so the
// render thread reads frame N's copy while the game thread fills N + 1's.
#include "render/objects/DrawResource.h"

namespace nDraw {

// Track kinds.
enum TrackKind : u32 {
    TRACK_FLOAT = 0,
    TRACK_VECTOR = 1,
    TRACK_INT = 2,
    TRACK_TEXTURE = 3,
    TRACK_PROCEDURAL = 4,
    TRACK_STATE = 5,
    TRACK_UV_CENTRE = 6,
    TRACK_UV_OFFSET = 7,
};

class Animation : public Resource {
    KX_DECLARE_CLASS(nDraw::Animation)

public:
    static constexpr u32 CLIP_HEADER = 24;
    static constexpr u32 CLIP_LOOP = 0x1;
    static constexpr u32 CLIP_AUTO_PLAY = 0x2;

    Animation() = default;
    // Copies the clip block of `bytes` bytes whose pointers point into it;
    // a block whose counts, pointers or sizes leave it gives an empty set.
    Animation(const void* block, u64 bytes);
    ~Animation() override;

    // Whether the block was copied.
    bool isValid() const { return mpBlock != nullptr; }
    u32 getClipCount() const;
    // The clip's index, or -1 when no clip has the name.
    s32 find(const char* name) const;
    // Size in bytes of a track of `kind` with `keys` keys; 0 for kinds 8-15.
    static u64 trackSize(u32 kind, u64 keys);
    // The number of bytes the block needs, or 0 when it does not fit `bytes`.
    static u64 measure(const u8* block, u64 bytes);

    struct Clip {
        u32 mDuration;
        u32 mFlags;
        u32 mNameCrc;
        u32 mTrackCount;
        u32 mIdentityCount;
        const u8* mpIdentities;  // u32 each, unaligned
        const u8* mpTrackPointers;
        bool loops() const { return (mFlags & CLIP_LOOP) != 0; }
        bool autoPlays() const { return (mFlags & CLIP_AUTO_PLAY) != 0; }
        u32 identity(u32 index) const;
        // Null for a track of kinds 8-15.
        const u8* track(u32 index) const;
    };
    // The clip `index` (its header read); false outside the set.
    bool getClip(u32 index, Clip& clip) const;

    u8* mpBlock = nullptr;
    u64 mSize = 0;

private:
    void takeTextureReferences(bool take);
};

// The constant buffers of a set of identities, with one data copy per frame parity.
class CBuffer : public Resource {
    KX_DECLARE_CLASS(nDraw::CBuffer)

public:
    CBuffer() = default;
    ~CBuffer() override;

    // An empty list with room for `capacity` identities.
    void reset(u32 capacity);
    // Appends the identity unless its slot number is listed or the list is full.
    bool add(u32 identity);
    // Lays the data copies out (the shader system's sizes); nothing when empty.
    void layout();
    // Copies the buffer's words into the copy of the current render frame parity.
    void store(u32 identity, const void* data);
    // The copy of `parity`, or null when the identity is not listed.
    const void* getData(u32 identity, u32 parity) const;
    u32 getCount() const { return mCount; }
    u32 getCapacity() const { return mCapacity; }
    u32 getIdentity(u32 index) const { return index < mCount ? mpList[index] : 0; }
    bool isLaidOut() const { return mpBlock != nullptr; }

private:
    s32 indexOf(u32 identity) const;
    void freeAll();

    u16 mCount = 0;
    u16 mCapacity = 0;
    u32* mpList = nullptr;
    void** mpData[2] = {nullptr, nullptr};
    u32* mpSizes = nullptr;
    u8* mpBlock = nullptr;
};

class CBufferSystem : public Resource {
    KX_DECLARE_CLASS(nDraw::CBufferSystem)

public:
    static constexpr u32 ANIMATION_CAPACITY = 256;

    CBufferSystem() = default;
    ~CBufferSystem() override;

    void build(const Animation* animation, const u32* identities, u32 count);
    CBuffer* getAnimationBuffers() const { return mpAnimation; }
    CBuffer* getExplicitBuffers() const { return mpExplicit; }

private:
    CBuffer* mpAnimation = nullptr;
    CBuffer* mpExplicit = nullptr;
};

}  // namespace nDraw
