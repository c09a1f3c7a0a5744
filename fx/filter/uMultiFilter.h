#pragma once
// uMultiFilter: one filter unit that draws a filter kind (bloom, colour
// correction, god rays, radial blur) for several sources at once. Each
// source submits an entry every frame: a header with a viewport mask,
// per-viewport strengths, order keys and a source identity, followed by a
// full parameter block of the kind. Drawing a camera viewport, the unit
// weighs every entry for that camera (strength, distance, angle, screen
// edge), keeps the best few and draws them through the kind's own pass,
// the best last. A unit that gets no entry for a frame removes itself.
#include <cstring>
#include <new>

#include "core/math/KxVector.h"
#include "fx/filter/uBloomFilter.h"
#include "fx/filter/uColorCorrectFilter.h"
#include "fx/filter/uFilter.h"
#include "fx/filter/uGodRaysFilter.h"
#include "fx/filter/uRadialBlurFilter.h"

class cResource;

struct cMultiFilterEntryHead {
    static constexpr u32 VIEW_NUM = 8;
    u32 mViewMask = 0;
    u32 mOrderKey0 = 0;
    u32 mOrderKey1 = 0;
    u32 mSourceId[3] = {};
    u32 mReserved[2] = {};
    f32 mViewWeight[VIEW_NUM] = {};
};

// One entry: the header and the kind's block.
template <class Block>
struct cMultiFilterEntry {
    cMultiFilterEntryHead mHead;
    Block mBlock;
};

class uMultiFilter : public uFilter {
    KX_DECLARE_CLASS(uMultiFilter)

public:
    static constexpr u32 DRAW_MAX_LIMIT = 4;

    uMultiFilter();
    void buildPropertyList(KxPropertyList& list) override;
    // Every frame after the first: no entry since the last one removes the
    // unit, else the entries start again.
    void move() override;
    void draw(cDraw& draw) override;

    // 0 draws one entry, at most DRAW_MAX_LIMIT.
    void setDrawMax(u32 n) { mDrawMax = n == 0 ? 1 : (n <= DRAW_MAX_LIMIT ? n : DRAW_MAX_LIMIT); }
    u32 getDrawMax() const { return mDrawMax; }
    // A new capacity frees the slots and allocates n fresh ones.
    void setDrawNum(u32 n);
    u32 getDrawNum() const { return mDrawNum; }
    u32 getEntryNum() const { return mEntry; }
    bool hasEntries() const { return mpEntries != nullptr; }

    // Allocates `count` zeroed slots with no source (-1) and the kind's
    // defaults; answers `count`, also when no array could be made.
    virtual u32 allocateEntries(u32 count) { return count; }
    // Releases every slot's textures and frees the array.
    virtual void releaseEntries() {}
    virtual cMultiFilterEntryHead* getEntry(u32) { return nullptr; }
    // The entry's strength for the viewport being drawn.
    virtual f32 calcEntryWeight(const cDraw&, const cMultiFilterEntryHead&) { return 0.0f; }
    // The order depth of slot i from the camera's forward plane.
    virtual u32 calcEntryDepth(const KxVector4&, u32) { return 0; }
    virtual void drawEntry(cDraw&, u32, f32) {}

    // The strength of `head` for the context's viewport, 0 for an entry not
    // meant for this unit's viewports.
    f32 viewWeight(const cDraw& draw, const cMultiFilterEntryHead& head) const;
    // The weight `a` faded by the camera's distance from `point` over
    // start..end, by the angle towards `lightDir` and by the screen edge.
    struct Fades {
        f32 mStart, mEnd;
        bool mAngle;
        f32 mAngleFloor, mAngleStart, mAngleEnd;
        bool mBothSides, mUseMin;
        KxVector3 mLightDir;
        bool mEdge;
        f32 mEdgeFloor, mEdgeFadeWidth;
    };
    static f32 fadedWeight(const cDraw& draw, const KxVector3& point, f32 a, const Fades& fades);
    static u32 depthOf(const KxVector4& plane, const KxVector3& point);

protected:
    // Storage from class `record`'s allocator handed back (the kind's
    // record by name: its destructor runs after the kind's own has ended).
    static void freeEntryArray(const KxDTI& record, void* block);

    u32 mEntry = 0;
    void* mpEntries = nullptr;

private:
    u32 mDrawNum = 0;
    u32 mDrawMax = 1;
    bool mStarted = false;
};

// The slot handling every kind shares; Kind gives the block's defaults,
// release, keep test and texture set-up, the weight and point, and the pass.
template <class Kind, class Block>
class tMultiFilter : public uMultiFilter {
public:
    using Entry = cMultiFilterEntry<Block>;

    ~tMultiFilter() override { releaseEntries(); }

    u32 allocateEntries(u32 count) override {
        releaseEntries();
        if (count == 0) return 0;
        void* storage = allocateOf(Kind::DTI, sizeof(Entry) * count, alignof(Entry));
        if (storage == nullptr) return count;
        std::memset(storage, 0, sizeof(Entry) * count);
        Entry* entries = static_cast<Entry*>(storage);
        for (u32 i = 0; i < count; ++i) {
            Entry* entry = new (&entries[i]) Entry{};
            for (u32& word : entry->mHead.mSourceId) word = ~0u;
            Kind::setBlockDefaults(entry->mBlock);
        }
        mpEntries = entries;
        mSlots = count;
        return count;
    }
    void releaseEntries() override {
        Entry* entries = slots();
        if (entries == nullptr) return;
        for (u32 i = 0; i < mSlots; ++i) {
            Kind::releaseBlock(entries[i].mBlock);
            entries[i].~Entry();
        }
        freeEntryArray(Kind::DTI, entries);
        mpEntries = nullptr;
        mSlots = 0;
    }
    cMultiFilterEntryHead* getEntry(u32 i) override {
        Entry* entries = slots();
        return entries != nullptr && i < mSlots ? &entries[i].mHead : nullptr;
    }
    f32 calcEntryWeight(const cDraw& draw, const cMultiFilterEntryHead& head) override {
        const f32 a = viewWeight(draw, head);
        if (a == 0.0f) return 0.0f;
        return Kind::blockWeight(draw, reinterpret_cast<const Entry&>(head).mBlock, a);
    }
    u32 calcEntryDepth(const KxVector4& plane, u32 i) override {
        const Entry* entries = slots();
        return entries != nullptr && i < mSlots ? depthOf(plane, Kind::blockPoint(entries[i].mBlock)) : 0;
    }
    void drawEntry(cDraw& draw, u32 i, f32 strength) override {
        Entry* entries = slots();
        if (entries != nullptr && i < mSlots) Kind::drawBlock(draw, *this, entries[i].mBlock, strength);
    }
    Block* getBlock(u32 i) {
        Entry* entries = slots();
        return entries != nullptr && i < mSlots ? &entries[i].mBlock : nullptr;
    }

protected:
    // Submits one entry for this frame: false when every slot is taken or
    // there is no array. A slot keeps its textures while the same source
    // lands in it or its texture set is complete.
    Entry* submit(const Entry& entry) {
        Entry* entries = slots();
        const u32 k = mEntry;
        if (entries == nullptr || k >= getDrawNum() || k >= mSlots) return nullptr;
        Entry& slot = entries[k];
        const bool sameSource = entry.mHead.mSourceId[0] == slot.mHead.mSourceId[0] &&
                                entry.mHead.mSourceId[1] == slot.mHead.mSourceId[1];
        const bool keep = sameSource || Kind::keepsTextures(slot.mBlock);
        if (!keep) Kind::releaseBlock(slot.mBlock);
        slot.mHead = entry.mHead;
        slot.mBlock.copySettings(entry.mBlock);
        if (!keep) Kind::setupBlock(slot.mBlock, *this);
        mEntry = k + 1;
        return &slot;
    }

private:
    Entry* slots() const { return static_cast<Entry*>(mpEntries); }
    u32 mSlots = 0;
};

class uMultiBloomFilter : public tMultiFilter<uMultiBloomFilter, cBloomParam> {
    KX_DECLARE_CLASS(uMultiBloomFilter)

public:
    static void* allocate(size_t size, size_t alignment) { return allocateOf(DTI, size, alignment); }
    bool addEntry(const Entry& entry) { return submit(entry) != nullptr; }

    static void setBlockDefaults(cBloomParam& block) { block.setDefaults(); }
    static void releaseBlock(cBloomParam& block) { block.releaseTextures(); }
    static bool keepsTextures(const cBloomParam& block) { return block.hasAllTextures(); }
    static void setupBlock(cBloomParam& block, const uFilter& owner) { block.createTextures(owner); }
    static f32 blockWeight(const cDraw& draw, const cBloomParam& block, f32 a);
    static KxVector3 blockPoint(const cBloomParam& block) { return block.mPos; }
    static void drawBlock(cDraw& draw, const uFilter& owner, cBloomParam& block, f32 strength);
};

class uMultiColorCorrectFilter : public tMultiFilter<uMultiColorCorrectFilter, cColorCorrectParam> {
    KX_DECLARE_CLASS(uMultiColorCorrectFilter)

public:
    static void* allocate(size_t size, size_t alignment) { return allocateOf(DTI, size, alignment); }
    bool addEntry(const Entry& entry) { return submit(entry) != nullptr; }
    // The colour matrices of the entries submitted this frame.
    void update() override;

    static void setBlockDefaults(cColorCorrectParam&) {}
    static void releaseBlock(cColorCorrectParam& block) { block.releaseTextures(); }
    static bool keepsTextures(const cColorCorrectParam& block) { return block.hasAllTextures(); }
    static void setupBlock(cColorCorrectParam& block, const uFilter&) { block.createToneMapTexture(); }
    static f32 blockWeight(const cDraw& draw, const cColorCorrectParam& block, f32 a);
    static KxVector3 blockPoint(const cColorCorrectParam& block) { return block.mPos; }
    static void drawBlock(cDraw& draw, const uFilter& owner, cColorCorrectParam& block, f32 strength);
};

class uMultiGodRaysFilter : public tMultiFilter<uMultiGodRaysFilter, cGodRaysParam> {
    KX_DECLARE_CLASS(uMultiGodRaysFilter)

public:
    static void* allocate(size_t size, size_t alignment) { return allocateOf(DTI, size, alignment); }
    bool addEntry(const Entry& entry) { return submit(entry) != nullptr; }

    static void setBlockDefaults(cGodRaysParam& block) { block.setDefaults(); }
    static void releaseBlock(cGodRaysParam& block) { block.releaseTextures(); }
    static bool keepsTextures(const cGodRaysParam& block) { return block.hasAllTextures(); }
    static void setupBlock(cGodRaysParam& block, const uFilter& owner) { block.setupTextures(owner); }
    static f32 blockWeight(const cDraw& draw, const cGodRaysParam& block, f32 a);
    static KxVector3 blockPoint(const cGodRaysParam& block) {
        return block.has(cGodRaysParam::FLAG_USE_POINT) ? block.mPoint : KxVector3{};
    }
    static void drawBlock(cDraw& draw, const uFilter& owner, cGodRaysParam& block, f32 strength) {
        uGodRaysFilter::drawGodRays(draw, owner, block, strength);
    }
};

class uMultiBlurFilter : public tMultiFilter<uMultiBlurFilter, cRadialBlurParam> {
    KX_DECLARE_CLASS(uMultiBlurFilter)

public:
    static void* allocate(size_t size, size_t alignment) { return allocateOf(DTI, size, alignment); }
    // The entry's block takes `texture` as its mask (held by reference).
    bool addEntry(const Entry& entry, cResource* texture);

    static void setBlockDefaults(cRadialBlurParam& block) { block.setDefaults(); }
    static void releaseBlock(cRadialBlurParam& block) { block.releaseTextures(); }
    static bool keepsTextures(const cRadialBlurParam& block) { return block.hasAllTextures(); }
    static void setupBlock(cRadialBlurParam& block, const uFilter& owner) { block.createTextures(owner); }
    static f32 blockWeight(const cDraw& draw, const cRadialBlurParam& block, f32 a);
    static KxVector3 blockPoint(const cRadialBlurParam& block) {
        return block.mMode == 0 || block.mMode == 3 ? KxVector3{} : block.mWPos;
    }
    static void drawBlock(cDraw& draw, const uFilter& owner, cRadialBlurParam& block, f32 strength);
};
