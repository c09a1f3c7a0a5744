#pragma once
// A material file for tests over the generated package: one material of
// every class, a render-target texture resource, a baked curve and an
// animation block on the first material.
#include <string>
#include <vector>

#include "render/material/DrawMaterialKinds.h"
#include "render/material/DrawMaterialSSS.h"
#include "render/material/DrawMaterialStd.h"
#include "render/shader/sShader2.h"
#include "render/texture/rRenderTargetTexture.h"
#include "shader_package/MaterialFileWriter.h"

namespace nMaterialTest {

// The classes of the file's records, in order.
inline std::vector<KxDTI*> materialClasses() {
    using namespace nDraw;
    return {&Material::DTI,        &MaterialNull::DTI,         &MaterialConstant::DTI,
            &MaterialStd::DTI,     &MaterialStdEst::DTI,       &MaterialStdPN::DTI,
            &MaterialStdDM::DTI,   &MaterialSkin::DTI,         &MaterialSkinDecal::DTI,
            &MaterialSkinDecalVC::DTI, &MaterialNonSkin::DTI,  &MaterialNonSkinDecal::DTI,
            &MaterialNonSkinDecalVC::DTI, &MaterialToon::DTI,  &MaterialOutline::DTI,
            &MaterialSSS::DTI};
}

inline constexpr const char* kTargetPath = "tex\\target";

// The file; records are named "m0", "m1", ... by class.
inline nShaderPackage::MaterialFile sampleMaterialFile(const sShader2& shader) {
    using nShaderPackage::MaterialParameterSpec;
    auto id = [&](u32 slot) { return shader.getIdentity(slot); };
    nShaderPackage::MaterialFile file;
    file.packageId = shader.getPackageId();
    nShaderPackage::MaterialTexture target;
    target.classId = rRenderTargetTexture::DTI.getId();
    target.path = kTargetPath;
    nShaderPackage::MaterialTexture curve;
    curve.curveType = 1;
    curve.count = 4;
    curve.maximum = 2.0f;
    file.textures = {target, curve};
    const std::vector<KxDTI*> classes = materialClasses();
    for (size_t i = 0; i < classes.size(); ++i) {
        nShaderPackage::MaterialRecordSpec record;
        record.classId = classes[i]->getId();
        record.name = "m" + std::to_string(i);
        record.blend = id(399);
        record.depthStencil = id(451);
        record.rasterizer = id(464);
        record.word28 = 1u << 29;  // fog on
        record.word32 = 12u << 24 | 1u << 31;
        std::vector<float> colour(44, 0.5f);
        colour[12] = 1.0f;
        record.parameters.push_back(MaterialParameterSpec{1, id(0x222), 0, 0, colour});
        record.parameters.push_back(MaterialParameterSpec{3, id(0x386), 0, 1, {}});
        record.parameters.push_back(MaterialParameterSpec{3, id(0x390), 0, 2, {}});
        record.parameters.push_back(MaterialParameterSpec{3, id(0x391), 0, 0, {}});
        record.parameters.push_back(MaterialParameterSpec{0, id(0x300), id(0x2A0), 0, {}});
        record.parameters.push_back(MaterialParameterSpec{2, id(0x301), id(404), 0, {}});
        if (classes[i] == &nDraw::MaterialOutline::DTI) {
            record.parameters.push_back(MaterialParameterSpec{1, id(0x28E), 0, 0, {1, 1, 1, 1, 0, 0, 0, 0}});
        }
        if (classes[i] == &nDraw::MaterialSSS::DTI) {
            record.parameters.push_back(MaterialParameterSpec{1, id(0x2A5), 0, 0, {0, 0, 0, 2, 8, 0, 0, 0}});
        }
        if (classes[i] == &nDraw::MaterialToon::DTI) {
            std::vector<float> ramp(24, 0.0f);
            for (u32 k = 0; k < 8; ++k) {
                ramp[8 + 2 * k] = k == 0 ? 0.0f : 1.0f;
                ramp[9 + 2 * k] = 1.0f;
            }
            record.parameters.push_back(MaterialParameterSpec{1, id(0x350), 0, 0, ramp});
        }
        if (i == 0) {
            nShaderPackage::MaterialClipSpec clip;
            clip.duration = 10;
            clip.loop = true;
            clip.autoPlay = true;
            clip.name = "pulse";
            clip.identities = {id(0x222)};
            float from = 0.0f, to = 1.0f;
            u32 words[2];
            std::memcpy(&words[0], &from, 4);
            std::memcpy(&words[1], &to, 4);
            // Float track on element 0: 0 at frame 0, 1 at frame 10; the
            // texture swaps to the baked curve at frame 5; the state at 5.
            clip.tracks.push_back({id(0x222), 0, 0x10, 0, 2, {0, words[0], 10, words[1]}});
            clip.tracks.push_back({id(0x386), 3, 0, 0, 2, {0, 0, 1, 0, 5, 0, 2, 0}});
            clip.tracks.push_back({id(0x301), 5, 0, 0, 2, {0, id(404), 5, id(413)}});
            record.clips.push_back(clip);
        }
        file.materials.push_back(record);
    }
    return file;
}

}  // namespace nMaterialTest
