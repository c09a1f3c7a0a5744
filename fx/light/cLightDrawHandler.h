#pragma once
// Light draw handlers: each real-time light owns one, which draws the
// light's reach into the light-accumulation targets of the deferred pass.
// A global light covers the screen with a quad; a local one draws a volume
// (sphere, cone or box) culled against the camera and, when it covers much
// of the screen or holds the camera, marked in the stencil first so that
// only the pixels inside it are lit.
#include "core/math/KxMatrix44.h"
#include "fx/light/cLightVolume.h"
#include "geometry/shape/KxShapeValues.h"

class cDraw;
class uLight;

class cLightDrawHandler {
public:
    // The light's draw-pass bits the handler owns: the light-pass branches'.
    static constexpr u32 DRAW_PASS_BITS = 0x11;

    virtual ~cLightDrawHandler() = default;
    // Keeps the light's draw-pass bits and refits the shape.
    virtual void updateFromLight(uLight* light) = 0;
    // True when the light needs no drawing in this draw; writes the light's
    // range constant otherwise.
    virtual bool isCulled(cDraw& draw, const uLight& light) const = 0;
    virtual void drawVolume(cDraw& draw, const uLight& light, bool firstPass) const = 0;

    // The handler of the light's class, from the unit allocator; null when
    // that has no room.
    static cLightDrawHandler* create(const uLight& light);
    static void destroy(cLightDrawHandler* handler);

protected:
    // Bits 0x01 and 0x10 of the light's draw-pass word.
    static void setDrawPassBits(uLight& light, bool on);
};

// Handlers with a mesh placed over the light's reach.
class cShapedLightDrawHandler : public cLightDrawHandler {
public:
    void updateFromLight(uLight* light) override;
    bool isCulled(cDraw& draw, const uLight& light) const override;
    void drawVolume(cDraw& draw, const uLight& light, bool firstPass) const override;

    virtual void fitToLight(const uLight& light) = 0;
    virtual const KxMatrix44& getMatrix() const = 0;
    // The volume meets the camera's near box.
    virtual bool isCameraInside(const cDraw& draw, const uLight* light) const = 0;
    virtual void drawGeometry(cDraw& draw) const = 0;

    // The camera at its position with its axes, the near plane's corner as
    // half extents.
    static KxOBB cameraNearBox(const cDraw& draw);
    // Whether the volume takes the stencil-marking pass first.
    static bool takesTwoPasses(bool inside, f32 radius, f32 depth, bool firstPass, f32 threshold);
    // Fade of a light at view depth `depth` (1 without fading); false when
    // it lies past the fade-out distance.
    static bool fadeOfDepth(const uLight& light, f32 depth, f32& fade);
};

class cGlobalLightDrawHandler : public cLightDrawHandler {
public:
    // Bits on only while hybrid lighting is off: with it, the object
    // shaders apply global lights themselves.
    void updateFromLight(uLight* light) override;
    bool isCulled(cDraw&, const uLight&) const override { return false; }
    void drawVolume(cDraw& draw, const uLight& light, bool firstPass) const override;
};

class cPointLightDrawHandler : public cShapedLightDrawHandler {
public:
    void fitToLight(const uLight& light) override;
    const KxMatrix44& getMatrix() const override { return mVolume.getMatrix(); }
    bool isCameraInside(const cDraw& draw, const uLight* light) const override;
    void drawGeometry(cDraw& draw) const override { mVolume.drawMesh(draw); }
    const cSphereLightVolume& getVolume() const { return mVolume; }

private:
    cSphereLightVolume mVolume;
};

class cSpotLightDrawHandler : public cShapedLightDrawHandler {
public:
    void fitToLight(const uLight& light) override;
    const KxMatrix44& getMatrix() const override { return mVolume.getMatrix(); }
    bool isCameraInside(const cDraw& draw, const uLight* light) const override;
    void drawGeometry(cDraw& draw) const override { mVolume.drawMesh(draw); }
    const cConeLightVolume& getVolume() const { return mVolume; }

private:
    cConeLightVolume mVolume;
};

// A unit cube scaled and placed by the world matrix.
class cBoxLightDrawHandler : public cShapedLightDrawHandler {
public:
    void fitToLight(const uLight& light) override;
    const KxMatrix44& getMatrix() const override { return mMatrix; }
    bool isCameraInside(const cDraw& draw, const uLight* light) const override;
    void drawGeometry(cDraw& draw) const override { drawUnitCube(draw); }
    // Eight corners of +-1 and 36 indices, in frame vertex memory.
    static bool drawUnitCube(cDraw& draw);

protected:
    // Rows: the axes times the half extents, then the centre.
    void setMatrixFromBox(const KxOBB& box);

    KxMatrix44 mMatrix = KxMatrix44::identity();
};

// A cube fitted to an oriented box of the light.
class cOrientedLightDrawHandler : public cBoxLightDrawHandler {
public:
    bool isCameraInside(const cDraw& draw, const uLight* light) const override;
    const KxOBB& getBox() const { return mBox; }

protected:
    void setBox(const KxOBB& box);

    KxOBB mBox{KxMatrix44::identity(), {1.0f, 1.0f, 1.0f, 0.0f}};
};

class cCapsuleLightDrawHandler : public cOrientedLightDrawHandler {
public:
    void fitToLight(const uLight& light) override;
};

class cCuboidLightDrawHandler : public cOrientedLightDrawHandler {
public:
    void fitToLight(const uLight& light) override;
};

// The deferred light pass of one light, run by the light's draw.
void drawLightPass(const cLightDrawHandler& handler, cDraw& draw, uLight& light);
