#pragma once
// uScreenMap: keeps the shared scene-copy texture loaded while it lives and
// carries a priority; it has no move or draw of its own.
#include "app/unit/cUnit.h"

class cResource;

class uScreenMap : public cUnit {
    KX_DECLARE_CLASS(uScreenMap)

public:
    static constexpr const char* SCREEN_TEXTURE = "system\\filter\\KfTempSceneTexture";

    uScreenMap();
    ~uScreenMap() override;
    void buildPropertyList(KxPropertyList& list) override;

    cResource* mpScreenMap = nullptr;
    s32 mPriority = 0;
};
