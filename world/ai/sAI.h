#pragma once
// Least form of the AI system: no task nodes yet; it keeps its services,
// made on first use.
#include <vector>

#include "app/unit/cSystem.h"
#include "world/ai/cAISvUserProcess.h"

class sAI : public cSystem {
    KX_DECLARE_CLASS(sAI)

public:
    sAI();
    ~sAI() override;
    static sAI* getInstance() { return mpInstance; }

    void update() override;
    void clear() override;
    // Runs the per-frame slot of every active task node.
    void updateTasks();
    // The service of that class, made on first use; null for a class that is
    // no service.
    cAIService* findService(const KxDTI* record);
    // The service of that class when one was made, or null.
    cAIService* findExistingService(const KxDTI* record) const;

private:
    static sAI* mpInstance;
    std::vector<cAIService*> mServices;
};
