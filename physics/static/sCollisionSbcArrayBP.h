#pragma once
// sCollision::cSbcArrayBP: the static-body array, both the handle table and
// the broadphase. Element i is the body under handle i (null or a free slot
// without resource). Next to the pointers it keeps 160 box trees, five sets
// for each of the 32 groups: bodies without a move matrix, moving bodies,
// stopped bodies, parts with a stopped matrix of their own, parts with a
// moving one. A body is a leaf of one tree of its group unless every part
// has a leaf of its own; a part is a leaf exactly while it has a matrix of
// its own. Group indices of 32 or more file in the trees of group 0.
#include "physics/collision/sCollisionInitializeParam.h"
#include "physics/static/sCollisionSbc.h"

class sCollision::cSbcArrayBP : public sCollision::cColArray {
    KX_DECLARE_CLASS(sCollision::cSbcArrayBP)

public:
    static constexpr u32 TREE_SETS = cSystemInitializeParam::TREE_SETS;
    static constexpr u32 GROUPS = cSystemInitializeParam::GROUPS;

    // One group's filter and five trees; made and destroyed through its
    // class record only.
    class cDBVTMaster : public KxObject {
        KX_DECLARE_CLASS(sCollision::cSbcArrayBP::cDBVTMaster)

    public:
        nCollision::cScrCommonFilter mFilter;
        cDynamicBVHCollision mTrees[TREE_SETS];
    };

    cSbcArrayBP() = default;
    ~cSbcArrayBP() override;

    // Slot 5: writes the index into the body's handle and stores the body
    // when the index is below the count.
    void setElement(KxObject* object, u32 index) override;

    // Sizes every tree from the parameters' five arrays of 32 counts; a tree
    // that holds leaves keeps its storage.
    void setupTrees(const cSystemInitializeParam& param);
    // Empties the set 0, 3 and 4 trees of every group, once every body has
    // been released.
    void clearTrees();

    // The body under the handle; null for -1, out of range or no object.
    Sbc* getBody(s32 handle) const;
    // Registers the resource in the first free slot (or a new one) and
    // returns its handle; without `separate` a body of the same resource is
    // shared and counts one more registration. -1 without a resource or memory.
    s32 regist(rCollision* resource, s32 scrType, u32 groupIndex, bool separate, bool autoPartsMatrix);

    // The five request appliers.
    bool applySbcMove(const cSbcMoveReserveInfoAll& request);
    bool applyPartsMove(const cSbcMoveReserveInfo& request);
    void applySbcMoveReset(const cSbcMoveResetReserveInfoAll& request);
    void applyPartsMoveReset(const cSbcMoveResetReserveInfo& request);
    void applyRegist(const cSbcRegistReserveInfo& request);

    // A body move that leaves the parts' own moves alone (the world shift
    // moves them itself).
    bool applySbcMoveKeepingParts(const cSbcMoveReserveInfoAll& request);
    // The part's own matrix set (a stop when `stop`, or equal to its current
    // one) and its leaf filed by it.
    void movePart(Sbc::Parts& part, const KxMatrix44& matrix, bool stop);
    // The part's own matrix cleared and its leaf removed; nothing without one.
    void resetPart(Sbc::Parts& part);

    // Moves the leaves of the body and its parts from group `from`'s trees
    // to group `to`'s.
    void moveGroup(Sbc& body, u32 from, u32 to);
    void removeSbcLeaf(Sbc& body);
    // Keeps the own-leaf count and the body's leaf in step with a part whose
    // leaf kind went from `oldKind` to `newKind`.
    void updateOwnLeafParts(Sbc& body, s32 newKind, s32 oldKind);

    cDynamicBVHCollision& getTree(u32 set, u32 group) { return mTrees[set][group]; }
    const cDynamicBVHCollision& getTree(u32 set, u32 group) const { return mTrees[set][group]; }

    // The names the collision manager's other callers know.
    void init(const cSystemInitializeParam& param) { setupTrees(param); }
    void purgeTrees() { clearTrees(); }
    bool applyMoveBody(const cSbcMoveReserveInfoAll& request) { return applySbcMove(request); }
    bool applyMovePart(const cSbcMoveReserveInfo& request) { return applyPartsMove(request); }
    void applyResetBody(const cSbcMoveResetReserveInfoAll& request) { applySbcMoveReset(request); }
    void applyResetPart(const cSbcMoveResetReserveInfo& request) { applyPartsMoveReset(request); }

private:
    bool moveBody(Sbc& body, const KxMatrix44& matrix, bool stop, bool resetParts);
    Sbc* takeFreeSlot();
    void insertSbcLeaf(Sbc& body, s32 treeSet, const KxAABB& box);
    cDynamicBVHCollision& bodyTree(s32 treeSet, u32 group);
    cDynamicBVHCollision& partTree(s32 leafKind, u32 group);

    cDynamicBVHCollision mTrees[TREE_SETS][GROUPS];
};
