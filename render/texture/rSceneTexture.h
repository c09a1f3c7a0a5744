#pragma once
// Least form of the scene texture: a texture resource that owns the render
// targets of one rendered view (an nDraw::Scene). A camera viewport can draw
// into it; its output is the scene's main colour target.
#include "render/objects/DrawScene.h"
#include "render/texture/rTexture.h"

class rSceneTexture : public rTexture {
    KX_DECLARE_CLASS(rSceneTexture)

public:
    ~rSceneTexture() override;

    // Replaces the owned scene by one made from `param`.
    void createScene(const nDraw::Scene::Param& param);
    nDraw::Scene* getScene() const { return mpScene; }
    // The size word of the output texture (width in bits 0-15, height in
    // bits 16-29), or 0 without one.
    u32 getOutputSizeWord() const;

private:
    void releaseScene();

    nDraw::Scene* mpScene = nullptr;
};
