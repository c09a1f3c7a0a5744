#include "world/ai/cAIFSMSnapshot.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cAIFSMData, cAIObject, 0);
KX_DEFINE_CLASS(cAIFSMData::Cluster, KxObject, 0);
KX_DEFINE_CLASS(cAIFSMData::ClusterLog, KxObject, 0);
KX_DEFINE_CLASS(cAIFSMData::Core, KxObject, 0);

void cAIFSMData::Cluster::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_U32, &mId));
    list.add(KxProperty::field(this, "mNextId", KX_PROP_TYPE_U32, &mNextId));
    list.add(KxProperty::field(this, "mStatus", KX_PROP_TYPE_U32, &mStatus));
}

void cAIFSMData::ClusterLog::buildPropertyList(KxPropertyList& list) {
    using T = ClusterLog;
    list.add(KxProperty::field(this, "mClusterId", KX_PROP_TYPE_U32, &mClusterId));
    list.add(KxProperty::arrayAccessor<&T::getEntry, &T::setEntry, &T::getEntryNum, &T::resizeList>(
        this, "mTransitionOnceStateList", KX_PROP_TYPE_U32));
}

void cAIFSMData::ClusterLog::resizeList(u32 count) {
    if (count > cAIOwnedList<KxObject>::MAX_COUNT) return;
    mTransitionOnceStateList.assign(count, 0);
}

void cAIFSMData::Core::buildPropertyList(KxPropertyList& list) {
    using T = Core;
    list.add(KxProperty::field(this, "mResourceId", KX_PROP_TYPE_U64, &mResourceId));
    list.add(KxProperty::fieldArray(this, "mIFree", KX_PROP_TYPE_S32, mIFree, 8));
    list.add(KxProperty::fieldArray(this, "mFFree", KX_PROP_TYPE_F32, mFFree, 8));
    list.add(KxProperty::arrayAccessor<&T::getCluster, &T::setCluster, &T::getClusterNum, &T::resizeClusters>(
        this, "mpCluster", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::arrayAccessor<&T::getClusterLog, &T::setClusterLog, &T::getClusterLogNum,
                                       &T::resizeClusterLogs>(this, "mpClusterLog", KX_PROP_TYPE_CLASSREF));
}

void cAIFSMData::buildPropertyList(KxPropertyList& list) {
    using T = cAIFSMData;
    list.add(KxProperty::fieldArray(this, "mIFree", KX_PROP_TYPE_S32, mIFree, 8));
    list.add(KxProperty::fieldArray(this, "mFFree", KX_PROP_TYPE_F32, mFFree, 8));
    list.add(KxProperty::arrayAccessor<&T::getCore, &T::setCore, &T::getCoreNum, &T::resizeCores>(
        this, "mpCore", KX_PROP_TYPE_CLASSREF));
}
