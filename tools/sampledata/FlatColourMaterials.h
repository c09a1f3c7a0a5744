#pragma once
// Material files of flat-coloured sample models: opaque materials of the
// shader package's rigid class whose constant block holds one base colour.
// The model program scales that colour by the scene's lighting, so a model
// shows it exactly under neutral lighting.
#include <cstdint>
#include <string>
#include <vector>

#include "stage_writer/QKDemoSamples.h"

namespace nSampleData {

struct FlatColourMaterial {
    std::string name;  // as the model names it
    uint32_t abgr;     // 0xAABBGGRR
};

std::vector<uint8_t> flatColourMaterialFile(const nStageWriter::MaterialIdentities& ids,
                                            const std::vector<FlatColourMaterial>& materials);

}  // namespace nSampleData
