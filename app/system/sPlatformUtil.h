#pragma once
// sPlatformUtil: the platform-utility system. It has no work of its own and
// answers the main system's fan-outs with cSystem's empty operations.
#include "app/unit/cSystem.h"

class sPlatformUtil : public cSystem {
    KX_DECLARE_CLASS(sPlatformUtil)

public:
    sPlatformUtil();
    ~sPlatformUtil() override;
    static sPlatformUtil* getInstance() { return mpInstance; }
    // Nothing to do each frame.
    void update() override;

private:
    static sPlatformUtil* mpInstance;
};
