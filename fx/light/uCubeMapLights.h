#pragma once
// The cube-map lights: approximate lights whose harmonics come from a cube
// texture's stored coefficients, scaled by the light's colour. The base
// lights everywhere; the point, capsule and cuboid forms fade out with the
// distance from a point or a segment, or across a turned box. They give no
// light-pass keys and never flip their buffer half.
#include "fx/light/cFadeBox.h"
#include "fx/light/uLight.h"

class uCubeMapLight : public uLight {
    KX_DECLARE_CLASS(uCubeMapLight)

public:
    uCubeMapLight();
    ~uCubeMapLight() override;
    void buildPropertyList(KxPropertyList& list) override;
    void move() override {}
    bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) override;

    cResource* getCubeMap() const { return mpCubeMap; }
    // Holds the texture and copies its coefficients into floats 0-8 of the
    // factors; the texture already held keeps the factors as edited.
    void setCubeMap(cResource* texture);

    KxVector4 FactorR[3] = {};
    KxVector4 FactorG[3] = {};
    KxVector4 FactorB[3] = {};

protected:
    explicit uCubeMapLight(bool local);
    // The base harmonics scaled by `a`; false when there is no texture.
    bool scaledSH(cDraw& context, const KxSphere& sphere, f32 a, f32 out[36]);

private:
    cResource* mpCubeMap = nullptr;
};

class uPointCubeMapLight : public uCubeMapLight {
    KX_DECLARE_CLASS(uPointCubeMapLight)

public:
    uPointCubeMapLight() : uCubeMapLight(true) {}
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) override;

    KxVector3 mPos{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;
};

class uCapsuleCubeMapLight : public uCubeMapLight {
    KX_DECLARE_CLASS(uCapsuleCubeMapLight)

public:
    uCapsuleCubeMapLight() : uCubeMapLight(true) {}
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) override;

    KxVector3 mPosA{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mPosB{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;
};

class uCuboidCubeMapLight : public uCubeMapLight {
    KX_DECLARE_CLASS(uCuboidCubeMapLight)

public:
    uCuboidCubeMapLight();
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // The sphere's radius is not used.
    bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) override;

    KxVector3 getCenter() const { return mFade.getCenter(); }
    void adjustCenter() { mFade.adjustCenter(); }
    KxVector3 getAngle() { return mFade.getAngle(); }
    void setAngle(KxVector3 angles) { mFade.setAngle(angles); }
    // World to box space, the box being [-1, 1] on each axis.
    const KxMatrix44& getInverseBoxMatrix() const { return mFade.mInverse; }

    cFadeBox mFade;
};
