#include "stage_writer/JuryLampSamples.h"

#include "model_fixture/ModelWriter.h"

namespace nStageWriter {

std::string juryLampName(uint32_t group) { return "lamp" + std::to_string(group); }

std::vector<uint8_t> juryLampModel() {
    nModelFixture::Model model = nModelFixture::cube(juryLampName(1));
    for (uint32_t group = 2; group <= kJuryLampGroups; ++group) model.materials.push_back(juryLampName(group));
    return nModelFixture::writeModel(model);
}

nShaderPackage::MaterialRecordSpec lampGroupMaterial(const MaterialIdentities& ids, const std::string& name, uint32_t group) {
    nShaderPackage::MaterialRecordSpec material;
    material.classId = ids.materialClass;
    material.name = name;
    material.blend = ids.blend;
    material.depthStencil = ids.depthStencil;
    material.rasterizer = ids.rasterizer;
    // The group number lies in bits 21-28 of the record's word (the
    // attribute word's bits 22-29 once loaded).
    material.word28 = group << 21;
    material.parameters.push_back(nShaderPackage::MaterialParameterSpec{3, ids.baseTexture, 0, 0, {}});
    return material;
}

CharacterFile juryLampMaterialFile(const MaterialIdentities& ids, const char* modelPath) {
    nShaderPackage::MaterialFile lamps;
    lamps.packageId = ids.package;
    for (uint32_t group = 1; group <= kJuryLampGroups; ++group)
        lamps.materials.push_back(lampGroupMaterial(ids, juryLampName(group), group));
    return {modelPath, "rMaterial", "mrl", nShaderPackage::writeMaterialFile(lamps)};
}

}  // namespace nStageWriter
