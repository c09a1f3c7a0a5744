#pragma once
// Least forms of the AI's objects, services and the user-process service:
// the service holds containers of named user processes, which the episode
// sets register; running the processes comes with the AI.
#include <vector>

#include "core/object/KxObject.h"

class cAIObject : public KxObject {
    KX_DECLARE_CLASS(cAIObject)
};

class cAIService : public cAIObject {
    KX_DECLARE_CLASS(cAIService)
};

class cAIUserProcessContainer : public cAIObject {
    KX_DECLARE_CLASS(cAIUserProcessContainer)

public:
    std::vector<const char*> mProcessNames;
};

class cAISvUserProcess : public cAIService {
    KX_DECLARE_CLASS(cAISvUserProcess)

public:
    ~cAISvUserProcess() override;
    // Takes the container over.
    void addContainer(cAIUserProcessContainer* container);
    // Deletes every container.
    void clearContainers();
    u32 getContainerNum() const { return static_cast<u32>(mContainers.size()); }
    const cAIUserProcessContainer* getContainer(u32 index) const {
        return index < mContainers.size() ? mContainers[index] : nullptr;
    }

private:
    std::vector<cAIUserProcessContainer*> mContainers;
};
