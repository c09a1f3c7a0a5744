#include "world/ai/cAIFSM.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "world/ai/cAISvFSM.h"
#include "world/ai/rAIFSM.h"

KX_DEFINE_CLASS(cAIFSM, cAIObject, 0);
KX_DEFINE_CLASS(cAIFSM::Core, KxObject, 0);
KX_DEFINE_CLASS(cAIFSM::Core::ClusterDriveInfo, cAIObject, 0);
KX_DEFINE_CLASS(cAIFSM::Core::ClusterWork, cAIObject, 0);
KX_DEFINE_CLASS(cAIFSM::Core::ClearTransitionFromAllOnceParam, cAICopiableParameter, 0);

namespace {

// The machine holds its resources through the resource manager's counts;
// without a manager (a machine built in memory) nothing is counted.
void holdResource(rAIFSM*& held, rAIFSM* next) {
    if (held == next) return;
    sResource* resources = sResource::getInstance();
    if (resources != nullptr) {
        resources->addRef(next);
        resources->release(held);
    }
    held = next;
}

}  // namespace

// ---- cAIFSM::Core::ClusterWork ----

void cAIFSM::Core::ClusterWork::buildPropertyList(KxPropertyList& list) {
    using T = ClusterWork;
    list.add(KxProperty::arrayAccessor<&T::getListEntry, &T::setListEntry, &T::getListNum>(
        this, "mTransitionOnceStateList", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mTransitionOnceStateNum", KX_PROP_TYPE_U32, &mCount));
}

bool cAIFSM::Core::ClusterWork::contains(u32 uniqueId) const {
    for (u32 i = 0; i < mCount && i < mList.size(); ++i) {
        if (mList[i] == uniqueId) return true;
    }
    return false;
}

void cAIFSM::Core::ClusterWork::add(u32 uniqueId) {
    if (contains(uniqueId) || mCount >= mList.size()) return;
    mList[mCount++] = uniqueId;
}

void cAIFSM::Core::ClearTransitionFromAllOnceParam::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U32, &mType));
    list.add(KxProperty::field(this, "mStateID", KX_PROP_TYPE_U32, &mStateID));
}

// ---- cAIFSM::Core ----

cAIFSM::Core::~Core() { holdResource(mpResource, nullptr); }

void cAIFSM::Core::buildPropertyList(KxPropertyList& list) {
    using T = Core;
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(resource, this, "mpResource",
                                                                                "resource", 0));
    list.add(KxProperty::accessor<&T::getStatus, &T::setStatus>(this, "mStatus", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mAttribute", KX_PROP_TYPE_U32, &mAttribute));
    list.add(KxProperty::fieldArray(this, "mIFree", KX_PROP_TYPE_S32, mIFree, 8));
    list.add(KxProperty::fieldArray(this, "mFFree", KX_PROP_TYPE_F32, mFFree, 8));
    list.add(KxProperty::arrayAccessor<&T::getClusterWorkObject, nullptr, &T::getClusterWorkNum>(
        this, "mClusterWorkList", KX_PROP_TYPE_CLASSREF, KX_PROP_READONLY | KX_PROP_TRANSIENT));
}

cResource* cAIFSM::Core::getResourceValue() const { return mpResource; }

void cAIFSM::Core::setResourceValue(cResource* resource) {
    if (mpMachine == nullptr || (resource != nullptr && !resource->isKindOf(&rAIFSM::DTI))) return;
    mpMachine->setCoreResource(static_cast<rAIFSM*>(resource), mIndex);
}

void cAIFSM::Core::setResource(rAIFSM* resource) {
    if (resource != nullptr) {
        std::vector<cAIFSMCluster*> clusters;
        const u32 levels = resource->countClusterLevels(&clusters);
        if (levels != mLevels.size()) {
            mLevels.assign(levels, ClusterDriveInfo());
            for (u32 i = 0; i < levels; ++i) mLevels[i].mLevelIndex = i;
        }
        mLevelNum = 0;
        mConditionTree.setResource(nullptr);
        if ((resource->mFSMAttribute & rAIFSM::FSM_ATTRIBUTE_ONCE_LISTS) != 0) {
            buildClusterWork(clusters);
        } else {
            mClusterWork.clear();
        }
    }
    if (mpMachine != nullptr) mpConditions->setOwner(mpMachine->getOwner());
}

// One fresh once-list per cluster, as long as its once-only nodes.
void cAIFSM::Core::buildClusterWork(const std::vector<cAIFSMCluster*>& clusters) {
    mClusterWork.assign(clusters.size(), ClusterWork());
    for (u32 i = 0; i < clusters.size(); ++i) {
        ClusterWork& work = mClusterWork[i];
        work.mpCluster = clusters[i];
        u32 capacity = 0;
        for (const cAIFSMNode* node : clusters[i]->mNodes) {
            if (node != nullptr && (node->mSetting & cAIFSMNode::SETTING_ONCE) != 0) ++capacity;
        }
        work.mList.assign(capacity, 0);
    }
}

// The once-list kept for clusters of that owner node.
cAIFSM::Core::ClusterWork* cAIFSM::Core::findClusterWork(const cAIFSMCluster* cluster) {
    for (ClusterWork& work : mClusterWork) {
        if (work.mpCluster != nullptr && work.mpCluster->mOwnerNodeUniqueId == cluster->mOwnerNodeUniqueId) {
            return &work;
        }
    }
    return nullptr;
}

bool cAIFSM::Core::pushCluster(cAIFSMCluster* cluster) {
    if (cluster == nullptr || mLevelNum >= mLevels.size()) return false;
    ClusterDriveInfo& level = mLevels[mLevelNum];
    level.mpCluster = cluster;
    level.mpOnceWork = findClusterWork(cluster);
    level.mpCurrentNode = cluster->findNode(cluster->mInitialStateId);
    level.mpNextNode = nullptr;
    level.mPending = 0;
    level.mFromAll = 0;
    level.mEntered = 0;
    level.mForceEntry = 1;
    level.mProcessIndex = 0;
    ++mLevelNum;
    if (level.mpCurrentNode != nullptr && level.mpCurrentNode->mpSubCluster != nullptr) {
        pushCluster(level.mpCurrentNode->mpSubCluster);
    }
    return true;
}

u32 cAIFSM::Core::setStatus(u32 status) {
    const u32 previous = mStatus;
    mStatus = status;
    if (status != previous) {
        for (u32 i = 0; i < mLevelNum; ++i) {
            if (mLevels[i].mpCurrentNode != nullptr) callProcesses(i, cAIFSMNodeProcess::STATUS_CHANGE);
        }
    }
    return previous;
}

cAIFSMNode* cAIFSM::Core::getCurrentState() const {
    return mLevelNum != 0 ? mLevels[mLevelNum - 1].mpCurrentNode : nullptr;
}

bool cAIFSM::Core::isConditionTrue(u32 id) { return mpConditions->evaluate(id) && mpConditions->isTrue(); }

bool cAIFSM::Core::checkTransition(ClusterDriveInfo& level) {
    level.mFromAll = 0;
    cAIFSMNode* target = nullptr;
    if ((mAttribute & ATTRIBUTE_FROM_ALL) != 0 && level.mpCluster != nullptr) {
        for (cAIFSMNode* node : level.mpCluster->mNodes) {
            if (node == nullptr || node == level.mpCurrentNode || !node->mExistConditionTrainsitionFromAll) continue;
            if ((node->mSetting & cAIFSMNode::SETTING_ONCE) != 0 && level.mpOnceWork != nullptr &&
                level.mpOnceWork->contains(node->mUniqueId)) {
                continue;
            }
            if (isConditionTrue(node->mConditionTrainsitionFromAllId)) {
                target = node;
                level.mFromAll = 1;
                break;
            }
        }
    }
    if (target == nullptr && (mAttribute & ATTRIBUTE_LINKS) != 0 && level.mpCluster != nullptr &&
        level.mpCurrentNode != nullptr) {
        for (const cAIFSMLink* link : level.mpCurrentNode->mLinks) {
            if (link == nullptr || !link->mExistCondition) continue;
            if (isConditionTrue(link->mConditionId)) {
                target = level.mpCluster->findNode(link->mDestinationNodeId);
                break;
            }
        }
    }
    level.mpNextNode = target;
    level.mPending = target != nullptr ? 1 : 0;
    return level.mPending != 0;
}

void cAIFSM::Core::callProcesses(u32 levelIndex, cAIFSMNodeProcess::Kind kind) {
    ClusterDriveInfo& level = mLevels[levelIndex];
    cAIFSMNode* node = level.mpCurrentNode;
    if (node == nullptr) return;
    KxObject* owner = mpMachine != nullptr ? mpMachine->getOwner() : nullptr;
    mpCurrentLevel = &level;
    u32 index = 0;
    for (cAIFSMNodeProcess* nodeProcess : node->mProcesses) {
        cAIUserProcess* process = nodeProcess != nullptr ? nodeProcess->getProcess(kind) : nullptr;
        if (process != nullptr) {
            level.mProcessIndex = index;
            process->invoke(owner, nodeProcess->mpParameter, this, 1);
        }
        ++index;
    }
    mpCurrentLevel = nullptr;
}

void cAIFSM::Core::callExitProcesses(u32 fromLevel) {
    for (u32 i = fromLevel; i < mLevelNum; ++i) {
        if (mLevels[i].mEntered != 0) callProcesses(i, cAIFSMNodeProcess::EXIT);
    }
}

bool cAIFSM::Core::enter(u32 levelIndex) {
    ClusterDriveInfo& level = mLevels[levelIndex];
    bool fresh = level.mForceEntry != 0;
    if (level.mpNextNode != nullptr) {
        callExitProcesses(levelIndex);
        if (level.mpNextNode != level.mpCurrentNode) {
            level.mpCurrentNode = level.mpNextNode;
            mLevelNum = levelIndex + 1;
            if (level.mpCurrentNode->mpSubCluster != nullptr) pushCluster(level.mpCurrentNode->mpSubCluster);
            fresh = true;
        }
        level.mpNextNode = nullptr;
    }
    level.mEntered = 1;
    callProcesses(levelIndex, cAIFSMNodeProcess::UPDATE);
    cAIFSMNode* node = level.mpCurrentNode;
    if (level.mFromAll != 0 && node != nullptr && (node->mSetting & cAIFSMNode::SETTING_ONCE) != 0 &&
        level.mpOnceWork != nullptr) {
        level.mpOnceWork->add(node->mUniqueId);
    }
    level.mForceEntry = 0;
    return fresh;
}

bool cAIFSM::Core::stepLevel(u32 levelIndex) {
    ClusterDriveInfo& level = mLevels[levelIndex];
    bool found = false;
    if ((level.mpCurrentNode->mSetting & cAIFSMNode::SETTING_CHECK_AFTER) == 0) found = checkTransition(level);
    bool fresh = false;
    if (level.mPending != 0 || level.mForceEntry != 0) fresh = enter(levelIndex);
    level.mPending = 0;
    callProcesses(levelIndex, cAIFSMNodeProcess::STATE);
    if (level.mpCurrentNode != nullptr && (level.mpCurrentNode->mSetting & cAIFSMNode::SETTING_CHECK_AFTER) != 0) {
        found = checkTransition(level) || found;
    }
    // A repeating state steps its level again only after entering a new
    // state, so that a state repeating onto itself ends the pass.
    const u32 setting = level.mpCurrentNode != nullptr ? level.mpCurrentNode->mSetting : 0;
    return ((setting & cAIFSMNode::SETTING_REPEAT) != 0 && fresh) ||
           ((setting & cAIFSMNode::SETTING_REPEAT_ON_MOVE) != 0 && found);
}

void cAIFSM::Core::step() {
    for (u32 j = 0; j < mLevelNum; ++j) {
        for (u32 repeat = 0; repeat <= MAX_REPEATS && j < mLevelNum; ++repeat) {
            if (mLevels[j].mpCurrentNode == nullptr || !stepLevel(j)) break;
        }
    }
}

// ---- cAIFSM ----

cAIFSM::cAIFSM() {
    mCore.mpMachine = this;
    if (cAISvFSM* service = cAISvFSM::find()) service->addFSM(this);
}

cAIFSM::~cAIFSM() {
    if (cAISvFSM* service = cAISvFSM::find()) service->removeFSM(this);
}

void cAIFSM::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mStatus", KX_PROP_TYPE_U32, &mStatus));
    list.add(KxProperty::arrayAccessor<&cAIFSM::getCoreObject, nullptr, &cAIFSM::getCoreNum>(
        this, "mCoreList", KX_PROP_TYPE_CLASSREF, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::fieldArray(this, "mIFree", KX_PROP_TYPE_S32, mIFree, 8));
    list.add(KxProperty::fieldArray(this, "mFFree", KX_PROP_TYPE_F32, mFFree, 8));
}

bool cAIFSM::setup(KxObject* owner, const char* path, u32 coreIndex, u32 status) {
    mpOwner = owner;
    sResource* resources = sResource::getInstance();
    if (resources == nullptr || coreIndex >= CORE_NUM || path == nullptr) return false;
    cResource* found = resources->getResource(&rAIFSM::DTI, path, sResource::OPTION_SYNC);
    if (found == nullptr) return false;
    const bool usable = found->isKindOf(&rAIFSM::DTI) && found->isLoaded();
    if (usable) setCoreResource(static_cast<rAIFSM*>(found), coreIndex);
    resources->release(found);
    if (!usable) return false;
    restartCore(coreIndex);
    mCore.setStatus(status);
    return true;
}

bool cAIFSM::setCoreResource(rAIFSM* resource, u32 coreIndex) {
    if (coreIndex >= CORE_NUM) return false;
    holdResource(mCore.mpResource, resource);
    mCore.setResource(resource);
    return true;
}

bool cAIFSM::restartCore(u32 index) {
    mStatus = 0;
    Core* core = getCore(index);
    if (core == nullptr) return false;
    core->clearLevels();
    return core->mpResource != nullptr && core->pushCluster(core->mpResource->getRootCluster());
}

void cAIFSM::restart() {
    for (u32 i = 0; i < CORE_NUM; ++i) restartCore(i);
}

u32 cAIFSM::update() {
    for (u32 i = 0; i < CORE_NUM; ++i) {
        mpCurrentCore = getCore(i);
        onCoreStepBegin(mpCurrentCore);
        if (mpCurrentCore->getStatus() != 1) mpCurrentCore->step();
        onCoreStepEnd(mpCurrentCore);
    }
    mpCurrentCore = nullptr;
    return CORE_NUM;
}

cAIFSMNode* cAIFSM::getCurrentState(u32 coreIndex) const {
    return coreIndex < CORE_NUM ? mCore.getCurrentState() : nullptr;
}
