#pragma once
// Least form of the grass system: one instance, prepared once a frame.
#include "app/unit/cSystem.h"

class sGrass : public cSystem {
    KX_DECLARE_CLASS(sGrass)

public:
    sGrass();
    ~sGrass() override;
    static sGrass* getInstance() { return mpInstance; }

    // Fade distances and level of detail; nothing to prepare yet.
    void prepareFrame();

private:
    static sGrass* mpInstance;
};
