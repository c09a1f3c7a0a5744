#pragma once
// nDraw::CommandCache: draws recorded once and replayed in later frames.
// A capture's draw commands and their state records are copied out of frame
// memory into one master buffer; a replay copies the master into the replay
// buffer of the frame's parity (once: the buffer keeps its relocated
// copy), writes the replaying context's current values into the parameters
// that were not kept as recorded, and appends one sort item per command. A validation hash over the identity words of
// the slots that chose the shaders tells the owner when the cache no longer
// fits and must be captured again.
#include "render/device/DrawCommand.h"
#include "render/objects/DrawResource.h"
#include "render/shader/sShader2.h"

class cDraw;

namespace nDraw {

class CommandCache : public Resource {
    KX_DECLARE_CLASS(nDraw::CommandCache)

public:
    using Slot = sShader2::Slot;

    static constexpr u32 PATCH_MAX = 32;
    static constexpr u32 VALIDATION_MAX = 64;
    static constexpr u32 RING = 4;
    // Slots never validated.
    static constexpr u32 UNVALIDATED[8] = {1480, 1347, 1355, 1626, 1060, 1114, 1323, 1303};
    // Group numbers of parameters kept as recorded.
    static constexpr u16 KEPT_GROUPS[8] = {375, 386, 574, 667, 897, 898, 953, 955};

    // One patched slot: bits 1-12 the slot number, bits 13-31 the number of
    // locations; each location a 32-bit word offset into the buffer.
    struct Patch {
        u32 mWord;
        u32* mpLocations;

        u32 getSlot() const { return (mWord >> 1) & 0xFFF; }
        u32 getCount() const { return mWord >> 13; }
    };

    // An empty cache: replays nothing.
    CommandCache() = default;
    // Built from the commands of `items` and the slot table they were
    // recorded with; isBuilt tells whether it can be replayed.
    CommandCache(const SortItem* items, u32 count, const Slot* slots);
    ~CommandCache() override;
    CommandCache(const CommandCache&) = delete;
    CommandCache& operator=(const CommandCache&) = delete;

    // An empty cache from the class's allocator.
    static CommandCache* create();

    // The master buffer's size for `items`, or 0 when nothing is kept or the
    // patch table or the validation list would overflow.
    u32 measure(const SortItem* items, u32 count, const Slot* slots);
    bool build(const SortItem* items, u32 count, const Slot* slots);
    // True when replayed; false (no items appended) when a patched slot of
    // the context has no value, or the cache was never built.
    bool replay(cDraw& context);
    bool isValid(const cDraw& context) const;
    u32 computeHash(const Slot* slots) const;

    bool isBuilt() const { return mpMaster != nullptr; }
    u32 getCapturedCount() const { return mCapturedNum; }
    u32 getKeptCount() const { return mKeptNum; }
    u32 getPatchCount() const { return mCounts >> 26; }
    const Patch& getPatch(u32 index) const { return mPatches[index]; }
    u32 getValidationCount() const { return mCounts & 0x3FFFFFF; }
    u16 getValidationSlot(u32 index) const { return mValidation[index]; }
    u32 getHash() const { return mHash; }
    u32 getSize() const { return mSize; }
    const SortItem* getItems() const { return mpItems; }
    // Commands whose serial number's bit is clear are left out of replays.
    void setEnabled(u32 serial, bool enabled);
    bool isEnabled(u32 serial) const;

private:
    struct Ring {
        const void* mpSource[RING] = {};
        void* mpCopy[RING] = {};
        u32 mNext = 0;

        void* find(const void* source) const;
        void add(const void* source, void* copy);
    };
    // What measuring learns besides the size.
    struct Plan {
        u32 mSize = 0;
        u32 mKept = 0;
        u32 mSetWords = 0;
        u32 mLocations = 0;
        u32 mPatchNum = 0;
        u16 mPatchSlots[PATCH_MAX] = {};
        u32 mPatchCounts[PATCH_MAX] = {};
        bool mOverflow = false;
    };

    static bool keptAsRecorded(u32 slot);
    static bool isFrameBlock(u32 slot, const void* value);
    Plan plan(const SortItem* items, u32 count) const;
    u8* takeFromEnd(u32 bytes, u32 alignment);
    void* copyRecord(Ring& ring, const void* source, u32 bytes);
    const ShaderBinding* copyShaderRecord(const ShaderBinding& source, u32 (&filled)[PATCH_MAX]);
    bool addValidation(u32 slot);
    bool validateFunction(u32 slot, const Slot* slots, u32 depth);
    bool validatePass(const ShaderBinding& binding, const Slot* slots);
    bool insideMaster(const void* pointer, u32 bytes) const;
    bool checkRelocations() const;
    void freeBuffers();
    void copyMaster(u8* buffer) const;
    u8* replayBuffer(cDraw& context);
    void appendItems(cDraw& context, u8* buffer) const;

    u8* mpMaster = nullptr;
    u32 mSize = 0;
    u32 mCursor = 0;
    // The end of the item array, the enabled set and the location lists.
    u8* mpFront = nullptr;
    SortItem* mpItems = nullptr;
    Patch mPatches[PATCH_MAX] = {};
    u32 mCapturedNum = 0;
    u32 mCounts = 0;
    u32* mpEnabled = nullptr;
    u32 mEnabledWords = 0;
    u32 mHash = 0;
    u8* mpReplay[2] = {nullptr, nullptr};
    // The frame number each replay buffer was last written in (0: never).
    s32 mReplayFrame[2] = {0, 0};
    // Whether each replay buffer holds the master's relocated copy.
    bool mReplayCopied[2] = {false, false};
    u16 mKeptNum = 0;
    u16 mValidation[VALIDATION_MAX] = {};
    bool mFailed = false;
};

}  // namespace nDraw
