#pragma once
// Least forms of the network system (with its parameter block) and of the
// remote-procedure system.
#include "app/unit/cSystem.h"

class sNetwork : public cSystem {
    KX_DECLARE_CLASS(sNetwork)

public:
    struct Param {
        u32 mFlags = 0;
        u32 mPort = 0;
        u32 mSessionBytes = 0;
        u32 mPeerCount = 0;
    };

    sNetwork() = default;
    explicit sNetwork(const Param& param) : mParam(param) {}

    void update() override;
    void clear() override;

    Param mParam;
};

class sRemoteProcedure : public cSystem {
    KX_DECLARE_CLASS(sRemoteProcedure)

public:
    void update() override;
};
