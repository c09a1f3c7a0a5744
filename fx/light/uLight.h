#pragma once
// Least forms of the light units. Every light registers with the scene from
// its constructor and leaves it in its destructor; the scene reads their
// flag words, groups, shader identities and spheres, and asks them for their
// harmonics and their per-light constants. The infinite light ("mDir"
// towards the light) and the hemisphere light are global, the point light
// local (it enters the scene's light tree), the ambient light gives the
// ambient terms.
#include "app/unit/cUnit.h"
#include "core/math/KxVector.h"
#include "render/scene/SceneUnits.h"

class uLight : public cUnit, public cSceneLight {
    KX_DECLARE_CLASS(uLight)

public:
    static constexpr u32 TYPE_INFINITE = 0x100;
    static constexpr u32 TYPE_POINT = 0x200;
    static constexpr u32 TYPE_AMBIENT = 0x400;
    static constexpr u32 DEFAULT_PRIORITY = 127;

    uLight();
    ~uLight() override;
    void buildPropertyList(KxPropertyList& list) override;
    void getSceneOrder(s32& kind, s32& order) override;

    // ---- What the scene reads ----
    u32 getLightFlags() const override { return mLightFlags; }
    void setLightFlags(u32 flags) override { mLightFlags = flags; }
    u32 getLightGroup() const override { return mGroup; }
    u32 getLightShader() const override { return mLightShader; }
    u32 getApproximateShader() const override { return mApproximateShader; }
    KxSphere getLightSphere() const override { return mSphere; }
    rTexture* getCookie() const override { return mpCookie; }
    // Nothing here; the light kinds write their own.
    bool computeHarmonics(cDraw& context, const KxSphere& sphere, f32 out[36]) override;
    // Binds a block to slot 564 (position and radius, then colour) and sets
    // the per-index slots 1386 + i and 1394 + i to their defaults with the
    // light shader identity as identity word.
    void setupLocalConstants(cDraw& context, u32 index, bool approximate, u32 reserved) override;
    sScene::BvhHandle* getBvhHandle() override { return &mBvh; }
    bool getBvhBox(sScene::Box& box) override;
    bool entersTree() const override { return (mLightFlags & FLAG_LOCAL) != 0; }

    u32 getAttr() const { return mLightFlags & 0xFF; }
    void setAttr(u32 attr) { mLightFlags = (mLightFlags & ~0xFFu) | (attr & 0xFF); }
    void setPriority(u32 priority) { mLightFlags = (mLightFlags & 0x1FFFF) | priority << 17; }
    void setLocal(bool on) { mLightFlags = on ? mLightFlags | FLAG_LOCAL : mLightFlags & ~FLAG_LOCAL; }
    // The harmonics of a directional light of this colour towards `d`
    // (unit length), whose evaluation is about colour x max(n.d, 0).
    void writeDirectional(const KxVector3& d, f32 out[36]) const;

    u32 mLightFlags = DEFAULT_PRIORITY << 17;
    u32 mGroup = 1;
    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    u32 mLightShader = 0;
    u32 mApproximateShader = 0;
    sScene::Box mBox{};
    KxSphere mSphere{};
    rTexture* mpCookie = nullptr;
    sScene::BvhHandle mBvh;
};

class uAmbientLight : public uLight, public cSceneAmbientLight {
    KX_DECLARE_CLASS(uAmbientLight)

public:
    uAmbientLight();
    void buildPropertyList(KxPropertyList& list) override;
    void getSceneOrder(s32& kind, s32& order) override;
    // Answers true without writing: the ambient terms go their own way.
    bool computeHarmonics(cDraw& context, const KxSphere& sphere, f32 out[36]) override;
    KxVector4 getAmbientColor() const override { return mColor; }
    f32 getLightMapAtten() const override { return mLightMapAtten; }
    f32 getEnvMapAtten() const override { return mEnvMapAtten; }
    rTexture* getEnvCubeTexture() const override { return mpEnvCubeTexture; }

    f32 mLightMapAtten = 1.0f;
    f32 mEnvMapAtten = 1.0f;
    rTexture* mpEnvCubeTexture = nullptr;
};

class uInfiniteLight : public uLight {
    KX_DECLARE_CLASS(uInfiniteLight)

public:
    uInfiniteLight();
    void buildPropertyList(KxPropertyList& list) override;
    bool computeHarmonics(cDraw& context, const KxSphere& sphere, f32 out[36]) override;

    KxVector4 mDir{0.0f, -1.0f, 0.0f, 0.0f};
};

class uHemiSphereLight : public uLight {
    KX_DECLARE_CLASS(uHemiSphereLight)

public:
    uHemiSphereLight();
    // Only the constant term, 2 sqrt(pi) x colour: it evaluates to the colour.
    bool computeHarmonics(cDraw& context, const KxSphere& sphere, f32 out[36]) override;
};

class uPointLight : public uLight {
    KX_DECLARE_CLASS(uPointLight)

public:
    uPointLight();
    void buildPropertyList(KxPropertyList& list) override;
    // Places the light: its sphere and its box.
    void setPlace(const KxVector3& position, f32 radius);
    // Directional towards the light from the sphere's centre, when the
    // spheres meet.
    bool computeHarmonics(cDraw& context, const KxSphere& sphere, f32 out[36]) override;
};
