#pragma once
// uDynamicSbc: makes an animated model hittable. It skins the triangles of
// the model's rDynamicSbc with the model's joint matrices, keeps one online
// tree per part (four for a part of more than 1,000 triangles) refitted to
// the skinned triangles, and sits in the collision manager's skin-mesh set,
// whose frame step drives the update, as parallel jobs when the main system
// has workers: skinning by vertex quarters, refits by tree entry.
//
// Palette entries that no joint of the model names follow the owner's own
// matrix, so no skin matrix reads a joint the model lacks.
#include <atomic>

#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/nScrCommonFilter.h"
#include "physics/static/rDynamicSbc.h"

class cBVHCollision;
class cResource;
class uModel;

class uDynamicSbc : public cUnit {
    KX_DECLARE_CLASS(uDynamicSbc)

public:
    static constexpr u32 PART_FLAG_NUM = 256;
    static constexpr u32 SINGLE_TREE_LIMIT = 1000;
    static constexpr u32 TREE_ENTRIES = 4;
    static constexpr u32 WHOLE_RANGE = 4;
    static constexpr f32 LEAF_MARGIN = 1.0f;
    // Counters of the work done, for the frame step's callers.
    static constexpr u32 STAGE_SKIN = 0;
    static constexpr u32 STAGE_REFIT = 1;
    static constexpr u32 STAGE_BOUNDS = 2;
    static constexpr u32 STAGE_NUM = 3;

    // One tree over a run of a part's triangle list.
    struct cTreeEntry {
        cBVHCollision* mpTree;
        KxAABB* mpLeafBoxes;
        u32 mPartIndex;
        u32 mFirst;
        u32 mCount;
    };
    struct cPartTree {
        u32 mId;
        cTreeEntry mEntry[TREE_ENTRIES];
        u32 mEntryNum;
    };
    // The first three columns of a palette matrix, column by column.
    struct cSkinMatrix {
        f32 m[12];
    };
    struct cVertexRange {
        u32 mStart;
        u32 mEnd;
    };

    uDynamicSbc();
    ~uDynamicSbc() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Owner tracking: the owner's part-visibility bits become the active
    // flags; an owner gone or dying releases everything.
    void move() override;
    // The world moved: a full update at once.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    void requestDelete() override;

    // Binds `data`, or with null the "dsc" resource under the path of the
    // model's own resource; without anything bound the owner goes back to null.
    virtual void setOwner(uModel* owner, rDynamicSbc* data);
    virtual uModel* getOwner() const;
    // Releases what the old resource needed; takes a reference on the new
    // one and, with an owner, builds its part trees and registers the unit.
    void setStaticData(rDynamicSbc* data);
    rDynamicSbc* getStaticData() const { return mpStaticData; }
    // The unit pass stays cUnit's; this is the skinning update the set drives.
    using cUnit::update;
    // As parallel jobs when the unit's mFlgMultiThread asks for them, or as
    // `asJobs` says for this frame only.
    void update(bool skin, bool refit, bool bounds, bool runJobs);
    void update(bool skin, bool refit, bool bounds, bool runJobs, bool asJobs);
    bool isQueryable() const;
    void releaseAll();

    // Entry into and removal from the collision manager's skin-mesh set.
    bool registCollision();
    void unregistCollision();

    // The triangle a hit names: triangle `index` of tree entry `slot` of part
    // record `part`; null for one outside the records or before skinning.
    const rDynamicSbc::cTriangle* getHitTriangle(u32 part, u32 slot, u32 index) const;
    // Its three skinned corners and attribute word; false (nothing written) without it.
    bool getHitVertices(u32 part, u32 slot, u32 index, KxVector3 out[3]) const;
    bool getHitAttribute(u32 part, u32 slot, u32 index, u32& attribute) const;

    const KxAABB& getBounds() const { return mBounds; }
    const KxVector4* getSkinnedPositions() const { return mpSkinnedPositions; }
    const cSkinMatrix* getSkinMatrices() const { return mpSkinMatrices; }
    const cVertexRange& getVertexRange(u32 range) const { return mVertexRange[range]; }
    const cPartTree* getPartTree(u32 index) const { return index < mPartsTreeNum ? &mpPartsTree[index] : nullptr; }
    u64 getPartTreeNum() const { return mPartsTreeNum; }
    bool isPartActive(u32 id) const { return id >= PART_FLAG_NUM || mFlgPartsActive[id] != 0; }
    u32 getStageWork(u32 stage) const { return mStageWork[stage].load(std::memory_order_acquire); }
    // Of that work, the routines that ran as parallel jobs.
    u32 getJobWork() const { return mJobWork.load(std::memory_order_acquire); }

    nCollision::cScrCommonFilter mFilter;
    void* mpRegistration = nullptr;
    u8 mFlgPartsActive[PART_FLAG_NUM];
    u8 mFlgUpdated = 0;
    u8 mFlgMultiThread = 1;

private:
    bool buildPartTrees();
    bool buildPartTree(u32 part);
    void freePartTrees();
    void computeSkinMatrices();
    void skinRange(u32 range);
    void skinVertex(u32 vertex);
    void refitEntry(u32 part, u32 entry);
    void computeBounds();
    void queueSkin(bool runJobs, bool asJobs);
    void queueRefit(bool runJobs, bool asJobs);
    void countStage(u32 stage) { mStageWork[stage].fetch_add(1, std::memory_order_acq_rel); }
    static void skinJob(void* unit, u32 range, u32 entry);
    static void refitJob(void* unit, u32 argument, u32 entry);

    u32 getSbcTypeValue() const { return u32(mFilter.mScrType); }
    void setSbcTypeValue(u32 type) { mFilter.mScrType = s32(type); }
    u32 getSbcGroupValue() const { return mFilter.getScrGroup(); }
    void setSbcGroupValue(u32 index) { mFilter.setScrGroupIndex(u8(index < 0xFF ? index : 0xFF)); }
    KxObject* getOwnerValue() const;
    void setOwnerValue(KxObject* owner);
    cResource* getStaticDataValue() const;
    void setStaticDataValue(cResource* data);
    bool getPartActiveValue(u32 index) const { return index < PART_FLAG_NUM && mFlgPartsActive[index] != 0; }
    void setPartActiveValue(bool on, u32 index);
    u32 getPartActiveCount() const { return PART_FLAG_NUM; }
    void resizePartActive(u32) {}

    cUnitRef mOwner;
    bool mOwnerBound = false;
    bool mTreesBuilt = false;
    rDynamicSbc* mpStaticData = nullptr;
    cSkinMatrix* mpSkinMatrices = nullptr;
    KxAABB mBounds;
    KxVector4* mpSkinnedPositions = nullptr;
    cVertexRange mVertexRange[WHOLE_RANGE + 1] = {};
    cPartTree* mpPartsTree = nullptr;
    u64 mPartsTreeNum = 0;
    std::atomic<u32> mStageWork[STAGE_NUM] = {};
    std::atomic<u32> mJobWork{0};
};
