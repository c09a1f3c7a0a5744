#include "world/ai/cAIUserProcess.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "world/ai/cAISvUserProcess.h"

KX_DEFINE_CLASS(cAIUserProcess, cAIObject, 0);
KX_DEFINE_CLASS(cAIUserProcessCallback, cAIUserProcess, 0);
KX_DEFINE_CLASS(cAIUserProcessContainer, cAIObject, 0);
KX_DEFINE_CLASS(cAIFSMProcessContainer, cAIUserProcessContainer, 0);
KX_DEFINE_CLASS(cAIUserProcessReference, cAIResource, 0);

// ---- cAIUserProcess ----

void cAIUserProcess::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_STRING, &mName));
}

s64 cAIUserProcess::call(KxObject*, KxObject*, KxObject*) { return 0; }

s32 cAIUserProcess::match(KxObject* object, KxObject* parameter, KxObject* context, u8 flag) const {
    s32 result = 1;
    if (object == nullptr) {
        if (mpOwnerClass != nullptr) return 0;
    } else if (flag == 1 && context != nullptr && mpOwnerClass != nullptr &&
               mpOwnerClass->getId() == context->getDTI()->getId()) {
        result = 2;
    }
    if ((parameter != nullptr) != (mpParameterClass != nullptr)) return 0;
    return result;
}

s64 cAIUserProcess::invoke(KxObject* object, KxObject* parameter, KxObject* context, u8 flag) {
    const s32 matched = match(object, parameter, context, flag);
    if (matched == 0) return 0;
    return call(matched == 2 ? context : object, parameter, context);
}

s64 cAIUserProcessCallback::call(KxObject* object, KxObject* parameter, KxObject* context) {
    return mpFunction != nullptr ? mpFunction(object, parameter, context) : 0;
}

// ---- Containers ----

cAIUserProcessContainer::~cAIUserProcessContainer() {
    for (cAIUserProcess* process : mProcesses) kxDelete(process);
}

void cAIUserProcessContainer::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_STRING, &mName));
    list.add(KxProperty::arrayAccessor<&cAIUserProcessContainer::getProcessObject, nullptr,
                                       &cAIUserProcessContainer::processCount>(
        this, "ContainerList", KX_PROP_TYPE_CLASSREF, KX_PROP_READONLY | KX_PROP_TRANSIENT));
}

void cAIUserProcessContainer::addProcess(cAIUserProcess* process) {
    if (process != nullptr) mProcesses.push_back(process);
}

cAIUserProcess* cAIUserProcessContainer::findProcess(const char* name) const {
    for (cAIUserProcess* process : mProcesses) {
        if (std::strcmp(process->getName(), name) == 0) return process;
    }
    return nullptr;
}

namespace {

// A callback process of that name; left out when it cannot be allocated.
void addCallback(cAIUserProcessContainer& container, const char* name, const KxDTI* ownerClass,
                 const KxDTI* parameterClass, cAIUserProcessCallback::Function function) {
    if (function == nullptr) return;
    auto* process = kxNew<cAIUserProcessCallback>();
    if (process == nullptr) return;
    process->mName = name;
    process->mpOwnerClass = ownerClass;
    process->mpParameterClass = parameterClass;
    process->mpFunction = function;
    container.addProcess(process);
}

}  // namespace

void cAIFSMProcessContainer::setup(const char* name, const KxDTI* ownerClass, cAIUserProcessCallback::Function update,
                                   cAIUserProcessCallback::Function state, const KxDTI* parameterClass) {
    mName = name;
    addCallback(*this, "update", ownerClass, parameterClass, update);
    addCallback(*this, "state", ownerClass, parameterClass, state);
}

// ---- References ----

void cAIUserProcessReference::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mContainerName", KX_PROP_TYPE_STRING, &mContainerName));
    list.add(KxProperty::field(this, "mCategoryName", KX_PROP_TYPE_STRING, &mCategoryName));
}

cAIUserProcessContainer* cAIUserProcessReference::findContainer() const {
    cAISvUserProcess* service = cAISvUserProcess::find();
    if (service == nullptr) return nullptr;
    if (mCategoryName.isEmpty()) return service->findContainer(mContainerName.text());
    KxDTI* category = cAIUserProcessContainer::DTI.findByName(mCategoryName.text());
    if (category == nullptr) return nullptr;
    return service->findContainerOfClass(mContainerName.text(), category);
}
