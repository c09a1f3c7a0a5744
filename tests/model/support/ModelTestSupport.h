#pragma once
// What the model tests run on: a headless render system, a resource manager
// in a scratch start directory with the build's shader package (for the
// vertex formats and the default material), generated model files written
// under the native root, and a material resource class of the tests that
// model resources bind their materials from (extension "tmat": one material
// name a line; a line "noise NAME" or "object NAME" gives the material the
// shader object of the noise or object-space set-up).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/support/FileTestSupport.h"
#include "platform/ScratchDir.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"

class sShader2;
class rModel;

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

// A material of the test resource: its name and the shader object that its
// vertex-shader parameter names.
class TestMaterial : public nDraw::Material {
    KX_DECLARE_CLASS(TestMaterial)

public:
    Material* clone() override;
    u32 getReferenceIdentity(u32 identity) const override;
    bool isAnimating() const override { return mAnimated; }
    void updateAnimation(f32 delta) override { mAnimatedFrames += delta; }

    std::string mName;
    u32 mShaderObject = 0;
    bool mAnimated = false;
    f32 mAnimatedFrames = 0.0f;
};

// Test materials ("tmat"): one material a line, "[kind ]name", the kind
// "noise", "object", "animated" or "id<N>" (the material's ID N).
class rTestMaterials : public cResource {
    KX_DECLARE_CLASS(rTestMaterials)

public:
    rTestMaterials() { mAttr = ATTR_NATIVE; }
    ~rTestMaterials() override;
    const char* getExtension() override { return "tmat"; }
    bool load(KxStream& stream) override;
    // The material of that name, or null.
    TestMaterial* find(const char* name) const;

    std::vector<TestMaterial*> mMaterials;
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the native root ("model\\cube" and extension "mod").
    void writeNative(const std::string& path, const char* extension, const std::vector<u8>& bytes);
    rModel* request(const char* path);
    rTestMaterials* requestMaterials(const char* path);

    ScratchDir mDir;
    std::unique_ptr<cCurrentDirectoryScope> mScope;
    alignas(16) unsigned char mRenderBlock[sizeof(sRender)];
    sRender* mpRender = nullptr;
    sResource* mpManager = nullptr;
    sShader2* mpShader = nullptr;
};
