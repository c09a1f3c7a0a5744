#include <atomic>

#include "physics/collision/sCollisionCollider.h"

#include <cstdint>

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxGeomAABB.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionNode.h"

KX_DEFINE_CLASS(sCollision::ActiveNodeInfo, KxObject, 0);
KX_DEFINE_CLASS(sCollision::ColliderActiveNodeInfo, sCollision::ActiveNodeInfo, 0);
KX_DEFINE_CLASS(sCollision::ColliderPassiveNodeInfo, KxObject, 0);
KX_DEFINE_CLASS(sCollision::NodeList, KxObject, 0);
KX_DEFINE_CLASS(sCollision::Collider, KxObject, 0);
KX_DEFINE_CLASS(sCollision::Collider::cNodeListArray, KxArray, 0);

using nCollision::cCollisionNodeGroup;
using nCollision::cCollisionNodeObject;

namespace {

// What checkCollision hands back to the collider's wrappers.
struct PairContext {
    sCollision::ActiveNodeInfo* mpInfo;
};

void contactCallback(void* context, cCollisionNodeObject* a, cCollisionNodeObject* b, u32 i, u32 j,
                     KxContact* contact, void*) {
    sCollision::ActiveNodeInfo& info = *static_cast<PairContext*>(context)->mpInfo;
    if (contact != nullptr) contact->separation = -contact->separation;
    info.notify(0, b, contact, i, j);
    if (b->isKindOf(&sCollision::Node::DTI)) static_cast<sCollision::Node*>(b)->callContactCallback(1, a, j, i, contact);
}

bool pairFilter(void* context, cCollisionNodeObject* a, cCollisionNodeObject* b, void*) {
    const sCollision::ActiveNodeInfo& info = *static_cast<PairContext*>(context)->mpInfo;
    return info.mpPairFilter(info.mpUserData, a, b, info.mUserValue);
}

bool geometryFilter(void* context, cCollisionNodeObject* a, cCollisionNodeObject* b, u32 i, u32 j, void*) {
    const sCollision::ActiveNodeInfo& info = *static_cast<PairContext*>(context)->mpInfo;
    return info.mpGeometryFilter(info.mpUserData, a, b, i, j, info.mUserValue);
}

cCollisionNodeObject* nodeAt(const KxArray& array, u32 index) { return static_cast<cCollisionNodeObject*>(array.get(index)); }

sCollision::ActiveNodeInfo* infoAt(const KxArray& array, u32 index) {
    return static_cast<sCollision::ActiveNodeInfo*>(array.get(index));
}

// The query box of an active node; sweeps reach along the node's motion.
KxAABB queryBoxOf(const sCollision::ActiveNodeInfo& info) {
    const KxAABB& box = info.mpNode->getBoundingAABB();
    if (info.mMode != 3 && info.mMode != 4) return box;
    const KxVector3 move = kxClearW(info.mpNode->mMoveVector);
    return cDynamicBVHCollision::unite(box, {box.minpos + move, box.maxpos + move});
}

}  // namespace

void sCollision::ActiveNodeInfo::notify(u32 event, cCollisionNodeObject* other, KxContact* contact, u32 first,
                                        u32 second) {
    if (mpUserData != nullptr && mpCallback != nullptr) {
        mpCallback(mpUserData, event, mpNode, other, contact, mUserValue, 0, first, second, false);
    }
}

sCollision::NodeList::NodeList() {
    for (KxArray& pool : mFreeActive) pool.setAutoDelete(true);
    mCells.setAutoDelete(true);
    mFreeCells.setAutoDelete(true);
    mStayActive.setAutoDelete(true);
    mStayPassive.setAutoDelete(true);
}

sCollision::NodeList::~NodeList() {
    // The infos of the active arrays belong to the list, not to the arrays.
    for (KxArray& active : mActive) active.deleteAll(true);
}

void sCollision::NodeList::reserve(u32 passiveCapacity, u32 activeCapacity) {
    for (u32 slot = 0; slot < SLOTS; ++slot) {
        if (mPassive[slot].getCapacity() < passiveCapacity) mPassive[slot].reserve(passiveCapacity);
        if (mActive[slot].getCapacity() < activeCapacity) mActive[slot].reserve(activeCapacity);
    }
}

void sCollision::NodeList::beginFrame() {
    for (u32 slot = 0; slot < SLOTS; ++slot) {
        mPassive[slot].resize(0);
        // Into the pool; an info that finds no room there is dropped.
        for (u32 i = 0; i < mActive[slot].getLength(); ++i) {
            if (!mFreeActive[slot].push(mActive[slot].get(i))) delete mActive[slot].get(i);
        }
        mActive[slot].resize(0);
    }
}

void sCollision::NodeList::filePassive(cCollisionNodeObject* node, u32 slot) {
    if (mPassive[slot].push(node)) node->clearSetup();
}

sCollision::ActiveNodeInfo* sCollision::NodeList::takeActive(u32 slot) {
    KxArray& pool = mFreeActive[slot];
    ActiveNodeInfo* info = nullptr;
    if (pool.getLength() != 0) {
        info = infoAt(pool, pool.getLength() - 1);
        pool.setAutoDelete(false);
        pool.resize(pool.getLength() - 1);
        pool.setAutoDelete(true);
    } else {
        info = kxNew<ActiveNodeInfo>();
    }
    if (info == nullptr) return nullptr;
    if (!mActive[slot].push(info)) {
        if (!pool.push(info)) delete info;
        return nullptr;
    }
    return info;
}

void sCollision::NodeList::updatePassiveSlot(u32 slot) {
    for (u32 i = 0; i < mPassive[slot].getLength(); ++i) {
        cCollisionNodeObject* node = nodeAt(mPassive[slot], i);
        if (!node->claimPreparation(mPassiveStamp)) continue;
        node->setup();
        node->calcBoundingAABB();
    }
}

void sCollision::NodeList::updateActiveSlot(u32 slot) {
    for (u32 i = 0; i < mActive[slot].getLength(); ++i) {
        cCollisionNodeObject* node = infoAt(mActive[slot], i)->mpNode;
        if (!node->claimPreparation(mActiveStamp)) continue;
        const bool fresh = node->checkSetup(false);  // true while not yet set up
        node->setup();
        if (fresh) node->calcBoundingAABB();
    }
}

void sCollision::NodeList::countNodes() {
    mPassiveNum = 0;
    mActiveNum = 0;
    for (u32 slot = 0; slot < SLOTS; ++slot) {
        mPassiveNum += mPassive[slot].getLength();
        mActiveNum += mActive[slot].getLength();
    }
}

cCollisionNodeGroup* sCollision::NodeList::getFreeCell() {
    cCollisionNodeGroup* cell = nullptr;
    if (mFreeCells.getLength() != 0) {
        cell = static_cast<cCollisionNodeGroup*>(mFreeCells.get(mFreeCells.getLength() - 1));
        mFreeCells.setAutoDelete(false);
        mFreeCells.resize(mFreeCells.getLength() - 1);
        mFreeCells.setAutoDelete(true);
        cell->clear();
    } else {
        cell = kxNew<cCollisionNodeGroup>();
    }
    if (cell != nullptr && !mCells.push(cell)) {
        delete cell;
        cell = nullptr;
    }
    return cell;
}

void sCollision::NodeList::buildPassiveCells() {
    for (u32 i = 0; i < mCells.getLength(); ++i) {
        if (!mFreeCells.push(mCells.get(i))) delete mCells.get(i);
    }
    mCells.setAutoDelete(false);
    mCells.resize(0);
    mCells.setAutoDelete(true);
    mPassiveTree.freeAllNode();
    cCollisionNodeGroup* cell = nullptr;
    for (u32 slot = 0; slot < SLOTS; ++slot) {
        for (u32 i = 0; i < mPassive[slot].getLength(); ++i) {
            cCollisionNodeObject* node = nodeAt(mPassive[slot], i);
            if (cell != nullptr && cell->addNode(node)) continue;
            cell = getFreeCell();
            if (cell == nullptr || !cell->addNode(node)) return;  // no memory: the rest goes unpaired
        }
    }
    if (!mUseTree && !mBuildTree) return;
    for (u32 i = 0; i < mCells.getLength(); ++i) {
        cCollisionNodeGroup* each = static_cast<cCollisionNodeGroup*>(mCells.get(i));
        KxAABB area;
        each->setTreeLeaf(mPassiveTree.insert(each->getAreaAABB(area), each));
    }
}

bool sCollision::NodeList::collidePair(ActiveNodeInfo& info, cCollisionNodeObject* other) {
    if (other == nullptr || other == info.mpNode || other->getGeometryNum() == 0 || !other->isActive()) return false;
    PairContext context{&info};
    const bool withUser = info.mpUserData != nullptr;
    nCollision::cCollisionCheckResult result;
    info.mpNode->checkCollision(result, other, u32(info.mMode), &context, contactCallback,
                                withUser && info.mpPairFilter != nullptr ? pairFilter : nullptr,
                                withUser && info.mpGeometryFilter != nullptr ? geometryFilter : nullptr, nullptr);
    return result.mHitNum != 0;
}

void sCollision::NodeList::collideCell(ActiveNodeInfo& info, cCollisionNodeGroup& cell, bool sendTouch,
                                       bool& touched) {
    for (u32 k = 0; k < cell.getGroupNodeNum(); ++k) {
        cCollisionNodeObject* other = static_cast<cCollisionNodeObject*>(cell.getGroupNode(k));
        if (!collidePair(info, other)) continue;
        touched = true;
        if (sendTouch) info.notify(4, other, nullptr, 0, 0);
    }
}

namespace {

struct TreeWalk {
    sCollision::ActiveNodeInfo* mpInfo;
    bool mTouched;
};

}  // namespace

s32 sCollision::NodeList::cellLeafCallback(void* list, const KxGeometry*, void* cell, void* walk) {
    TreeWalk& state = *static_cast<TreeWalk*>(walk);
    static_cast<NodeList*>(list)->collideCell(*state.mpInfo, *static_cast<cCollisionNodeGroup*>(cell), false,
                                               state.mTouched);
    return 0;
}

void sCollision::NodeList::collideActive(ActiveNodeInfo& info) {
    if (info.mpNode == nullptr || info.mpNode->getGeometryNum() == 0) return;
    const KxAABB query = queryBoxOf(info);
    bool touched = false;
    if (!mUseTree) {
        for (u32 i = 0; i < mCells.getLength(); ++i) {
            cCollisionNodeGroup& cell = *static_cast<cCollisionNodeGroup*>(mCells.get(i));
            KxAABB area;
            if (cDynamicBVHCollision::overlaps(cell.getAreaAABB(area), query)) collideCell(info, cell, true, touched);
        }
    } else {
        KxGeomAABB box;
        box.mAABB = query;
        TreeWalk walk{&info, false};
        mPassiveTree.traverse(&box, this, cellLeafCallback, &walk, false, s32(jobThreadSlotOf()));
        touched = walk.mTouched;
    }
    if (touched) info.notify(2, nullptr, nullptr, 0, 0);
}

namespace {

void detectJob(void* list, u64 info) {
    static_cast<sCollision::NodeList*>(list)->collideActive(*reinterpret_cast<sCollision::ActiveNodeInfo*>(info));
}

}  // namespace

void sCollision::NodeList::detect(bool parallel) {
    sMain* main = parallel ? sMain::getInstance() : nullptr;
    for (u32 slot = 0; slot < SLOTS; ++slot) {
        for (u32 i = 0; i < mActive[slot].getLength(); ++i) {
            ActiveNodeInfo* info = infoAt(mActive[slot], i);
            if (main != nullptr) {
                main->addParallelJob(detectJob, this, u64(reinterpret_cast<uintptr_t>(info)));
            } else {
                collideActive(*info);
            }
        }
    }
    if (main != nullptr) main->runParallelJobs(3);
}

void sCollision::NodeList::notifyEnd() {
    for (u32 slot = 0; slot < SLOTS; ++slot) {
        for (u32 i = 0; i < mActive[slot].getLength(); ++i) infoAt(mActive[slot], i)->notify(3, nullptr, nullptr, 0, 0);
    }
    for (u32 i = 0; i < mStayActive.getLength(); ++i) infoAt(mStayActive, i)->notify(3, nullptr, nullptr, 0, 0);
}

void sCollision::NodeList::releasePools() {
    for (KxArray& pool : mFreeActive) pool.deleteAll(true);
    mCells.deleteAll(true);
    mFreeCells.deleteAll(true);
    mPassiveTree.freeAllNode();
    mPassiveTree.deleteNoUseNode();
    mStayTree.deleteNoUseNode();
}

// ---------------------------------------------------------------------------

sCollision::Collider::Collider() { mNodeListArrays.setAutoDelete(true); }

sCollision::Collider::~Collider() = default;

void sCollision::Collider::init(u32 groupCount) {
    mNodeListArrays.deleteAll(true);
    for (u32 g = 0; g < groupCount; ++g) {
        cNodeListArray* lists = kxNew<cNodeListArray>();
        if (lists != nullptr && !mNodeListArrays.push(lists)) delete lists;
    }
    resizeNodeLists(mNodeListNum);
    const sMain* main = sMain::getInstance();
    const bool parallel = main != nullptr && main->getCurrentJobThreadNum() > 1;
    setParallel(parallel, parallel);
}

void sCollision::Collider::resizeNodeLists(u32 count) {
    mNodeListNum = count;
    for (u32 g = 0; g < mNodeListArrays.getLength(); ++g) {
        cNodeListArray& lists = *static_cast<cNodeListArray*>(mNodeListArrays.get(g));
        if (lists.getLength() > count) lists.resize(count);
        while (lists.getLength() < count) {
            NodeList* list = kxNew<NodeList>();
            if (list == nullptr) break;
            list->mIndex = lists.getLength();
            list->reserve(mPassiveCapacity, mActiveCapacity);
            if (!lists.push(list)) {
                delete list;
                break;
            }
        }
    }
}

sCollision::NodeList* sCollision::Collider::getNodeList(u32 group, u32 pass) const {
    const cNodeListArray* lists = static_cast<const cNodeListArray*>(mNodeListArrays.get(group));
    return lists != nullptr ? lists->getList(pass) : nullptr;
}

template <class Fn>
void sCollision::Collider::forGroups(u32 groupMask, u32 pass, Fn fn) const {
    for (u32 g = 0; g < getGroupNum(); ++g) {
        if ((groupMask & (1u << (g % 32))) == 0) continue;
        if (NodeList* list = getNodeList(g, pass)) fn(*list);
    }
}

template <class Fn>
void sCollision::Collider::forAllLists(u32 groupMask, Fn fn) const {
    for (u32 g = 0; g < getGroupNum(); ++g) {
        if ((groupMask & (1u << (g % 32))) == 0) continue;
        const cNodeListArray& lists = *static_cast<const cNodeListArray*>(mNodeListArrays.get(g));
        for (u32 k = 0; k < lists.getLength(); ++k) fn(*lists.getList(k));
    }
}

sCollision::NodeList* sCollision::Collider::listForFiling(u32 group) {
    NodeList* list = getNodeList(group, mPass);
    if (list == nullptr) {
        resizeNodeLists(mNodeListNum);
        list = getNodeList(group, mPass);
    }
    return list;
}

void sCollision::Collider::registPassiveNode(cCollisionNodeObject* node, u32 groupMask) {
    if (mLocked || node == nullptr) return;
    const u32 slot = jobThreadSlotOf();
    for (u32 g = 0; g < getGroupNum(); ++g) {
        if ((groupMask & (1u << (g % 32))) == 0) continue;
        if (NodeList* list = listForFiling(g)) list->filePassive(node, slot);
    }
}

void sCollision::Collider::registActiveNode(cCollisionNodeObject* node, u32 groupMask, void* userData,
                                            ActiveNodeInfo::Callback callback, s32 userValue, s32 mode) {
    registActiveNode(node, groupMask, userData, callback, nullptr, nullptr, userValue, mode);
}

void sCollision::Collider::registActiveNode(cCollisionNodeObject* node, u32 groupMask, void* userData,
                                            ActiveNodeInfo::Callback callback, ActiveNodeInfo::PairFilter pairFilter,
                                            ActiveNodeInfo::GeometryFilter geometryFilter, s32 userValue, s32 mode) {
    if (mLocked || node == nullptr) return;
    const u32 slot = jobThreadSlotOf();
    for (u32 g = 0; g < getGroupNum(); ++g) {
        if ((groupMask & (1u << (g % 32))) == 0) continue;
        NodeList* list = listForFiling(g);
        ActiveNodeInfo* info = list != nullptr ? list->takeActive(slot) : nullptr;
        if (info == nullptr) continue;
        info->mpNode = node;
        info->mpUserData = userData;
        info->mpCallback = callback;
        info->mpPairFilter = pairFilter;
        info->mpGeometryFilter = geometryFilter;
        info->mUserValue = userValue;
        info->mMode = mode;
        node->clearSetup();
    }
}

void sCollision::Collider::collideNode(cCollisionNodeObject* node, u32 groupMask, u32 pass, void* userData,
                                       ActiveNodeInfo::Callback callback, s32 userValue, s32 mode) {
    if (mLocked || node == nullptr || pass >= mPass) return;
    forGroups(groupMask, pass, [&](NodeList& list) {
        node->clearSetup();
        node->setup();
        node->calcBoundingAABB();
        ActiveNodeInfo info;
        info.mpNode = node;
        info.mpUserData = userData;
        info.mpCallback = callback;
        info.mUserValue = userValue;
        info.mMode = mode;
        list.collideActive(info);
    });
}

void sCollision::Collider::beginFrame() {
    if (mPass > mNodeListNum) mNodeListNum = mPass;
    mPass = 0;
    forAllLists(0xFFFFFFFF, [](NodeList& list) { list.beginFrame(); });
}

namespace {

void passiveSlotJob(void* list, u32 slot, u32) { static_cast<sCollision::NodeList*>(list)->updatePassiveSlot(slot); }
void activeSlotJob(void* list, u32 slot, u32) { static_cast<sCollision::NodeList*>(list)->updateActiveSlot(slot); }

}  // namespace

u32 sCollision::Collider::nextPrepareStamp() {
    // One count for every collider: a node filed in two colliders never
    // sees the other's stamp as its own. 0 is a node's "never".
    static std::atomic<u32> stamps{0};
    u32 stamp = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    if (stamp == 0) stamp = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    return stamp;
}

void sCollision::Collider::prepare() {
    sMain* main = mParallelPrepare ? sMain::getInstance() : nullptr;
    auto enabled = [this](u32 g) -> NodeList* {
        NodeList* list = getNodeList(g, mPass);
        return list != nullptr && list->mEnable ? list : nullptr;
    };
    // A node in several groups' lists is prepared once a batch.
    const u32 passiveStamp = nextPrepareStamp();
    const u32 activeStamp = nextPrepareStamp();
    for (u32 g = 0; g < getGroupNum(); ++g) {
        if (NodeList* list = enabled(g)) {
            list->mPassiveStamp = passiveStamp;
            list->mActiveStamp = activeStamp;
        }
    }
    if (main == nullptr) {
        for (u32 g = 0; g < getGroupNum(); ++g) {
            NodeList* list = enabled(g);
            if (list == nullptr) continue;
            for (u32 slot = 0; slot < NodeList::SLOTS; ++slot) list->updatePassiveSlot(slot);
            list->countNodes();
            list->buildPassiveCells();
            for (u32 slot = 0; slot < NodeList::SLOTS; ++slot) list->updateActiveSlot(slot);
        }
        return;
    }
    // Two batches, each node claimed by one worker: the passive nodes' set-up
    // and boxes, then the active ones', then the clusters, which read the
    // boxes, on this thread.
    for (auto job : {passiveSlotJob, activeSlotJob}) {
        for (u32 g = 0; g < getGroupNum(); ++g) {
            if (NodeList* list = enabled(g)) {
                for (u32 slot = 0; slot < NodeList::SLOTS; ++slot) main->addParallelJob(job, list, slot);
            }
        }
        main->runParallelJobs(2);
    }
    for (u32 g = 0; g < getGroupNum(); ++g) {
        if (NodeList* list = enabled(g)) {
            list->countNodes();
            list->buildPassiveCells();
        }
    }
}

void sCollision::Collider::update() {
    prepare();
    for (u32 g = 0; g < getGroupNum(); ++g) {
        NodeList* list = getNodeList(g, mPass);
        if (list != nullptr && list->mEnable) list->detect(mParallelDetect);
    }
    for (u32 g = 0; g < getGroupNum(); ++g) {
        NodeList* list = getNodeList(g, mPass);
        if (list != nullptr && list->mEnable && list->getActiveNum() != 0) list->notifyEnd();
    }
    ++mPass;
}

void sCollision::Collider::reserve(u32 groupMask, u32 passiveCapacity, u32 activeCapacity) {
    forAllLists(groupMask, [&](NodeList& list) { list.reserve(passiveCapacity, activeCapacity); });
}

void sCollision::Collider::releasePools() {
    forAllLists(0xFFFFFFFF, [](NodeList& list) { list.releasePools(); });
}

void sCollision::Collider::unlock() {
    forAllLists(0xFFFFFFFF, [](NodeList& list) { list.unlock(); });
    mLocked = false;
}
