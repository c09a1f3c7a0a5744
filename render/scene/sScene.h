#pragma once
// Least forms of the scene system (with its node capacity and the lighting
// switch the main system sets) and of the occlusion system (one instance).
#include "app/unit/cSystem.h"

class sScene : public cSystem {
    KX_DECLARE_CLASS(sScene)

public:
    sScene();
    explicit sScene(u32 capacity);
    ~sScene() override;
    static sScene* getInstance() { return mpInstance; }

    void update() override;

    // The texture-detail options texture loading reads.
    u32 getTextureDetail() const { return mTextureDetail; }
    u32 getTextureMipLimit() const { return mTextureMipLimite; }

    u32 mCapacity = 0;
    u32 mTextureDetail = 0;
    u32 mTextureMipLimite = 1;
    bool mUseBalanceSimulatedLighting = false;

private:
    static sScene* mpInstance;
};

class sOccluder : public cSystem {
    KX_DECLARE_CLASS(sOccluder)

public:
    sOccluder();
    ~sOccluder() override;
    static sOccluder* getInstance() { return mpInstance; }

private:
    static sOccluder* mpInstance;
};
