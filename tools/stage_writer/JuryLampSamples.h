#pragma once
// The jury box's lamps, ornament 10 of both sets' court places 7 (and the
// VX lamp board made alike): a cube whose materials "lamp1" to "lamp6" are
// lamp groups 1-6, one per juror. The group lies in bits 22-29 of the
// material's attribute word, which comes from the material file: that file
// lies loose beside the model, since it loads only with the shader package.
#include <cstdint>
#include <string>
#include <vector>

#include "shader_package/MaterialFileWriter.h"
#include "stage_writer/QKDemoSamples.h"

namespace nStageWriter {

inline constexpr uint32_t kJuryLampOrnament = 10;
inline constexpr uint32_t kJuryLampGroups = 6;

// "lamp1" .. "lamp6".
std::string juryLampName(uint32_t group);
// The lamp cube's model file.
std::vector<uint8_t> juryLampModel();
// A material record of lamp group `group` over the package's defaults.
nShaderPackage::MaterialRecordSpec lampGroupMaterial(const MaterialIdentities& ids, const std::string& name, uint32_t group);
// The lamps' material file ("mrl") at `modelPath`.
CharacterFile juryLampMaterialFile(const MaterialIdentities& ids, const char* modelPath);

}  // namespace nStageWriter
