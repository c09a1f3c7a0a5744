#include "world/ai/cAISvUserProcess.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "world/ai/sAI.h"

KX_DEFINE_CLASS(cAIService, cAIObject, 0);
KX_DEFINE_CLASS(cAISvUserProcess, cAIService, 0);
KX_DEFINE_CLASS(cAISvUserProcess::UserObjectInfo, KxObject, 0);

cAISvUserProcess::~cAISvUserProcess() {
    clearContainers();
    for (UserObjectInfo* info : mUserObjects) kxDelete(info);
}

void cAISvUserProcess::buildPropertyList(KxPropertyList& list) {
    cAIService::buildPropertyList(list);
    list.add(KxProperty::arrayAccessor<&cAISvUserProcess::getContainerObject, nullptr,
                                       &cAISvUserProcess::getContainerNum>(
        this, "ContainerList", KX_PROP_TYPE_CLASSREF, KX_PROP_READONLY | KX_PROP_TRANSIENT));
}

cAISvUserProcess* cAISvUserProcess::find() {
    sAI* ai = sAI::getInstance();
    cAIService* service = ai != nullptr ? ai->findService(&DTI) : nullptr;
    return static_cast<cAISvUserProcess*>(service);
}

void cAISvUserProcess::addContainer(cAIUserProcessContainer* container) {
    if (container == nullptr) return;
    if (findContainer(container->getName()) != nullptr) {
        kxDelete(container);
        return;
    }
    mContainers.push_back(container);
    ++mGeneration;
    for (u32 i = 0; i < container->processCount(); ++i) addUserObjectInfo(container->processAt(i)->getOwnerClass());
}

void cAISvUserProcess::addUserObjectInfo(const KxDTI* ownerClass) {
    for (const UserObjectInfo* info : mUserObjects) {
        if (info->mpOwnerClass == ownerClass) return;
    }
    auto* info = kxNew<UserObjectInfo>();
    if (info == nullptr) return;
    info->mpOwnerClass = ownerClass;
    mUserObjects.push_back(info);
}

void cAISvUserProcess::clearContainers() {
    for (cAIUserProcessContainer* container : mContainers) kxDelete(container);
    mContainers.clear();
    ++mGeneration;
}

cAIUserProcessContainer* cAISvUserProcess::findContainer(const char* name) const {
    for (cAIUserProcessContainer* container : mContainers) {
        if (std::strcmp(container->getName(), name) == 0) return container;
    }
    return nullptr;
}

cAIUserProcessContainer* cAISvUserProcess::findContainerOfClass(const char* name, const KxDTI* record) const {
    for (cAIUserProcessContainer* container : mContainers) {
        if (container->isKindOf(record) && std::strcmp(container->getName(), name) == 0) return container;
    }
    return nullptr;
}

cAISvUserProcess::UserObjectInfo* cAISvUserProcess::findUserObjectInfo(const char* className) const {
    for (UserObjectInfo* info : mUserObjects) {
        if (info->mpOwnerClass != nullptr && std::strcmp(info->mpOwnerClass->getName(), className) == 0) return info;
    }
    return nullptr;
}
