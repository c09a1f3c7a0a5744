#pragma once
// nDraw::Material: the draw material (least form: its technique identity);
// nDraw::MaterialNull: the default material the shader system makes for
// models that name no known material.
#include "render/objects/DrawResource.h"

namespace nDraw {

class Material : public Resource {
    KX_DECLARE_CLASS(nDraw::Material)

public:
    Material() = default;
    ~Material() override = default;

    // The identity of the technique the material draws with.
    virtual u32 getTechniqueId() const { return 0; }
};

class MaterialNull : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialNull)

public:
    static constexpr u32 TECHNIQUE_ID = 0x4af70b74;

    u32 getTechniqueId() const override { return TECHNIQUE_ID; }
};

}  // namespace nDraw
