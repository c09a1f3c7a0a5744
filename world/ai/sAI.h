#pragma once
// Least form of the AI system: no task nodes yet.
#include "app/unit/cSystem.h"

class sAI : public cSystem {
    KX_DECLARE_CLASS(sAI)

public:
    void update() override;
    void clear() override;
    // Runs the per-frame slot of every active task node.
    void updateTasks();
};
