#include "render/scene/sScene.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sScene, cSystem, 0);

void sScene::update() { kxTraceCall("sScene", "update"); }
