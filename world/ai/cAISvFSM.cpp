#include "world/ai/cAISvFSM.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "world/ai/cAIFSM.h"
#include "world/ai/sAI.h"

KX_DEFINE_CLASS(cAISvFSM, cAIService, 0);
KX_DEFINE_CLASS(cAISvFSM::FSMInfo, KxObject, 0);

void cAISvFSM::FSMInfo::buildPropertyList(KxPropertyList& list) {
    using T = FSMInfo;
    list.add(KxProperty::accessor<&T::getInfoId>(this, "mInfoID", KX_PROP_TYPE_U64,
                                                 KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&T::getFSMObject>(this, "mpFSM", KX_PROP_TYPE_CLASSREF,
                                                    KX_PROP_READONLY | KX_PROP_TRANSIENT));
}

KxObject* cAISvFSM::FSMInfo::getFSMObject() const { return mpFSM; }

cAISvFSM::~cAISvFSM() {
    for (FSMInfo* info : mEntries) kxDelete(info);
}

void cAISvFSM::buildPropertyList(KxPropertyList& list) {
    cAIService::buildPropertyList(list);
    list.add(KxProperty::arrayAccessor<&cAISvFSM::getFSMInfoObject, nullptr, &cAISvFSM::getFSMNum>(
        this, "mFSMList", KX_PROP_TYPE_CLASSREF, KX_PROP_READONLY | KX_PROP_TRANSIENT));
}

cAISvFSM* cAISvFSM::find() {
    sAI* ai = sAI::getInstance();
    return ai != nullptr ? static_cast<cAISvFSM*>(ai->findExistingService(&DTI)) : nullptr;
}

void cAISvFSM::addFSM(cAIFSM* machine) {
    if (machine == nullptr) return;
    auto* info = kxNew<FSMInfo>();
    if (info == nullptr) return;
    info->mpFSM = machine;
    info->mpService = this;
    lock();
    mEntries.push_back(info);
    unlock();
}

void cAISvFSM::removeFSM(cAIFSM* machine) {
    FSMInfo* removed = nullptr;
    lock();
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if ((*it)->mpFSM == machine) {
            removed = *it;
            mEntries.erase(it);
            break;
        }
    }
    unlock();
    kxDelete(removed);
}
