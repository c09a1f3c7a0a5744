#include "world/ai/cAISvUserProcess.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(cAIObject, KxObject, 0);
KX_DEFINE_CLASS(cAIService, cAIObject, 0);
KX_DEFINE_CLASS(cAIUserProcessContainer, cAIObject, 0);
KX_DEFINE_CLASS(cAISvUserProcess, cAIService, 0);

cAISvUserProcess::~cAISvUserProcess() { clearContainers(); }

void cAISvUserProcess::addContainer(cAIUserProcessContainer* container) {
    if (container != nullptr) mContainers.push_back(container);
}

void cAISvUserProcess::clearContainers() {
    for (cAIUserProcessContainer* container : mContainers) kxDelete(container);
    mContainers.clear();
}
