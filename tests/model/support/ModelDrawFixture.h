#pragma once
// Model units drawn on the headless render system with the shader package
// and the root archive the build writes (the model technique's programs
// among them): generated models loaded from a folder of the test under the
// data folder's native root, flat-
// colour materials of the model technique that log the pass mask of every
// opening, a 64 x 64 colour target with its depth target, a camera looking
// down -z at the origin from (0, 0, 5), and frames that execute and read the
// picture back. The GPU layer traces every call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "render/material/DrawMaterial.h"
#include "render/support/RootPackageRender.h"

namespace nMaterialTest {
class ParameterBlock;
}  // namespace nMaterialTest

// A flat-colour material of the model technique; every begin is logged
// with the context's pass mask.
class ModelTestMaterial : public nDraw::Material {
    KX_DECLARE_CLASS(ModelTestMaterial)

public:
    ModelTestMaterial() = default;
    explicit ModelTestMaterial(u32 technique) : nDraw::Material(technique) {}
    u32 begin(cDraw* draw, u32 sceneTarget) override;
    bool isAnimating() const override { return mAnimated; }
    Material* clone() override;
    // The shader object the vertex-shader parameter (0x681) names.
    u32 getReferenceIdentity(u32 identity) const override;

    std::vector<u32> mOpenedIn;
    bool mAnimated = false;
    u32 mShaderObject = 0;
};

class ModelDrawFixture : public RootPackageRender {
public:
    static constexpr u32 kSize = 64;
    static constexpr u32 kItems = 4096;
    static constexpr u32 kModelTechniqueSlot = 2938;
    // The material's base texture parameter, and the base-map function slot
    // of the model program with its textured variant.
    static constexpr u32 kBaseTextureSlot = 902;
    static constexpr u32 kBaseMapSlot = 2517;
    static constexpr u32 kTexturedBaseMapSlot = 2518;
    static constexpr f32 kClear = 64.0f / 255.0f;
    // The velocity pass, the previous-camera block and the motion block.
    static constexpr u16 kVelocityPass = 0x20;
    static constexpr u32 kPreviousCameraBlock = 379;
    static constexpr u32 kMotionBlock = 648;

protected:
    nGpu::Config config() const override;
    void SetUp() override;
    void TearDown() override;

    // The cube twice: the second primitive's bounding record lies at x = 50.
    static nModelFixture::Model cubeWithFarPrimitive();
    // A model file written under the scratch native root and loaded.
    rModel* loadModel(const char* path, const nModelFixture::Model& model);
    // A material of the model technique with base colour (r, g, b, a).
    ModelTestMaterial* makeMaterial(f32 r, f32 g, f32 b, f32 a = 1.0f);
    // A material of the model technique with extra constant blocks (slot, words).
    ModelTestMaterial* makeMaterial(const std::vector<std::pair<u32, std::vector<f32>>>& blocks);
    // A material of the model technique with base colour (r, g, b, a) and
    // base texture `texture`, whose reference parameter binds the base map
    // to its textured variant.
    ModelTestMaterial* makeTexturedMaterial(nDraw::Texture* texture, f32 r, f32 g, f32 b, f32 a = 1.0f);
    // A material of the model technique with the parameters of `block`.
    ModelTestMaterial* buildMaterial(nMaterialTest::ParameterBlock& block);
    // `material` as the model's own material of slot `index`, which units clone.
    static void installModelMaterial(rModel* model, u32 index, nDraw::Material* material);
    // A unit showing `model` with `materials` in its slots, moved once.
    uBaseModel* makeUnit(rModel* model, const std::vector<ModelTestMaterial*>& materials);

    // Opens a frame (the render frame and the context's) with the camera,
    // the target cleared, viewport `viewport` and pass mask `passMask`.
    void beginFrame(u32 viewport = 0, u16 passMask = 1);
    // The camera of the frame at (0, 0, z) looking down -z, and viewport number.
    void setCamera(f32 z, u32 viewport = 0);
    // A velocity-pass frame into `map` (10-bit RGB) under a still camera: the
    // previous-camera block is this frame's camera, the motion block keeps no
    // limit and scales by 1, and the map is cleared to no motion.
    void beginVelocityFrame(nDraw::Texture* map);
    // The velocity in texture coordinates that such a map's texel holds in
    // `channel` (0 x, 1 y).
    static f32 velocityAt(const std::vector<u8>& texels, u32 x, u32 y, u32 channel);
    // Executes the frame; the picture's RGBA rows.
    std::vector<u8> endFrame();
    // The cache entries of `unit` that hold a command object.
    static u32 recordedEntries(const uBaseModel* unit);
    static u32 pixel(const std::vector<u8>& rgba, u32 x, u32 y, u32 k) { return rgba[(size_t(y) * kSize + x) * 4 + k]; }

    // The models' folder under the data folder's native root (removed at the end).
    std::string mModelFolder;
    std::string mModelRoot;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
    std::vector<uBaseModel*> mUnits;
    std::vector<rModel*> mModels;
    std::vector<nDraw::Material*> mMaterials;
};
