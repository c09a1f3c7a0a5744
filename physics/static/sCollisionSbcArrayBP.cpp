#include "physics/static/sCollisionSbcArrayBP.h"

#include <cstdint>

#include "core/object/KxDefineClass.h"
#include "physics/collision/sCollisionReserve.h"

KX_DEFINE_CLASS(sCollision::cSbcArrayBP, sCollision::cColArray, 0);
KX_DEFINE_CLASS(sCollision::cSbcArrayBP::cDBVTMaster, KxObject, 0);

namespace {

// The tree group of a filter's group index.
u32 sbcArrayTreeGroupOf(u32 index) { return index < nCollision::cScrCommonFilter::GROUP_COUNT ? index : 0; }

// The set 0, 1 or 2 that the body's mTreeSet code names.
u32 sbcArraySetOfTreeCode(s32 treeSet) {
    if (treeSet == sCollision::Sbc::TREE_MOVING) return sCollision::Sbc::SET_MOVING;
    if (treeSet == sCollision::Sbc::TREE_STOPPED) return sCollision::Sbc::SET_MOVED_STILL;
    return sCollision::Sbc::SET_NEVER_MOVED;
}

// A request's part is one of the body's present parts: a body released
// directly while a part request waited has freed the part it names.
sCollision::Sbc::Parts* sbcArrayPartOf(const sCollision::Sbc& body, void* part) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(part);
    const uintptr_t first = reinterpret_cast<uintptr_t>(body.mpParts);
    const bool owned = body.mpParts != nullptr && at >= first && at < first + body.mPartsNum * sizeof(sCollision::Sbc::Parts);
    return owned ? static_cast<sCollision::Sbc::Parts*>(part) : nullptr;
}

// The mTreeSet code of a body by its matrix: none, moving or stopped.
s32 sbcArrayTreeCodeOf(const sCollision::cSbcMoveMatrix& move) {
    if (!move.isSet()) return sCollision::Sbc::TREE_NO_MATRIX;
    return move.isStill() ? sCollision::Sbc::TREE_STOPPED : sCollision::Sbc::TREE_MOVING;
}

}  // namespace

sCollision::cSbcArrayBP::~cSbcArrayBP() {
    // The bodies leave the trees before the trees go.
    deleteAll(true);
}

void sCollision::cSbcArrayBP::setElement(KxObject* object, u32 index) {
    Sbc* body = static_cast<Sbc*>(object);
    if (body != nullptr) body->mHandle = index;
    if (index >= getLength()) return;
    if (body != nullptr) body->mpArray = this;
    cColArray::setElement(object, index);
}

void sCollision::cSbcArrayBP::setupTrees(const cSystemInitializeParam& param) {
    setAutoDelete(true);
    for (u32 set = 0; set < TREE_SETS; ++set) {
        for (u32 group = 0; group < GROUPS; ++group) mTrees[set][group].reserveNode(param.getBroadphaseNodeReserve(set, group));
    }
}

void sCollision::cSbcArrayBP::clearTrees() {
    for (u32 set : {u32(Sbc::SET_NEVER_MOVED), u32(Sbc::SET_PART_STILL), u32(Sbc::SET_PART_MOVING)}) {
        for (cDynamicBVHCollision& tree : mTrees[set]) tree.clear();
    }
}

sCollision::Sbc* sCollision::cSbcArrayBP::getBody(s32 handle) const {
    if (handle < 0) return nullptr;
    return static_cast<Sbc*>(get(u32(handle)));
}

cDynamicBVHCollision& sCollision::cSbcArrayBP::bodyTree(s32 treeSet, u32 group) {
    return mTrees[sbcArraySetOfTreeCode(treeSet)][sbcArrayTreeGroupOf(group)];
}

cDynamicBVHCollision& sCollision::cSbcArrayBP::partTree(s32 leafKind, u32 group) {
    const u32 set = leafKind == Sbc::LEAF_MOVING ? Sbc::SET_PART_MOVING : Sbc::SET_PART_STILL;
    return mTrees[set][sbcArrayTreeGroupOf(group)];
}

sCollision::Sbc* sCollision::cSbcArrayBP::takeFreeSlot() {
    for (u32 i = 0; i < getLength(); ++i) {
        Sbc* body = static_cast<Sbc*>(get(i));
        if (body != nullptr && body->hasResource()) continue;
        if (body == nullptr) {
            body = Sbc::create();
            if (body == nullptr) return nullptr;
            setElement(body, i);
        }
        return body;
    }
    Sbc* body = Sbc::create();
    if (body == nullptr) return nullptr;
    if (!push(body)) {
        kxDelete(body);
        return nullptr;
    }
    setElement(body, getLength() - 1);
    return body;
}

s32 sCollision::cSbcArrayBP::regist(rCollision* resource, s32 scrType, u32 groupIndex, bool separate,
                                    bool autoPartsMatrix) {
    if (resource == nullptr) return -1;
    if (!separate) {
        for (u32 i = 0; i < getLength(); ++i) {
            Sbc* body = static_cast<Sbc*>(get(i));
            if (body == nullptr || body->mpResource != resource) continue;
            // The shared body counts this registration, so it outlives the
            // first of its owners to unregister.
            ++body->mRegistCount;
            return s32(i);
        }
    }
    Sbc* body = takeFreeSlot();
    if (body == nullptr) return -1;
    const u32 oldGroup = body->mFilter.getScrGroupIndex();
    body->mFilter.mScrType = scrType;
    body->mFilter.setScrGroupIndex(u8(groupIndex < 256 ? groupIndex : 0));
    moveGroup(*body, oldGroup, body->mFilter.getScrGroupIndex());
    ++body->mRegistCount;
    body->mFlgAutoPartsMatrix = autoPartsMatrix ? 1 : 0;
    body->setActive(true);
    body->setResource(resource);
    if (body->mpLeaf == nullptr) insertSbcLeaf(*body, Sbc::TREE_NO_MATRIX, body->getLocalAABB());
    return s32(body->mHandle);
}

void sCollision::cSbcArrayBP::insertSbcLeaf(Sbc& body, s32 treeSet, const KxAABB& box) {
    body.mpLeaf = bodyTree(treeSet, body.getTreeGroup()).insert(box, &body);
    body.mTreeSet = body.mpLeaf != nullptr ? treeSet : Sbc::TREE_NO_MATRIX;
}

void sCollision::cSbcArrayBP::removeSbcLeaf(Sbc& body) {
    if (body.mpLeaf != nullptr) bodyTree(body.mTreeSet, body.getTreeGroup()).remove(body.mpLeaf);
    body.mpLeaf = nullptr;
    body.mTreeSet = Sbc::TREE_NO_MATRIX;
}

bool sCollision::cSbcArrayBP::moveBody(Sbc& body, const KxMatrix44& matrix, bool stop, bool resetParts) {
    const bool active = body.isActive();
    if (active) body.mMoveMatrix.update(&matrix, stop, true);
    if (resetParts) {
        for (u32 i = 0; i < body.mPartsNum; ++i) resetPart(body.mpParts[i]);
    }
    // With every part on a leaf of its own the body has none to refit; an
    // inactive body that never had a matrix stays among the unmoved.
    if (body.mpLeaf == nullptr || !body.hasResource() || !body.mMoveMatrix.isSet()) return active;
    KxAABB box;
    body.getWorldAABB(box);
    const s32 target = body.mMoveMatrix.isStill() ? Sbc::TREE_STOPPED : Sbc::TREE_MOVING;
    if (body.mTreeSet == target) {
        bodyTree(target, body.getTreeGroup()).update(box, body.mpLeaf, 2);
        return active;
    }
    removeSbcLeaf(body);
    insertSbcLeaf(body, target, box);
    return active;
}

bool sCollision::cSbcArrayBP::applySbcMove(const cSbcMoveReserveInfoAll& request) {
    return request.mpSbc != nullptr && moveBody(*request.mpSbc, request.mMatrix, request.mTeleport != 0, true);
}

bool sCollision::cSbcArrayBP::applySbcMoveKeepingParts(const cSbcMoveReserveInfoAll& request) {
    return request.mpSbc != nullptr && moveBody(*request.mpSbc, request.mMatrix, request.mTeleport != 0, false);
}

bool sCollision::cSbcArrayBP::applyPartsMove(const cSbcMoveReserveInfo& request) {
    Sbc* body = request.mpSbc;
    Sbc::Parts* part = body != nullptr ? sbcArrayPartOf(*body, request.mpParts) : nullptr;
    if (part == nullptr || !body->hasResource() || !body->isActive() || part->mFlgActive == 0) return false;
    movePart(*part, request.mMatrix, request.mTeleport != 0);
    return true;
}

void sCollision::cSbcArrayBP::movePart(Sbc::Parts& part, const KxMatrix44& matrix, bool stop) {
    Sbc& body = *part.mpSbc;
    const s32 oldKind = part.mLeafKind;
    part.mMoveMatrix.update(&matrix, stop, true);
    const s32 newKind = part.mMoveMatrix.isStill() ? Sbc::LEAF_STOPPED : Sbc::LEAF_MOVING;
    KxAABB box;
    part.getWorldAABB(box);
    const u32 group = body.getTreeGroup();
    if (part.mpLeaf != nullptr && oldKind == newKind) {
        partTree(newKind, group).update(box, part.mpLeaf, 2);
    } else {
        if (part.mpLeaf != nullptr) partTree(oldKind, group).remove(part.mpLeaf);
        part.mpLeaf = partTree(newKind, group).insert(box, &part);
    }
    // A part whose leaf could not be had keeps no kind, so the body keeps its leaf.
    part.mLeafKind = part.mpLeaf != nullptr ? newKind : Sbc::LEAF_NONE;
    updateOwnLeafParts(body, part.mLeafKind, oldKind);
}

void sCollision::cSbcArrayBP::resetPart(Sbc::Parts& part) {
    if (!part.mMoveMatrix.isSet() || part.mpSbc == nullptr) return;
    Sbc& body = *part.mpSbc;
    if (part.mIndex < body.mPartsNum && (body.isActive() || !body.hasResource()))
        part.mMoveMatrix.update(nullptr, false, false);
    // A part that keeps its matrix keeps its leaf: the tree and the triangles
    // it places stay in step.
    if (part.mMoveMatrix.isSet()) return;
    const s32 oldKind = part.mLeafKind;
    if (part.mpLeaf != nullptr) partTree(oldKind, body.getTreeGroup()).remove(part.mpLeaf);
    part.mpLeaf = nullptr;
    part.mLeafKind = Sbc::LEAF_NONE;
    updateOwnLeafParts(body, Sbc::LEAF_NONE, oldKind);
}

void sCollision::cSbcArrayBP::applyPartsMoveReset(const cSbcMoveResetReserveInfo& request) {
    Sbc::Parts* part = request.mpSbc != nullptr ? sbcArrayPartOf(*request.mpSbc, request.mpParts) : nullptr;
    if (part != nullptr) resetPart(*part);
}

void sCollision::cSbcArrayBP::applySbcMoveReset(const cSbcMoveResetReserveInfoAll& request) {
    Sbc* body = request.mpSbc;
    if (body == nullptr) return;
    for (u32 i = 0; i < body->mPartsNum; ++i) resetPart(body->mpParts[i]);
    if (!body->mMoveMatrix.isSet()) return;
    body->mMoveMatrix.update(nullptr, false, false);
    if (body->mpLeaf == nullptr || body->mTreeSet == Sbc::TREE_NO_MATRIX) return;
    removeSbcLeaf(*body);
    insertSbcLeaf(*body, Sbc::TREE_NO_MATRIX, body->getLocalAABB());
}

void sCollision::cSbcArrayBP::applyRegist(const cSbcRegistReserveInfo& request) {
    const s32 handle = regist(request.mpResource, request.mScrType, request.mScrGroupIndex, true, false);
    if (request.mpHandle != nullptr) *request.mpHandle = handle;
}

void sCollision::cSbcArrayBP::updateOwnLeafParts(Sbc& body, s32 newKind, s32 oldKind) {
    if (newKind == oldKind) return;
    if (oldKind == Sbc::LEAF_NONE && newKind != Sbc::LEAF_NONE) {
        if (++body.mOwnLeafPartsNum >= body.mPartsNum) removeSbcLeaf(body);
        return;
    }
    if (newKind != Sbc::LEAF_NONE || body.mOwnLeafPartsNum == 0) return;
    if (--body.mOwnLeafPartsNum < body.mPartsNum && body.mpLeaf == nullptr && body.hasResource()) {
        // Filed where the body is now, as a move files it.
        KxAABB box;
        body.getWorldAABB(box);
        insertSbcLeaf(body, sbcArrayTreeCodeOf(body.mMoveMatrix), box);
    }
}

void sCollision::cSbcArrayBP::moveGroup(Sbc& body, u32 from, u32 to) {
    const u32 oldTree = sbcArrayTreeGroupOf(from);
    const u32 newTree = sbcArrayTreeGroupOf(to);
    if (oldTree == newTree || !body.hasResource()) return;
    if (body.mpLeaf != nullptr) {
        const KxAABB box = body.mpLeaf->mAABB;
        bodyTree(body.mTreeSet, oldTree).remove(body.mpLeaf);
        body.mpLeaf = bodyTree(body.mTreeSet, newTree).insert(box, &body);
    }
    for (u32 i = 0; i < body.mPartsNum; ++i) {
        Sbc::Parts& part = body.mpParts[i];
        if (!part.hasOwnLeaf() || part.mpLeaf == nullptr) continue;
        const KxAABB box = part.mpLeaf->mAABB;
        partTree(part.mLeafKind, oldTree).remove(part.mpLeaf);
        part.mpLeaf = partTree(part.mLeafKind, newTree).insert(box, &part);
    }
}
