#include "sampledata/FlatColourMaterials.h"

#include "shader_package/MaterialFileWriter.h"

namespace nSampleData {

namespace {

// The material constant block: the base colour in words 0-2, its alpha in
// word 12; the other words (second colour, factors) stay 0.
constexpr size_t kConstantWords = 44, kAlphaWord = 12;

std::vector<float> baseColourConstants(uint32_t abgr) {
    std::vector<float> words(kConstantWords, 0.0f);
    for (uint32_t k = 0; k < 3; ++k) words[k] = float(abgr >> (8 * k) & 0xFFu) / 255.0f;
    words[kAlphaWord] = float(abgr >> 24) / 255.0f;
    return words;
}

}  // namespace

std::vector<uint8_t> flatColourMaterialFile(const nStageWriter::MaterialIdentities& ids,
                                            const std::vector<FlatColourMaterial>& materials) {
    nShaderPackage::MaterialFile file;
    file.packageId = ids.package;
    for (const FlatColourMaterial& each : materials) {
        nShaderPackage::MaterialRecordSpec material;
        material.classId = ids.materialClass;
        material.name = each.name;
        material.blend = ids.blend;
        material.depthStencil = ids.depthStencil;
        material.rasterizer = ids.rasterizer;
        // Their own scene target (bits 24-28): the opaque colour target 12.
        material.word32 = 12u << 24;
        material.parameters.push_back(nShaderPackage::MaterialParameterSpec{1, ids.constants, 0, 0, baseColourConstants(each.abgr)});
        file.materials.push_back(material);
    }
    return nShaderPackage::writeMaterialFile(file);
}

}  // namespace nSampleData
