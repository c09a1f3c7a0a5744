#pragma once
// sCollision::cSbcArrayBP: the static-body array. Element i is the body under
// handle i, or null. Its broadphase keeps five sets of 32 box trees, one
// tree per group: bodies never moved, moving bodies, moved bodies standing
// still, parts standing still, moving parts. The apply operations carry out
// the manager's reserved requests; a body or part lies in exactly one tree
// of the set its move matrix names, or in none while it has no resource.
#include "physics/collision/sCollisionInitializeParam.h"
#include "physics/static/sCollisionSbc.h"

class sCollision::cSbcArrayBP : public sCollision::cColArray {
    KX_DECLARE_CLASS(sCollision::cSbcArrayBP)

public:
    static constexpr u32 TREE_SETS = cSystemInitializeParam::TREE_SETS;
    static constexpr u32 GROUPS = cSystemInitializeParam::GROUPS;

    cSbcArrayBP() = default;
    ~cSbcArrayBP() override;

    // Reserves the nodes the parameters give for every set and group.
    void init(const cSystemInitializeParam& param);
    // Empties every broadphase tree.
    void purgeTrees();

    // The body under the handle; null for -1, out of range or empty.
    Sbc* getBody(s32 handle) const;
    // Registers the resource as a body (the body of the same resource,
    // unless alwaysNew), raising its count, enabling it and filing it as
    // never moved; a new body takes a reference on the resource. -1 when no
    // body could be made.
    s32 regist(rCollision* resource, s32 scrType, u32 groupIndex, bool alwaysNew, u32 value);
    // A body added by hand (no reference taken), filed as never moved; -1
    // without memory.
    s32 add(cUnit* owner, rCollision* resource, u32 parts);

    bool applyMovePart(const cSbcMoveReserveInfo& request);
    // resetParts off keeps the parts' moves (the world shift moves them itself).
    bool applyMoveBody(const cSbcMoveReserveInfoAll& request, bool resetParts = true);
    void applyResetPart(const cSbcMoveResetReserveInfo& request);
    void applyResetBody(const cSbcMoveResetReserveInfoAll& request);
    void applyRegist(const cSbcRegistReserveInfo& request);

    cDynamicBVHCollision& getTree(u32 set, u32 group) { return mTrees[set][group]; }
    const cDynamicBVHCollision& getTree(u32 set, u32 group) const { return mTrees[set][group]; }

private:
    s32 append(Sbc* body);
    // Files the body by its move matrix: never moved, moving or moved still.
    void fileBody(Sbc& body);
    void filePart(Sbc& body, u32 part);
    void resetPart(Sbc::Parts& part);

    cDynamicBVHCollision mTrees[TREE_SETS][GROUPS];
};
