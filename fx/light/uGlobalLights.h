#pragma once
// The scene-wide lights: the directional light (real-time or approximate),
// the ambient light the scene reads directly, and the approximate sky
// (hemisphere) and back lights.
#include "fx/light/uLight.h"

class uInfiniteLight : public uLight {
    KX_DECLARE_CLASS(uInfiniteLight)

public:
    uInfiniteLight();
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    // The lobe along mDir as stored.
    bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) override;

    // Towards the light; in view space with ATTR_CAMERA_RELATIVE.
    KxVector3 mDir{0.0f, 0.0f, 1.0f, 0.0f};

private:
    KxVector3 worldDirection() const;
};

class uAmbientLight : public uLight, public cSceneAmbientLight {
    KX_DECLARE_CLASS(uAmbientLight)

public:
    static constexpr const char* DEFAULT_CUBE = "system\\texture\\DefaultCube_CM";

    // Requests the default environment cube.
    uAmbientLight();
    ~uAmbientLight() override;
    void buildPropertyList(KxPropertyList& list) override;
    void update() override {}
    void getSceneOrder(s32& kind, s32& order) override;
    KxVector4 getAmbientColor() const override { return mColor; }
    f32 getLightMapAtten() const override { return mLightMapAtten; }
    f32 getEnvMapAtten() const override { return mEnvMapAtten; }
    rTexture* getEnvCubeTexture() const override;
    cResource* getEnvCube() const { return mpEnvCubeTexture; }
    void setEnvCube(cResource* texture);

    f32 mLightMapAtten = 1.0f;
    f32 mEnvMapAtten = 0.75f;

private:
    cResource* mpEnvCubeTexture = nullptr;
};

class uHemiSphereLight : public uLight {
    KX_DECLARE_CLASS(uHemiSphereLight)

public:
    uHemiSphereLight();
    void buildPropertyList(KxPropertyList& list) override;
    void move() override {}
    bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) override;

    // The lower side's colour; mColor is the upper side's.
    KxVector3 mRevColor{0.0f, 0.0f, 0.0f, 0.0f};
    // Points to the upper side.
    KxVector3 mDir{0.0f, 1.0f, 0.0f, 0.0f};
};

class uBackLight : public uLight {
    KX_DECLARE_CLASS(uBackLight)

public:
    uBackLight();
    void move() override {}
    // The lobe along the draw's viewing direction: light from behind the
    // objects as the camera sees them.
    bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) override;
};
