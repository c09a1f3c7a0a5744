#include "render/texture/rSceneTexture.h"

#include "core/object/KxDefineClass.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(rSceneTexture, rTexture, 0);

rSceneTexture::~rSceneTexture() { releaseScene(); }

void rSceneTexture::releaseScene() {
    if (mpScene != nullptr) mpScene->release();
    mpScene = nullptr;
}

void rSceneTexture::createScene(const nDraw::Scene::Param& param) {
    releaseScene();
    mpScene = nDraw::allocate<nDraw::Scene>(param);
}

u32 rSceneTexture::getOutputSizeWord() const {
    return mpScene != nullptr && mpScene->mpMainTarget != nullptr ? mpScene->mpMainTarget->mSizeWord : 0;
}
