#pragma once
// cAIFSMData: the snapshot record of a running state machine (its free
// words, and per core the resource, the levels' states and the once-lists).
// Data only: nothing fills or applies it yet.
#include <vector>

#include "world/ai/cAIOwnedList.h"

class cAIFSMData : public cAIObject {
    KX_DECLARE_CLASS(cAIFSMData)

public:
    // The state of one level.
    class Cluster : public KxObject {
        KX_DECLARE_CLASS(Cluster)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        u32 mId = 0;
        u32 mNextId = 0;
        u32 mStatus = 0;
    };

    // The once-list of one cluster.
    class ClusterLog : public KxObject {
        KX_DECLARE_CLASS(ClusterLog)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // Zeroed entries; the earlier ones are dropped.
        void resizeList(u32 count);

        u32 mClusterId = 0;
        std::vector<u32> mTransitionOnceStateList;

    private:
        u32 getEntry(u32 index) { return index < mTransitionOnceStateList.size() ? mTransitionOnceStateList[index] : 0; }
        void setEntry(u32 value, u32 index) {
            if (index < mTransitionOnceStateList.size()) mTransitionOnceStateList[index] = value;
        }
        u32 getEntryNum() { return static_cast<u32>(mTransitionOnceStateList.size()); }
    };

    // One core.
    class Core : public KxObject {
        KX_DECLARE_CLASS(Core)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        u64 mResourceId = 0;
        s32 mIFree[8] = {};
        f32 mFFree[8] = {};
        cAIOwnedList<Cluster> mClusters;
        cAIOwnedList<ClusterLog> mClusterLogs;

    private:
        KxObject* getCluster(u32 index) { return mClusters.at(index); }
        void setCluster(KxObject* object, u32 index) { mClusters.set(index, object); }
        u32 getClusterNum() { return mClusters.count(); }
        void resizeClusters(u32 count) { mClusters.resize(count); }
        KxObject* getClusterLog(u32 index) { return mClusterLogs.at(index); }
        void setClusterLog(KxObject* object, u32 index) { mClusterLogs.set(index, object); }
        u32 getClusterLogNum() { return mClusterLogs.count(); }
        void resizeClusterLogs(u32 count) { mClusterLogs.resize(count); }
    };

    void buildPropertyList(KxPropertyList& list) override;

    s32 mIFree[8] = {};
    f32 mFFree[8] = {};
    cAIOwnedList<Core> mCores;

private:
    KxObject* getCore(u32 index) { return mCores.at(index); }
    void setCore(KxObject* object, u32 index) { mCores.set(index, object); }
    u32 getCoreNum() { return mCores.count(); }
    void resizeCores(u32 count) { mCores.resize(count); }
};
