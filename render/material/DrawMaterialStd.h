#pragma once
// nDraw::MaterialStd: the material of lit surfaces in the deferred-lighting
// renderer. On top of the base binding it adds the scene extension (the
// light accumulation and transparency targets, one extra pass into the
// G-buffer targets) and, with option bit 0, a tangent pass. The three
// subclasses differ only in their technique identity.
#include "render/material/DrawMaterial.h"

namespace nDraw {

class MaterialStd : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialStd)

public:
    static constexpr u32 TECHNIQUE_ID = 0x25FCFB86;

    MaterialStd() : Material(TECHNIQUE_ID) {}
    u32 begin(cDraw* draw, u32 sceneTarget) override;
    bool beginExtraPass(cDraw* draw, u32 pass) override;
    void endExtraPass(cDraw* draw, u32 pass) override;
    // Its own technique's pass 3 is its reflective-map pass.
    bool drawsReflectiveMap() const override { return false; }

private:
    // The pass count with the scene extension's pass when it applies.
    u32 extendForScene(cDraw* draw, u32 passes);
    bool tangentPassApplies(const cDraw* draw) const;
    void beginTangentPass(cDraw* draw);
    bool beginGBufferPass(cDraw* draw);
};

class MaterialStdEst : public MaterialStd {
    KX_DECLARE_CLASS(nDraw::MaterialStdEst)

public:
    static constexpr u32 TECHNIQUE_ID = 0xC111EB89;
    MaterialStdEst() { mTechnique = TECHNIQUE_ID; }
};

class MaterialStdPN : public MaterialStd {
    KX_DECLARE_CLASS(nDraw::MaterialStdPN)

public:
    static constexpr u32 TECHNIQUE_ID = 0x9F515B8C;
    MaterialStdPN() { mTechnique = TECHNIQUE_ID; }
};

class MaterialStdDM : public MaterialStd {
    KX_DECLARE_CLASS(nDraw::MaterialStdDM)

public:
    static constexpr u32 TECHNIQUE_ID = 0xE73FAB8E;
    MaterialStdDM() { mTechnique = TECHNIQUE_ID; }
};

}  // namespace nDraw
