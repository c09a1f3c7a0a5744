#pragma once
// nVX::uBg: the background of a VX place, a scenery model whose model,
// position and rotation the place's timeline sets. Without a model it
// neither moves nor draws.
#include "game/setvx/model/uAppCameraModel.h"

class cResource;

namespace nVX {

class uBg : public uAppCameraModel {
    KX_DECLARE_CLASS(uBg)

public:
    uBg();
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void draw(cDraw& draw) override;
    // The model goes first; a fixed background stays alive without it.
    void requestDelete() override;

private:
    cResource* getModelResource() const;
    void setModelResource(cResource* model);
};

}  // namespace nVX
