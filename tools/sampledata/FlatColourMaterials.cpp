#include "sampledata/FlatColourMaterials.h"

#include "shader_package/MaterialFileWriter.h"

namespace nSampleData {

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
        material.parameters.push_back(
            nShaderPackage::MaterialParameterSpec{1, ids.constants, 0, 0, nShaderPackage::baseColourConstants(each.abgr)});
        file.materials.push_back(material);
    }
    return nShaderPackage::writeMaterialFile(file);
}

}  // namespace nSampleData
