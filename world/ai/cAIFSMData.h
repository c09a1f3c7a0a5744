#pragma once
// The data of a state machine: clusters (state graphs) of nodes (states)
// with their links (transitions) and node processes (commands bound by
// container name to the registered user processes); a node may own a
// sub-cluster, active while the node is.
#include "core/text/KxString.h"
#include "world/ai/cAIOwnedList.h"
#include "world/ai/cAIUserProcess.h"

class cAIFSMNode;

class cAIFSMLink : public cAIResource {
    KX_DECLARE_CLASS(cAIFSMLink)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void copyFrom(const cAIFSMLink& link);

    u32 mDestinationNodeId = 0;
    bool mExistCondition = false;
    u32 mConditionId = 0;
};

class cAIFSMNodeProcess : public cAIUserProcessReference {
    KX_DECLARE_CLASS(cAIFSMNodeProcess)

public:
    // The six processes a node process binds, by their names in the container.
    enum Kind : u32 { UPDATE, STATE, EXIT, STATUS_CHANGE, EXPORT, IMPORT, KIND_NUM };
    static const char* const kKindNames[KIND_NUM];

    cAIFSMNodeProcess();
    ~cAIFSMNodeProcess() override;
    cAIFSMNodeProcess(const cAIFSMNodeProcess&) = delete;
    cAIFSMNodeProcess& operator=(const cAIFSMNodeProcess&) = delete;
    void buildPropertyList(KxPropertyList& list) override;
    void dropOwned() override { mpParameter = nullptr; }
    bool copyFrom(const cAIFSMNodeProcess& nodeProcess);

    // Binds the six processes of the named container, or none when it is
    // not registered.
    void bind();
    // The process of that kind, bound again first when the containers
    // changed since the last binding (their processes may be deleted).
    cAIUserProcess* getProcess(Kind kind);

    cAICopiableParameter* mpParameter = nullptr;

private:
    KxObject* getParameter() { return mpParameter; }
    void setParameter(KxObject* object);

    cAIUserProcess* mpBound[KIND_NUM] = {};
    u32 mBoundGeneration = 0;
};

class cAIFSMCluster : public cAIResource {
    KX_DECLARE_CLASS(cAIFSMCluster)

public:
    static constexpr u32 NO_STATE = 0xFFFFFFFF;

    cAIFSMCluster() = default;
    ~cAIFSMCluster() override;
    cAIFSMCluster(const cAIFSMCluster&) = delete;
    cAIFSMCluster& operator=(const cAIFSMCluster&) = delete;
    void buildPropertyList(KxPropertyList& list) override;
    void dropOwned() override { mNodes.drop(); }
    virtual void bindProcesses();
    virtual bool copyFrom(const cAIFSMCluster& cluster);

    // The first node of that id, or null.
    cAIFSMNode* findNode(u32 id) const;

    u32 mId = 0;
    u32 mOwnerNodeUniqueId = 0;
    u32 mInitialStateId = NO_STATE;
    cAIOwnedList<cAIFSMNode> mNodes;

private:
    KxObject* getNode(u32 index);
    void setNode(KxObject* object, u32 index);
    u32 getNodeNum() { return mNodes.count(); }
    void resizeNodes(u32 count);
};

class cAIFSMNode : public cAIResource {
    KX_DECLARE_CLASS(cAIFSMNode)

public:
    // Bits of mSetting.
    static constexpr u32 SETTING_CHECK_AFTER = 0x1;     // transitions tested after the "state" processes
    static constexpr u32 SETTING_REPEAT = 0x2;          // the level is stepped again in the frame
    static constexpr u32 SETTING_REPEAT_ON_MOVE = 0x4;  // ... when a transition was found
    static constexpr u32 SETTING_ONCE = 0x8;            // a once-only target of from-all transitions

    cAIFSMNode() = default;
    ~cAIFSMNode() override;
    cAIFSMNode(const cAIFSMNode&) = delete;
    cAIFSMNode& operator=(const cAIFSMNode&) = delete;
    void buildPropertyList(KxPropertyList& list) override;
    void dropOwned() override;
    virtual void bindProcesses();
    virtual bool copyFrom(const cAIFSMNode& node);

    u32 getLinkNum() const { return mLinks.count(); }

    u32 mId = 0;
    u32 mUniqueId = 0;
    u32 mOwnerId = 0;
    cAIOwnedList<cAIFSMLink> mLinks;
    cAIFSMCluster* mpSubCluster = nullptr;
    cAIOwnedList<cAIFSMNodeProcess> mProcesses;
    u32 mSetting = SETTING_CHECK_AFTER;
    u32 mUserAttribute = 0;
    u32 mUIPos = 0;
    u8 mColorType = 0;
    bool mExistConditionTrainsitionFromAll = false;
    u32 mConditionTrainsitionFromAllId = 0;

private:
    KxObject* getSubCluster() { return mpSubCluster; }
    void setSubCluster(KxObject* object);
    KxObject* getLink(u32 index) { return mLinks.at(index); }
    void setLink(KxObject* object, u32 index) { mLinks.set(index, object); }
    u32 getLinkCount() { return mLinks.count(); }
    void resizeLinks(u32 count) { mLinks.resize(count); }
    KxObject* getProcessObject(u32 index) { return mProcesses.at(index); }
    void setProcessObject(KxObject* object, u32 index) { mProcesses.set(index, object); }
    u32 getProcessCount() { return mProcesses.count(); }
    void resizeProcesses(u32 count) { mProcesses.resize(count); }
};
