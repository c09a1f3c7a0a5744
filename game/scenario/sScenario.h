#pragma once
// Least forms of the scenario systems of the two episode sets: the state
// reset at start-up and an update that progresses nothing yet.
#include "app/unit/cSystem.h"

class sScenario : public cSystem {
    KX_DECLARE_CLASS(sScenario)

public:
    void update() override;
    void clear() override;
    void buildDebugMenu(KxPropertyList& list) override;
    // Resets the scenario state.
    virtual void initState();
};

namespace nVX {
class sScenario : public ::sScenario {
    KX_DECLARE_CLASS(sScenario)
};
}  // namespace nVX

namespace nQK {
class sScenario : public ::sScenario {
    KX_DECLARE_CLASS(sScenario)
};
}  // namespace nQK
