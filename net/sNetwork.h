#pragma once
// Least forms of the network system (with its parameter block and its
// achievement object) and of the remote-procedure system.
#include <memory>

#include "app/unit/cSystem.h"
#include "net/KxNetAchievement.h"

class sNetwork : public cSystem {
    KX_DECLARE_CLASS(sNetwork)

public:
    struct Param {
        u32 mFlags = 0;
        u32 mPort = 0;
        u32 mSessionBytes = 0;
        u32 mPeerCount = 0;
    };

    // The first instance becomes the singleton.
    sNetwork();
    explicit sNetwork(const Param& param);
    ~sNetwork() override;
    static sNetwork* getInstance() { return mpInstance; }

    void update() override;
    void clear() override;

    // Creates the achievement object when none is held.
    virtual void createAchievementObject();
    void deleteAchievementObject();
    nNetwork::nAchievement::Object* getAchievementObject() const { return mpAchievement.get(); }

    Param mParam;

private:
    std::unique_ptr<nNetwork::nAchievement::Object> mpAchievement;
    static sNetwork* mpInstance;
};

class sRemoteProcedure : public cSystem {
    KX_DECLARE_CLASS(sRemoteProcedure)

public:
    void update() override;
};
