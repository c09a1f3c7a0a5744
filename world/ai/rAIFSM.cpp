#include "world/ai/rAIFSM.h"

#include <unordered_set>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "world/ai/cAIFSMData.h"

KX_DEFINE_CLASS(rAIFSM, cResource, 0);

namespace {

// What an fsm file may create: the machine and the AI data classes, the
// command parameters among them.
const KxDTI* const kFileClasses[] = {&rAIFSM::DTI, &cAIResource::DTI};

using ObjectSet = std::unordered_set<const KxObject*>;

// Whether everything below `cluster` was made by the read and is reached
// once only, with clusters at most `levels` deep; adds it all to `reached`.
bool isTree(const cAIFSMCluster* cluster, u32 levels, const ObjectSet& made, ObjectSet& reached);

bool reachOnce(const KxObject* object, const ObjectSet& made, ObjectSet& reached) {
    return object == nullptr || (made.count(object) != 0 && reached.insert(object).second);
}

bool isNodeTree(const cAIFSMNode* node, u32 levels, const ObjectSet& made, ObjectSet& reached) {
    for (const cAIFSMLink* link : node->mLinks) {
        if (!reachOnce(link, made, reached)) return false;
    }
    for (const cAIFSMNodeProcess* process : node->mProcesses) {
        if (!reachOnce(process, made, reached)) return false;
        if (process != nullptr && !reachOnce(process->mpParameter, made, reached)) return false;
    }
    return node->mpSubCluster == nullptr || isTree(node->mpSubCluster, levels - 1, made, reached);
}

bool isTree(const cAIFSMCluster* cluster, u32 levels, const ObjectSet& made, ObjectSet& reached) {
    if (levels == 0 || !reachOnce(cluster, made, reached)) return false;
    for (const cAIFSMNode* node : cluster->mNodes) {
        if (!reachOnce(node, made, reached)) return false;
        if (node != nullptr && !isNodeTree(node, levels, made, reached)) return false;
    }
    return true;
}

u32 collectClusters(cAIFSMCluster* cluster, std::vector<cAIFSMCluster*>* clusters) {
    if (clusters != nullptr) clusters->push_back(cluster);
    u32 deepest = 0;
    for (const cAIFSMNode* node : cluster->mNodes) {
        if (node == nullptr || node->mpSubCluster == nullptr) continue;
        const u32 levels = collectClusters(node->mpSubCluster, clusters);
        if (levels > deepest) deepest = levels;
    }
    return deepest + 1;
}

}  // namespace

rAIFSM::rAIFSM() {
    mAttr = ATTR;
    if (gAIFileMade != nullptr) gAIFileMade->push_back(this);
}

rAIFSM::~rAIFSM() { unload(); }

void rAIFSM::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mOwnerObjectName", KX_PROP_TYPE_STRING, &mOwnerObjectName));
    list.add(KxProperty::accessor<&rAIFSM::getRootClusterObject, &rAIFSM::setRootClusterObject>(
        this, "mpRootCluster", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&rAIFSM::getConditionTree, &rAIFSM::setConditionTree>(this, "mpConditionTree",
                                                                                         KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::field(this, "mFSMAttribute", KX_PROP_TYPE_U32, &mFSMAttribute));
}

KxObject* rAIFSM::getRootClusterObject() { return mpRootCluster; }

void rAIFSM::setRootClusterObject(KxObject* object) {
    auto* cluster =
        object != nullptr && object->isKindOf(&cAIFSMCluster::DTI) ? static_cast<cAIFSMCluster*>(object) : nullptr;
    if (!isAIFileReading()) {
        setRootCluster(cluster);
    } else {
        mpRootCluster = cluster;
    }
}

void rAIFSM::setRootCluster(cAIFSMCluster* cluster) {
    if (cluster != mpRootCluster) kxDelete(mpRootCluster);
    mpRootCluster = cluster;
}

void rAIFSM::unload() {
    kxDelete(mpRootCluster);
    mpRootCluster = nullptr;
}

bool rAIFSM::load(KxStream& stream) {
    unload();
    std::vector<KxObject*> made;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    serializer.setAllowedClasses(kFileClasses, 2);
    gAIFileMade = &made;
    KxObject* root = serializer.readBinary(&stream, TYPE, nullptr, &rAIFSM::DTI);
    gAIFileMade = nullptr;
    // Read into a machine of its own, so that the manager's fields of this
    // resource are never written from the file.
    const bool loaded = adopt(static_cast<rAIFSM*>(root), made);
    if (loaded) bindProcesses();
    return loaded;
}

// Takes the read machine's graph when it is a tree of objects the read made;
// every object the read made (a failed read's among them) that this machine
// does not keep is deleted.
bool rAIFSM::adopt(const rAIFSM* read, const std::vector<KxObject*>& made) {
    const ObjectSet madeSet(made.begin(), made.end());
    ObjectSet reached;
    const bool tree = read != nullptr && (read->mpRootCluster == nullptr ||
                                          isTree(read->mpRootCluster, MAX_LEVELS, madeSet, reached));
    if (tree) {
        mpRootCluster = read->mpRootCluster;
        mOwnerObjectName = read->mOwnerObjectName;
        mFSMAttribute = read->mFSMAttribute;
    } else {
        reached.clear();
    }
    for (KxObject* object : made) {
        if (reached.count(object) != 0) continue;
        if (object->isKindOf(&rAIFSM::DTI)) {
            static_cast<rAIFSM*>(object)->mpRootCluster = nullptr;
        } else {
            static_cast<cAIResource*>(object)->dropOwned();
        }
    }
    for (KxObject* object : made) {
        if (reached.count(object) == 0) kxDelete(object);
    }
    return tree;
}

bool rAIFSM::save(KxStream& stream) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeBinary(&stream, TYPE, this, KxObjectSerializer::MODE_NORMAL, &DTI);
}

void rAIFSM::bindProcesses() {
    if (mpRootCluster != nullptr) mpRootCluster->bindProcesses();
}

u32 rAIFSM::countClusterLevels(std::vector<cAIFSMCluster*>* clusters) const {
    return mpRootCluster != nullptr ? collectClusters(mpRootCluster, clusters) : 0;
}
