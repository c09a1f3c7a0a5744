#pragma once
// rEffectList ("efl"): the data of one particle effect. A 48-byte header
// (magic "EFL\0", version 0x20170921, body size, base frame rate, entry and
// joint counts, list flags, the unit entry's block offsets) and a body kept
// as stored, whose descriptor and joint tables and blocks are reached by
// body offsets. Beside the body the list keeps one entry state per entry
// (and one for the unit entry): the resources its blocks name, bound at load,
// and the flags of what failed. Generators bind only bound entries.
#include "app/resource/cResource.h"
#include "fx/effect/EffectListBlocks.h"

class rEffectList : public cResource {
    KX_DECLARE_CLASS(rEffectList)

public:
    static constexpr u32 MAGIC = 0x004C4645;
    static constexpr u32 VERSION = 0x20170921;
    static constexpr u32 HEADER_BYTES = 48;
    static constexpr u32 ATTR = 22;
    static constexpr u32 DESCRIPTOR_BYTES = 16;
    static constexpr u32 SLOT_COUNT = 12;
    static constexpr u32 LIST_FLAG_MASK = 0xFFF;
    static constexpr u32 JOINT_SHARE = 0x100;
    // The memory counted per entry state and for the object.
    static constexpr u32 ENTRY_STATE_SIZE = 120;
    static constexpr u32 OBJECT_SIZE = 248;

    // Resource slots of an entry state.
    enum Slot : u32 {
        SLOT_TEXTURE0 = 0,
        SLOT_ANIMATION = 3,
        SLOT_MODEL = 4,
        SLOT_EMIT_STRIP = 5,
        SLOT_PATH_STRIP = 6,
        SLOT_BOUNCE_CHILD = 7,
        SLOT_FINAL_CHILD = 8,
        SLOT_VIBRATION = 9,
        SLOT_SOUND = 10,
        SLOT_GRASS_WIND = 11,
    };
    // Bind flags: bit n (0-11) slot n failed; then the missing bits, the
    // malformed-entry bit and the render-target marks of texture slots 0-2.
    static constexpr u32 MISSING_ANIMATION = 1u << 12;
    static constexpr u32 MISSING_MODEL = 1u << 13;
    static constexpr u32 MISSING_STRIP = 1u << 14;
    static constexpr u32 MISSING_GRASS_WIND = 1u << 15;
    static constexpr u32 MISSING_TEXTURE0 = 1u << 16;
    // A block, path, curve or joint number of the entry leaves the body.
    static constexpr u32 MALFORMED = 1u << 19;
    static constexpr u32 UNBOUND_MASK = 0xFFFFF;
    static constexpr u32 RENDER_TARGET0 = 1u << 24;
    // Traits.
    static constexpr u32 TRAIT_LIGHT = 1u << 0;
    static constexpr u32 TRAIT_ADHESION = 1u << 1;
    static constexpr u32 TRAIT_DRAW_FLAG = 1u << 2;
    static constexpr u32 TRAIT_COLLISION = 1u << 3;
    static constexpr u32 TRAIT_FORCE = 1u << 4;

    struct EntryState {
        u32 mBindFlags = 0;
        u32 mTraits = 0;
        cResource* mpResource[SLOT_COUNT] = {};
        f32 mThirdTexture[3] = {0.0f, 0.0f, 5.0f};
    };

    rEffectList();
    ~rEffectList() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "efl"; }
    bool postLoad() override { return true; }
    // False for an empty or short stream, a wrong magic or version, a body
    // size of 0 or past the stream's end, tables that do not fit the body, or
    // no memory; the previous data stay then.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    // Binds every entry's resources again (load does it).
    void bindEntries();
    // Releases the entry's resources and zeroes its flags and traits.
    static void clearEntry(EntryState& state);

    u32 getListNum() const { return mListNum; }
    u32 getJointNum() const { return mJointNum; }
    f32 getBaseFps() const { return mBaseFps; }
    u32 getResourceSize() const { return mBodySize + u32(mEntryStateNum) * ENTRY_STATE_SIZE + OBJECT_SIZE; }
    u32 getUnitGeneratorType() const { return mListFlags & 0xF; }
    u32 getUnitMoveType() const { return (mListFlags >> 4) & 0xF; }
    bool getJointShare() const { return (mListFlags & 0xF00) != 0; }
    u32 getListFlags() const { return mListFlags; }

    const u8* getBody() const { return mpBody; }
    u32 getBodySize() const { return mBodySize; }
    // Rewrites the f32 at body offset `offset`: the one kind of field (a
    // draw constant pair) that changes after loading; false outside the body.
    bool storeBodyF32(u64 offset, f32 value);
    u32 getEntryStateNum() const { return mEntryStateNum; }
    // Entry `n`'s state (n = the entry count names the unit entry); null outside.
    const EntryState* getEntryState(u32 n) const { return n < mEntryStateNum ? &mpEntries[n] : nullptr; }
    rEffectList* getChildEffectList() const { return mpChildList; }
    static bool isEntryBound(const EntryState& state) { return (state.mBindFlags & UNBOUND_MASK) == 0; }
    bool isEntryBound(u32 n) const { return n < mEntryStateNum && isEntryBound(mpEntries[n]); }
    // The reciprocal size of the first texture of slots 0-2; 0 without one.
    static f32 getTextureInvWidth(const EntryState& state);
    static f32 getTextureInvHeight(const EntryState& state);

    // Descriptor word k (0 common, 1 type, 2 aux, 3 motion) of entry n; 0 outside.
    u32 getDescriptorWord(u32 n, u32 k) const;
    u32 getJointIndex(u32 n) const { return getDescriptorWord(n, 0) & 0xFF; }
    u32 getTypeCode(u32 n) const { return getDescriptorWord(n, 1) & 0xFF; }
    u32 getEmitMode(u32 n) const { return getDescriptorWord(n, 2) & 0xF; }
    u32 getFadeMode(u32 n) const { return (getDescriptorWord(n, 2) >> 4) & 0xF; }
    // The motion kind; the unit entry's is the unit move type.
    u32 getMotionKind(u32 n) const;
    u32 getClassVariant(u32 n) const { return (getDescriptorWord(n, 3) >> 4) & 0xF; }
    // The blocks of entry n (n = the entry count: the unit entry's blocks).
    cEffectBlock getCommonBlock(u32 n) const;
    cEffectBlock getTypeBlock(u32 n) const { return n < mListNum ? wordBlock(getDescriptorWord(n, 1)) : cEffectBlock(); }
    cEffectBlock getAuxBlock(u32 n) const { return n < mListNum ? wordBlock(getDescriptorWord(n, 2)) : cEffectBlock(); }
    cEffectBlock getMotionBlock(u32 n) const;
    cEffectBlock getJointBlock(u32 joint) const { return block(getJointOffset(joint)); }
    cEffectBlock getUnitJointBlock() const { return block(mUnitJointOffset); }
    cEffectBlock getListExtraBlock() const { return block(mListExtraOffset); }
    // The body offset of joint n's block; 0 outside the table.
    u32 getJointOffset(u32 n) const;

private:
    bool readHeader(const u8* file, u32 size);
    bool takeBody(const u8* file);
    void freeEntries();
    void bindEntry(u32 n);
    void bindCommonBlock(EntryState& state, const cEffectBlock& common);
    void bindMotionBlock(EntryState& state, const cEffectBlock& motion, u32 kind);
    void bindTypeBlock(EntryState& state, const cEffectBlock& type, u32 code);
    void bindTextures(EntryState& state, const cEffectBlock& type, bool onlyNonEmpty);
    void bindTexture(EntryState& state, const char* path, u32 slot);
    void bindAnimation(EntryState& state, const char* path);
    void bindThirdTexture(EntryState& state, const cEffectBlock& type);
    // A synchronous get of `path` as the named class into `slot`; sets the
    // failure bit when it is not obtained. Empty paths fetch nothing.
    void fetch(EntryState& state, const char* className, const char* path, u32 slot);
    bool entryFits(u32 n) const;
    void bindChildList();

    cEffectBlock block(u32 offset) const { return cEffectBlock(mpBody, mBodySize, offset); }
    cEffectBlock wordBlock(u32 word) const { return word >= 256 ? block(word >> 8) : cEffectBlock(); }

    f32 mBaseFps = 0.0f;
    u8* mpBody = nullptr;
    u32 mBodySize = 0;
    EntryState* mpEntries = nullptr;
    u16 mListNum = 0;
    u16 mJointNum = 0;
    u32 mEntryStateNum = 0;
    u32 mListFlags = JOINT_SHARE;
    rEffectList* mpChildList = nullptr;
    u32 mUnitCommonOffset = 0;
    u32 mUnitMotionOffset = 0;
    u32 mUnitJointOffset = 0;
    u32 mListExtraOffset = 0;
};
