#pragma once
// rAIFSM ("fsm"): one state machine, a binary object file of type 2 whose
// root object is the resource itself: the root cluster with its nodes, the
// machine attribute, and the condition tree it names (not held yet: every
// condition answers false).
#include <vector>

#include "app/resource/cResource.h"
#include "core/text/KxString.h"

class cAIFSMCluster;

class rAIFSM : public cResource {
    KX_DECLARE_CLASS(rAIFSM)

public:
    static constexpr u16 TYPE = 2;
    static constexpr u32 ATTR = ATTR_CLASS_02 | ATTR_NATIVE;
    // Clusters nest at most this deep; a deeper file is refused.
    static constexpr u32 MAX_LEVELS = 32;
    // Bit of mFSMAttribute: running cores keep once-lists of the from-all
    // targets reached.
    static constexpr u32 FSM_ATTRIBUTE_ONCE_LISTS = 0x2;

    rAIFSM();
    ~rAIFSM() override;
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "fsm"; }
    // Reads the machine and binds its node processes to the registered
    // containers. False, with nothing kept, for another file, or a graph
    // that is no tree of AI data (shared or cyclic objects, nesting deeper
    // than MAX_LEVELS).
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    virtual void bindProcesses();
    // The deepest nesting of clusters (1 for a root without sub-clusters, 0
    // without a root); when `clusters` is given, every cluster is appended
    // in depth-first pre-order.
    u32 countClusterLevels(std::vector<cAIFSMCluster*>* clusters) const;

    cAIFSMCluster* getRootCluster() const { return mpRootCluster; }
    // Takes the cluster over (a machine built in memory).
    void setRootCluster(cAIFSMCluster* cluster);
    // Forgets the root cluster without deleting it.
    void dropRootCluster() { mpRootCluster = nullptr; }
    // A machine stored inside another file (a list) gets the resource
    // fields of a fresh machine: one reference (its owner's), no state, path
    // or id, whatever the file held.
    void resetStoredResourceFields();

    KxString mOwnerObjectName;
    u32 mFSMAttribute = 0;

private:
    KxObject* getRootClusterObject();
    void setRootClusterObject(KxObject* object);
    KxObject* getConditionTree() { return nullptr; }
    void setConditionTree(KxObject*) {}
    bool adopt(const rAIFSM* read, const std::vector<KxObject*>& made);

    cAIFSMCluster* mpRootCluster = nullptr;
};
