#pragma once
// The extras' live previews: the render targets the voice panel and the
// changing room draw their characters into (16:9, the preview cameras'
// aspect), and the collection's model stand that places and scales the
// sample characters standing in for the preview characters.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nSampleData {

inline constexpr uint32_t kPreviewTargetWidth = 512, kPreviewTargetHeight = 288;
// Row 0 of the collection's position table. The sample character is a bar
// two units wide and two high, its root at the middle of its left end,
// facing +z. Turned half round it faces the voice panel's resting camera
// (which looks from -z), and scaled by 40 it stands across that camera's
// target (-116, 113, -111), filling about a third of the picture's height
// under either preview camera (the changing room turns and places its
// character by panel).
inline constexpr float kPreviewStandScale = 40.0f, kPreviewStandAngle = 180.0f;
inline constexpr float kPreviewStandX = -116.0f + kPreviewStandScale, kPreviewStandY = 113.0f,
                       kPreviewStandZ = -111.0f;

// The render-target files (path without extension, bytes).
std::vector<std::pair<std::string, std::vector<uint8_t>>> previewTargets();

}  // namespace nSampleData
