#pragma once
// Least form of the capture system: its update ends the frame and records
// nothing yet.
#include "app/unit/cSystem.h"

class sCapture : public cSystem {
    KX_DECLARE_CLASS(sCapture)

public:
    void update() override;
};
