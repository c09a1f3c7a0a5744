#pragma once
// rSky ("sky"): the fixed description of a sky: the planet and its air, the
// observer's place, the sun and the moon with their light, textures and
// sizes, and the colour keys of the starry sky. Lengths are kilometres,
// angles degrees, colours linear RGB (the fourth component unused).
//
// A file holds the magic "SKY ", the version 6, the fields in the order of
// SkyParameters, the sun texture's path after mSunDistance and the moon
// texture's path at the end, each NUL-terminated.
#include "app/resource/cResource.h"
#include "core/math/KxVector.h"

struct SkyParameters {
    KxVector4 mSunColor{14.0f, 14.0f, 14.0f, 0.0f};
    KxVector4 mNightAmbientColor{};
    KxVector4 mWaveLength{650.0f, 570.0f, 475.0f, 0.0f};
    f32 mRayleighConstant = 0.00093280536f;
    f32 mAxialTilt = 23.4f;
    u32 mReverseRotation = 0;
    u32 mSunLongitude = 0;
    f32 mLatitude = 34.6f;
    f32 mSunIntensity = 1.0f;
    f32 mEarthRadius = 6367.0f;
    f32 mAtmosphereHeight = 100.0f;
    f32 mRayleighScaleHeight = 25.0f;
    f32 mMieHeight = 10.0f;
    f32 mMieScaleHeight = 2.5f;
    f32 mScatterScale = 2.5f;
    f32 mSunSize = 0.1f;
    f32 mSunDiameter = 1392000.0f;
    f32 mSunDistance = 149597872.0f;
    KxVector4 mStarrySkyColor[4] = {};
    f32 mStarrySkyParam[2] = {0.8660254f, 0.49999997f};
    f32 mMoonAge = 0.0f;
    f32 mMoonInclination = 5.1454f;
    f32 mMoonNodeLongitude = 0.0f;
    f32 mMoonSize = 0.1f;
    f32 mMoonRadius = 1737.15f;
    f32 mMoonDistance = 384400.0f;
    f32 mMoonIntensity = 1.0f;
    KxVector4 mMoonColor{1.0f, 1.0f, 1.0f, 0.0f};
    f32 mEarthshine = 0.01f;
};

class rSky : public cResource, public SkyParameters {
    KX_DECLARE_CLASS(rSky)

public:
    static constexpr u32 MAGIC = 0x20594B53;
    static constexpr u32 VERSION = 6;
    // The reader's buffer for a texture path, with its NUL.
    static constexpr u32 PATH_CAPACITY = 259;

    rSky();
    ~rSky() override;
    const char* getExtension() override { return "sky"; }
    // Drops the textures of an earlier load first. False for a wrong magic
    // or version (the fields keep their values) and for a file that ends
    // before its last field (nothing taken from it).
    bool load(KxStream& stream) override;
    // False when the stream did not take every byte.
    bool save(KxStream& stream) override;

    // Per channel 0.01 / (mRayleighConstant / (wavelength / blue wavelength)^4).
    KxVector4 getRayleighInverse() const;

    // Owned references; null: no sun disc, no moon.
    cResource* mpSunTexture = nullptr;
    cResource* mpMoonTexture = nullptr;

private:
    void releaseTextures();
};
