#include "world/ai/rAIFSMList.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "world/ai/AIFileGraph.h"
#include "world/ai/rAIFSM.h"

KX_DEFINE_CLASS(rAIFSMList, cResource, 0);
KX_DEFINE_CLASS(rAIFSMList::Info, KxObject, 0);

namespace {

// What an fsl file may create: the list, its entries, their machines and
// the AI data classes.
const KxDTI* const kFsmListFileClasses[] = {&rAIFSMList::DTI, &rAIFSMList::Info::DTI, &rAIFSM::DTI, &cAIResource::DTI};

}  // namespace

// ---- rAIFSMList::Info ----

rAIFSMList::Info::Info() {
    if (gAIFileMade != nullptr) gAIFileMade->push_back(this);
}

rAIFSMList::Info::~Info() {
    if (!isAIFileReading()) kxDelete(mpFSM);
}

void rAIFSMList::Info::buildPropertyList(KxPropertyList& list) {
    using T = Info;
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_STRING, &mName));
    list.add(KxProperty::field(this, "mAttribute", KX_PROP_TYPE_U32, &mAttribute));
    list.add(KxProperty::accessor<&T::getFSMObject, &T::setFSMObject>(this, "mpFSM", KX_PROP_TYPE_CLASSREF));
}

KxObject* rAIFSMList::Info::getFSMObject() const { return mpFSM; }

void rAIFSMList::Info::setFSMObject(KxObject* object) {
    auto* machine = kxCast<rAIFSM>(object);
    if (isAIFileReading()) {
        mpFSM = machine;
    } else {
        setFSM(machine);
    }
}

void rAIFSMList::Info::setFSM(rAIFSM* machine) {
    if (machine != mpFSM) kxDelete(mpFSM);
    mpFSM = machine;
}

// ---- rAIFSMList ----

rAIFSMList::rAIFSMList() {
    mAttr = ATTR;
    if (gAIFileMade != nullptr) gAIFileMade->push_back(this);
}

rAIFSMList::~rAIFSMList() { unload(); }

void rAIFSMList::buildPropertyList(KxPropertyList& list) {
    using T = rAIFSMList;
    cResource::buildPropertyList(list);
    list.add(KxProperty::arrayAccessor<&T::getInfoObject, &T::setInfoObject, &T::getInfoCount, &T::resizeInfos>(
        this, "mpInfoList", KX_PROP_TYPE_CLASSREF));
}

void rAIFSMList::unload() { mInfos.clear(); }

bool rAIFSMList::load(KxStream& stream) {
    unload();
    std::vector<KxObject*> made;
    KxObject* root = nAIFile::readFile(stream, TYPE, &rAIFSMList::DTI, kFsmListFileClasses, 4, made);
    // Read into a list of its own, so the manager's fields of this resource
    // are never written from the file.
    const bool loaded = adopt(static_cast<rAIFSMList*>(root), made);
    if (loaded) bindProcesses();
    return loaded;
}

// Takes the read list's entries when they and their machines form a tree of
// objects the read made; everything else the read made is deleted.
bool rAIFSMList::adopt(rAIFSMList* read, const std::vector<KxObject*>& made) {
    const nAIFile::ObjectSet madeSet(made.begin(), made.end());
    nAIFile::ObjectSet reached;
    bool tree = read != nullptr;
    for (u32 i = 0; tree && i < read->getInfoNum(); ++i) {
        const Info* info = read->getInfo(i);
        tree = nAIFile::reachOnce(info, madeSet, reached) &&
               (info == nullptr || (nAIFile::reachOnce(info->mpFSM, madeSet, reached) &&
                                    (info->mpFSM == nullptr ||
                                     nAIFile::isMachineTree(*info->mpFSM, rAIFSM::MAX_LEVELS, madeSet, reached))));
    }
    if (tree) {
        for (u32 i = 0; i < read->getInfoNum(); ++i) {
            Info* info = read->getInfo(i);
            if (info != nullptr && info->mpFSM != nullptr) info->mpFSM->resetStoredResourceFields();
            mInfos.push(info);
        }
    } else {
        reached.clear();
    }
    nAIFile::discardUnreached(made, reached);
    return tree;
}

bool rAIFSMList::save(KxStream& stream) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeBinary(&stream, TYPE, this, KxObjectSerializer::MODE_NORMAL, &DTI);
}

void rAIFSMList::bindProcesses() {
    for (Info* info : mInfos) {
        if (info != nullptr && info->mpFSM != nullptr) info->mpFSM->bindProcesses();
    }
}

rAIFSMList::Info* rAIFSMList::findInfo(const char* name) const {
    for (Info* info : mInfos) {
        if (info != nullptr && std::strcmp(info->mName.text(), name) == 0) return info;
    }
    return nullptr;
}
