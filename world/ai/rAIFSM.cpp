#include "world/ai/rAIFSM.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "world/ai/AIFileGraph.h"
#include "world/ai/cAIFSMData.h"

KX_DEFINE_CLASS(rAIFSM, cResource, 0);

namespace {

// What an fsm file may create: the machine and the AI data classes, the
// command parameters among them.
const KxDTI* const kFileClasses[] = {&rAIFSM::DTI, &cAIResource::DTI};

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
        kxCast<cAIFSMCluster>(object);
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

void rAIFSM::resetStoredResourceFields() {
    mRefCount = 1;
    mAttr = ATTR;
    mStateWord.store(DEFAULT_QUALITY << 8);
    mSize = 0;
    mID = 0;
    mPath[0] = '\0';
}

void rAIFSM::unload() {
    kxDelete(mpRootCluster);
    mpRootCluster = nullptr;
}

bool rAIFSM::load(KxStream& stream) {
    unload();
    std::vector<KxObject*> made;
    KxObject* root = nAIFile::readFile(stream, TYPE, &rAIFSM::DTI, kFileClasses, 2, made);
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
    const nAIFile::ObjectSet madeSet(made.begin(), made.end());
    nAIFile::ObjectSet reached;
    const bool tree = read != nullptr && nAIFile::isMachineTree(*read, MAX_LEVELS, madeSet, reached);
    if (tree) {
        mpRootCluster = read->mpRootCluster;
        mOwnerObjectName = read->mOwnerObjectName;
        mFSMAttribute = read->mFSMAttribute;
    } else {
        reached.clear();
    }
    nAIFile::discardUnreached(made, reached);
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
