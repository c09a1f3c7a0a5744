#pragma once
// cAIFSM: runs a hierarchical state machine of an rAIFSM for an owner
// object. Its core keeps a stack of active levels, one per nested cluster;
// each update tests the current states' transitions, enters new states
// (their "exit" and "update" processes) and runs the current states'
// "state" processes, outermost level first.
#include <vector>

#include "world/ai/cAIConditionTree.h"
#include "world/ai/cAIFSMData.h"

class cResource;
class rAIFSM;

class cAIFSM : public cAIObject {
    KX_DECLARE_CLASS(cAIFSM)

public:
    class Core : public KxObject {
        KX_DECLARE_CLASS(Core)

    public:
        // The once-list of one cluster: the unique ids of its once-only
        // from-all targets already reached, at most one per such node.
        class ClusterWork : public cAIObject {
            KX_DECLARE_CLASS(ClusterWork)

        public:
            void buildPropertyList(KxPropertyList& list) override;
            // Whether the id is among the first count entries.
            bool contains(u32 uniqueId) const;
            // Appends the id unless it is listed or the list is full.
            void add(u32 uniqueId);
            u32 getCapacity() const { return static_cast<u32>(mList.size()); }

            cAIFSMCluster* mpCluster = nullptr;
            std::vector<u32> mList;
            u32 mCount = 0;

        private:
            u32 getListEntry(u32 index) { return index < mList.size() ? mList[index] : 0; }
            void setListEntry(u32 value, u32 index) {
                if (index < mList.size()) mList[index] = value;
            }
            u32 getListNum() { return getCapacity(); }
        };

        // The parameter of a process that clears once-lists (none of this
        // system takes it).
        class ClearTransitionFromAllOnceParam : public cAICopiableParameter {
            KX_DECLARE_CLASS(ClearTransitionFromAllOnceParam)

        public:
            void buildPropertyList(KxPropertyList& list) override;
            u32 mType = 0;
            u32 mStateID = 0;
        };

        // One level of the stack.
        class ClusterDriveInfo : public cAIObject {
            KX_DECLARE_CLASS(ClusterDriveInfo)

        public:
            cAIFSMCluster* mpCluster = nullptr;
            ClusterWork* mpOnceWork = nullptr;
            cAIFSMNode* mpCurrentNode = nullptr;
            cAIFSMNode* mpNextNode = nullptr;
            u8 mPending = 0;
            u8 mFromAll = 0;
            u8 mForceEntry = 0;
            u8 mEntered = 0;
            u32 mLevelIndex = 0;
            u32 mProcessIndex = 0;
        };

        // Bits of mAttribute.
        static constexpr u32 ATTRIBUTE_LINKS = 0x1;
        static constexpr u32 ATTRIBUTE_FROM_ALL = 0x2;
        // A level is stepped again within one update at most this often.
        static constexpr u32 MAX_REPEATS = 64;

        Core() = default;
        ~Core() override;
        Core(const Core&) = delete;
        Core& operator=(const Core&) = delete;
        void buildPropertyList(KxPropertyList& list) override;

        // The held resource's levels and condition tree; the owner of the
        // machine becomes the owner of the condition variables.
        void setResource(rAIFSM* resource);
        bool pushCluster(cAIFSMCluster* cluster);
        // The previous status; a change runs the "statuschange" processes.
        u32 setStatus(u32 status);
        u32 getStatus() const { return mStatus; }
        // One pass over the levels.
        void step();
        // The current node of the deepest level, or null.
        cAIFSMNode* getCurrentState() const;
        // The conditions the transitions ask (a tree of the core's own by default).
        void setConditionTree(cAIConditionTree* tree) { mpConditions = tree != nullptr ? tree : &mConditionTree; }
        u32 getLevelNum() const { return mLevelNum; }
        const ClusterDriveInfo* getLevel(u32 index) const { return index < mLevelNum ? &mLevels[index] : nullptr; }
        // The level whose processes run, while they run.
        const ClusterDriveInfo* getCurrentLevel() const { return mpCurrentLevel; }
        // The once-lists, one per cluster of the resource in pre-order, when
        // its machine attribute asks for them; none otherwise.
        u32 getClusterWorkNum() const { return static_cast<u32>(mClusterWork.size()); }
        ClusterWork* getClusterWork(u32 index) { return index < mClusterWork.size() ? &mClusterWork[index] : nullptr; }

        u32 mIndex = 0;
        rAIFSM* mpResource = nullptr;
        cAIFSM* mpMachine = nullptr;
        u32 mAttribute = ATTRIBUTE_LINKS | ATTRIBUTE_FROM_ALL;
        s32 mIFree[8] = {};
        f32 mFFree[8] = {};

    private:
        friend class cAIFSM;
        bool isConditionTrue(u32 id);
        bool checkTransition(ClusterDriveInfo& level);
        void callProcesses(u32 levelIndex, cAIFSMNodeProcess::Kind kind);
        void callExitProcesses(u32 fromLevel);
        // Enters the level's pending or forced state; whether a new one.
        bool enter(u32 levelIndex);
        // One pass of a level; whether a transition was found in it.
        bool stepLevel(u32 levelIndex);
        void clearLevels() { mLevelNum = 0; }
        void buildClusterWork(const std::vector<cAIFSMCluster*>& clusters);
        ClusterWork* findClusterWork(const cAIFSMCluster* cluster);
        cResource* getResourceValue() const;
        void setResourceValue(cResource* resource);
        KxObject* getClusterWorkObject(u32 index) { return getClusterWork(index); }

        std::vector<ClusterDriveInfo> mLevels;
        std::vector<ClusterWork> mClusterWork;
        u32 mLevelNum = 0;
        ClusterDriveInfo* mpCurrentLevel = nullptr;
        cAIConditionTree mConditionTree;
        cAIConditionTree* mpConditions = &mConditionTree;
        u32 mStatus = 0;
    };

    static constexpr u32 CORE_NUM = 1;

    cAIFSM();
    ~cAIFSM() override;
    cAIFSM(const cAIFSM&) = delete;
    cAIFSM& operator=(const cAIFSM&) = delete;
    void buildPropertyList(KxPropertyList& list) override;

    // Sets the owner, binds the machine resource at `path` to the core and
    // starts it at its first states; false when there is no such resource.
    bool setup(KxObject* owner, const char* path, u32 coreIndex, u32 status);
    bool setCoreResource(rAIFSM* resource, u32 coreIndex);
    virtual bool restartCore(u32 index);
    // Every core back to its first states, entered again at the next update.
    virtual void restart();
    // One step of every core; the number of cores.
    virtual u32 update();
    virtual void onCoreStepBegin(Core*) {}
    virtual void onCoreStepEnd(Core*) {}
    cAIFSMNode* getCurrentState(u32 coreIndex) const;
    Core* getCore(u32 index) { return index < CORE_NUM ? &mCore : nullptr; }
    const Core* getCore(u32 index) const { return index < CORE_NUM ? &mCore : nullptr; }

    void setOwner(KxObject* owner) { mpOwner = owner; }
    KxObject* getOwner() const { return mpOwner; }

    u32 mStatus = 0;
    s32 mIFree[8] = {};
    f32 mFFree[8] = {};

private:
    KxObject* getCoreObject(u32 index) { return getCore(index); }
    u32 getCoreNum() const { return CORE_NUM; }

    KxObject* mpOwner = nullptr;
    Core mCore;
    Core* mpCurrentCore = nullptr;
};
