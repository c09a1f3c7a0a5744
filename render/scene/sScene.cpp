#include "render/scene/sScene.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sScene, cSystem, 0);
KX_DEFINE_CLASS(sOccluder, cSystem, 0);

sOccluder* sOccluder::mpInstance = nullptr;
sScene* sScene::mpInstance = nullptr;

sScene::sScene() { mpInstance = this; }

sScene::sScene(u32 capacity) : mCapacity(capacity) { mpInstance = this; }

sScene::~sScene() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sScene::update() { kxTraceCall("sScene", "update"); }

sOccluder::sOccluder() { mpInstance = this; }

sOccluder::~sOccluder() {
    if (mpInstance == this) mpInstance = nullptr;
}
