#include "world/ai/AIFileGraph.h"

#include "core/serial/KxObjectSerializer.h"
#include "world/ai/cAIFSMData.h"
#include "world/ai/rAIFSM.h"
#include "world/ai/rAIFSMList.h"

namespace nAIFile {

namespace {

bool isClusterTree(const cAIFSMCluster* cluster, u32 levels, const ObjectSet& made, ObjectSet& reached);

bool isNodeTree(const cAIFSMNode* node, u32 levels, const ObjectSet& made, ObjectSet& reached) {
    for (const cAIFSMLink* link : node->mLinks) {
        if (!reachOnce(link, made, reached)) return false;
    }
    for (const cAIFSMNodeProcess* process : node->mProcesses) {
        if (!reachOnce(process, made, reached)) return false;
        if (process != nullptr && !reachOnce(process->mpParameter, made, reached)) return false;
    }
    return node->mpSubCluster == nullptr || isClusterTree(node->mpSubCluster, levels - 1, made, reached);
}

bool isClusterTree(const cAIFSMCluster* cluster, u32 levels, const ObjectSet& made, ObjectSet& reached) {
    if (levels == 0 || !reachOnce(cluster, made, reached)) return false;
    for (const cAIFSMNode* node : cluster->mNodes) {
        if (!reachOnce(node, made, reached)) return false;
        if (node != nullptr && !isNodeTree(node, levels, made, reached)) return false;
    }
    return true;
}

void forgetOwned(KxObject* object) {
    if (object->isKindOf(&rAIFSM::DTI)) {
        static_cast<rAIFSM*>(object)->dropRootCluster();
    } else if (object->isKindOf(&rAIFSMList::DTI)) {
        static_cast<rAIFSMList*>(object)->dropEntries();
    } else if (object->isKindOf(&rAIFSMList::Info::DTI)) {
        static_cast<rAIFSMList::Info*>(object)->mpFSM = nullptr;
    } else if (object->isKindOf(&cAIResource::DTI)) {
        static_cast<cAIResource*>(object)->dropOwned();
    }
}

}  // namespace

KxObject* readFile(KxStream& stream, u16 type, const KxDTI* root, const KxDTI* const* allowed, u32 allowedNum,
                   std::vector<KxObject*>& made) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    serializer.setAllowedClasses(allowed, allowedNum);
    gAIFileMade = &made;
    KxObject* read = serializer.readBinary(&stream, type, nullptr, root);
    gAIFileMade = nullptr;
    return read;
}

bool reachOnce(const KxObject* object, const ObjectSet& made, ObjectSet& reached) {
    return object == nullptr || (made.count(object) != 0 && reached.insert(object).second);
}

bool isMachineTree(const rAIFSM& machine, u32 levels, const ObjectSet& made, ObjectSet& reached) {
    const cAIFSMCluster* root = machine.getRootCluster();
    return root == nullptr || isClusterTree(root, levels, made, reached);
}

void discardUnreached(const std::vector<KxObject*>& made, const ObjectSet& reached) {
    for (KxObject* object : made) {
        if (reached.count(object) == 0) forgetOwned(object);
    }
    for (KxObject* object : made) {
        if (reached.count(object) == 0) kxDelete(object);
    }
}

}  // namespace nAIFile
