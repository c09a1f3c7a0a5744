#include "world/ai/cAIFSMData.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "world/ai/cAIEnum.h"
#include "world/ai/cAISvUserProcess.h"

KX_DEFINE_CLASS(cAIFSMLink, cAIResource, 0);
KX_DEFINE_CLASS(cAIFSMNodeProcess, cAIUserProcessReference, 0);
KX_DEFINE_CLASS(cAIFSMCluster, cAIResource, 0);
KX_DEFINE_CLASS(cAIFSMNode, cAIResource, 0);

// ---- cAIFSMLink ----

void cAIFSMLink::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mDestinationNodeId", KX_PROP_TYPE_U32, &mDestinationNodeId));
    list.add(KxProperty::field(this, "mExistCondition", KX_PROP_TYPE_BOOL, &mExistCondition));
    list.add(KxProperty::field(this, "mConditionId", KX_PROP_TYPE_U32, &mConditionId));
}

void cAIFSMLink::copyFrom(const cAIFSMLink& link) {
    mDestinationNodeId = link.mDestinationNodeId;
    mExistCondition = link.mExistCondition;
    mConditionId = link.mConditionId;
}

// ---- cAIFSMNodeProcess ----

const char* const cAIFSMNodeProcess::kKindNames[KIND_NUM] = {"update", "state",  "exit",
                                                              "statuschange", "export", "import"};

cAIFSMNodeProcess::cAIFSMNodeProcess() { mCategoryName = "cAIFSMProcessContainer"; }

cAIFSMNodeProcess::~cAIFSMNodeProcess() {
    if (!isAIFileReading()) kxDelete(mpParameter);
}

void cAIFSMNodeProcess::buildPropertyList(KxPropertyList& list) {
    cAIUserProcessReference::buildPropertyList(list);
    list.add(KxProperty::accessor<&cAIFSMNodeProcess::getParameter, &cAIFSMNodeProcess::setParameter>(
        this, "mpParameter", KX_PROP_TYPE_CLASSREF));
}

void cAIFSMNodeProcess::setParameter(KxObject* object) {
    auto* parameter = object != nullptr && object->isKindOf(&cAICopiableParameter::DTI)
                          ? static_cast<cAICopiableParameter*>(object)
                          : nullptr;
    if (!isAIFileReading() && parameter != mpParameter) kxDelete(mpParameter);
    mpParameter = parameter;
}

bool cAIFSMNodeProcess::copyFrom(const cAIFSMNodeProcess& nodeProcess) {
    mContainerName = nodeProcess.mContainerName;
    const cAICopiableParameter* source = nodeProcess.mpParameter;
    if (source == nullptr) return true;
    KxObject* made = source->getDTI()->newInstance();
    if (made == nullptr) return false;
    auto* parameter = static_cast<cAICopiableParameter*>(made);
    parameter->copy(*source);
    setParameter(parameter);
    return true;
}

void cAIFSMNodeProcess::bind() {
    const cAISvUserProcess* service = cAISvUserProcess::find();
    mBoundGeneration = service != nullptr ? service->getGeneration() : 0;
    const cAIUserProcessContainer* container = service != nullptr ? findContainer() : nullptr;
    for (u32 kind = 0; kind < KIND_NUM; ++kind) {
        mpBound[kind] = container != nullptr ? container->findProcess(kKindNames[kind]) : nullptr;
    }
}

cAIUserProcess* cAIFSMNodeProcess::getProcess(Kind kind) {
    const cAISvUserProcess* service = cAISvUserProcess::find();
    if (service == nullptr) return nullptr;
    if (service->getGeneration() != mBoundGeneration) bind();
    return kind < KIND_NUM ? mpBound[kind] : nullptr;
}

// ---- cAIFSMCluster ----

cAIFSMCluster::~cAIFSMCluster() = default;

void cAIFSMCluster::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_U32, &mId));
    list.add(KxProperty::field(this, "mOwnerNodeUniqueId", KX_PROP_TYPE_U32, &mOwnerNodeUniqueId));
    list.add(KxProperty::field(this, "mInitialStateId", KX_PROP_TYPE_U32, &mInitialStateId));
    list.add(KxProperty::arrayAccessor<&cAIFSMCluster::getNode, &cAIFSMCluster::setNode, &cAIFSMCluster::getNodeNum,
                                       &cAIFSMCluster::resizeNodes>(this, "mpNodeList", KX_PROP_TYPE_CLASSREF));
}

KxObject* cAIFSMCluster::getNode(u32 index) { return mNodes.at(index); }
void cAIFSMCluster::setNode(KxObject* object, u32 index) { mNodes.set(index, object); }
void cAIFSMCluster::resizeNodes(u32 count) { mNodes.resize(count); }

void cAIFSMCluster::bindProcesses() {
    for (cAIFSMNode* node : mNodes) {
        if (node != nullptr) node->bindProcesses();
    }
}

bool cAIFSMCluster::copyFrom(const cAIFSMCluster& cluster) {
    mId = cluster.mId;
    mOwnerNodeUniqueId = cluster.mOwnerNodeUniqueId;
    mInitialStateId = cluster.mInitialStateId;
    mNodes.clear();
    for (const cAIFSMNode* source : cluster.mNodes) {
        cAIFSMNode* node = nullptr;
        if (source != nullptr) {
            node = kxNew<cAIFSMNode>();
            if (node == nullptr) return false;
            mNodes.push(node);
            if (!node->copyFrom(*source)) return false;
        } else {
            mNodes.push(nullptr);
        }
    }
    return true;
}

cAIFSMNode* cAIFSMCluster::findNode(u32 id) const {
    for (cAIFSMNode* node : mNodes) {
        if (node != nullptr && node->mId == id) return node;
    }
    return nullptr;
}

// ---- cAIFSMNode ----

cAIFSMNode::~cAIFSMNode() {
    if (!isAIFileReading()) kxDelete(mpSubCluster);
}

void cAIFSMNode::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_U32, &mId));
    list.add(KxProperty::field(this, "mUniqueId", KX_PROP_TYPE_U32, &mUniqueId));
    list.add(KxProperty::field(this, "mOwnerId", KX_PROP_TYPE_U32, &mOwnerId));
    list.add(KxProperty::accessor<&cAIFSMNode::getSubCluster, &cAIFSMNode::setSubCluster>(this, "mpSubCluster",
                                                                                          KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::arrayAccessor<&cAIFSMNode::getLink, &cAIFSMNode::setLink, &cAIFSMNode::getLinkCount,
                                       &cAIFSMNode::resizeLinks>(this, "mpLinkList", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::arrayAccessor<&cAIFSMNode::getProcessObject, &cAIFSMNode::setProcessObject,
                                       &cAIFSMNode::getProcessCount, &cAIFSMNode::resizeProcesses>(
        this, "mpProcessList", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::field(this, "mUIPos", KX_PROP_TYPE_U32, &mUIPos));
    list.add(KxProperty::field(this, "mColorType", KX_PROP_TYPE_U8, &mColorType));
    list.add(KxProperty::field(this, "mSetting", KX_PROP_TYPE_U32, &mSetting));
    list.add(KxProperty::field(this, "mUserAttribute", KX_PROP_TYPE_U32, &mUserAttribute));
    list.add(KxProperty::field(this, "mExistConditionTrainsitionFromAll", KX_PROP_TYPE_BOOL,
                               &mExistConditionTrainsitionFromAll));
    list.add(KxProperty::field(this, "mConditionTrainsitionFromAllId", KX_PROP_TYPE_U32,
                               &mConditionTrainsitionFromAllId));
}

void cAIFSMNode::dropOwned() {
    mLinks.drop();
    mProcesses.drop();
    mpSubCluster = nullptr;
}

void cAIFSMNode::setSubCluster(KxObject* object) {
    auto* cluster =
        kxCast<cAIFSMCluster>(object);
    if (!isAIFileReading() && cluster != mpSubCluster) kxDelete(mpSubCluster);
    mpSubCluster = cluster;
}

void cAIFSMNode::bindProcesses() {
    for (cAIFSMNodeProcess* process : mProcesses) {
        if (process == nullptr) continue;
        process->bind();
        if (process->mpParameter != nullptr) nAI::resolveEnumProps(*process->mpParameter);
    }
    if (mpSubCluster != nullptr) mpSubCluster->bindProcesses();
}

bool cAIFSMNode::copyFrom(const cAIFSMNode& node) {
    mId = node.mId;
    mUniqueId = node.mUniqueId;
    mOwnerId = node.mOwnerId;
    mLinks.clear();
    for (const cAIFSMLink* source : node.mLinks) {
        cAIFSMLink* link = source != nullptr ? kxNew<cAIFSMLink>() : nullptr;
        if (source != nullptr && link == nullptr) return false;
        if (link != nullptr) link->copyFrom(*source);
        mLinks.push(link);
    }
    setSubCluster(nullptr);
    if (node.mpSubCluster != nullptr) {
        auto* cluster = kxNew<cAIFSMCluster>();
        if (cluster == nullptr) return false;
        mpSubCluster = cluster;
        if (!cluster->copyFrom(*node.mpSubCluster)) return false;
    }
    mProcesses.clear();
    for (const cAIFSMNodeProcess* source : node.mProcesses) {
        cAIFSMNodeProcess* process = source != nullptr ? kxNew<cAIFSMNodeProcess>() : nullptr;
        if (source != nullptr && process == nullptr) return false;
        mProcesses.push(process);
        if (process != nullptr && !process->copyFrom(*source)) return false;
    }
    mSetting = node.mSetting;
    mUserAttribute = node.mUserAttribute;
    mUIPos = node.mUIPos;
    mColorType = node.mColorType;
    mExistConditionTrainsitionFromAll = node.mExistConditionTrainsitionFromAll;
    mConditionTrainsitionFromAllId = node.mConditionTrainsitionFromAllId;
    return true;
}
