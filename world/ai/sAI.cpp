#include "world/ai/sAI.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sAI, cSystem, 0);

void sAI::update() { kxTraceCall("sAI", "update"); }
void sAI::clear() { kxTraceCall("sAI", "clear"); }
void sAI::updateTasks() { kxTraceCall("sAI", "updateTasks"); }

sAI* sAI::mpInstance = nullptr;

sAI::sAI() { mpInstance = this; }

sAI::~sAI() {
    for (cAIService* service : mServices) kxDelete(service);
    if (mpInstance == this) mpInstance = nullptr;
}

cAIService* sAI::findExistingService(const KxDTI* record) const {
    for (cAIService* service : mServices)
        if (service->getDTI() == record) return service;
    return nullptr;
}

cAIService* sAI::findService(const KxDTI* record) {
    if (record == nullptr) return nullptr;
    if (cAIService* service = findExistingService(record)) return service;
    KxObject* made = record->newInstance();
    if (made == nullptr) return nullptr;
    if (!made->isKindOf(&cAIService::DTI)) {
        kxDelete(made);
        return nullptr;
    }
    mServices.push_back(static_cast<cAIService*>(made));
    return mServices.back();
}
