#pragma once
// uWeather: the sky tied to the scene's lighting and the clouds. It embeds
// one sky and four cloud layers and owns a directional and a hemisphere
// light, which it creates on mLightUnitLine and keeps alive. Every move it
// moves the sky, hands each layer the sun direction of the previous sky move
// and the sun and ambient colours at the layer's height, and lights the
// scene from the sky's colours at height 100, each through a scale.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "fx/environment/uCloudControl.h"
#include "fx/environment/uSky.h"

class uHemiSphereLight;
class uInfiniteLight;

class uWeather : public cUnit {
    KX_DECLARE_CLASS(uWeather)

public:
    static constexpr u32 LAYER_NUM = 4;
    static constexpr f32 LIGHT_HEIGHT = 100.0f;

    uWeather();
    ~uWeather() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;

    u32 getLightUnitLine() const { return mLightUnitLine; }
    // Before init only stores; after it, both lights are replaced on the new line.
    void setLightUnitLine(u32 line);

    uInfiniteLight* getInfiniteLight() const;
    uHemiSphereLight* getHemiSphereLight() const;
    // An ambient colour in 0 to 1 as bytes, each channel held to 0 to 255, alpha 255.
    static KxColor ambientBytes(const KxVector4& colour);

    uSky mSkyUnit{uSky::DEPTH_MAP_SIDE, uSky::DEPTH_MAP_SIDE};
    uCloudControl mCloudUnit[LAYER_NUM];
    f32 mInfiniteLightScale = 1.0f;
    f32 mHemiSphereLightScale = 1.0f;
    f32 mCloudSunColorScale = 1.0f;
    f32 mCloudAmbientColorScale = 1.0f;

private:
    void createInfiniteLight();
    void createHemiSphereLight();
    // Drops a light no longer alive, then creates a missing one.
    void keepLights();
    void lightLayers(const KxVector3& sunDirection);
    void lightScene(const KxVector3& sunDirection);

    cUnitRef mInfiniteLight;
    cUnitRef mHemiSphereLight;
    u32 mLightUnitLine = 8;
    bool mInitialising = true;
};
