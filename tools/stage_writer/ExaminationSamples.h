#pragma once
// The examination of sample place 2 (both sets): the collision the layout
// gives the examination's pick surface and the layout parameter's hit list,
// which shows or hides each spot per camera position.
// Spots are squares facing the cameras in the plane z = 0, round the point
// cut 0 looks at (0, 100, 0): spot 0 at -x, spot 40 at +x, spot 1 above,
// and spot 70 (a spot only a script's enable shows) above at -x. The
// cameras look along +z with y up, so +x shows on the screen's left. The
// depth triangles (attributes 32-36) are five upright bands behind them,
// band k over x from kDepthBandLeft + k x kDepthBandWidth at depth
// kDepthBandZ[k], so that the pointer's depth class follows its x.
#include <array>
#include <cstdint>
#include <vector>

#include "model_fixture/CollisionWriter.h"
#include "stage_writer/StageWriter.h"

namespace nStageWriter {

struct ExamineSpot {
    uint32_t spot;
    float x, y;  // centre in the plane z = 0
};
inline constexpr ExamineSpot kExamineSpots[] = {{0, -150.0f, 100.0f}, {1, 0.0f, 200.0f}, {40, 150.0f, 100.0f}, {70, -150.0f, 200.0f}};
inline constexpr float kExamineSpotHalf = 40.0f;
inline constexpr uint32_t kDepthAttribute = 32;
inline constexpr uint32_t kDepthBandNum = 5;
inline constexpr float kDepthBandLeft = -500.0f, kDepthBandWidth = 200.0f;
inline constexpr float kDepthBandBottom = -300.0f, kDepthBandTop = 600.0f;
inline constexpr std::array<float, kDepthBandNum> kDepthBandZ{50.0f, 150.0f, 250.0f, 350.0f, 450.0f};
// The hit list's entries run to the highest spot the layout decides (40);
// spot 1 is hidden in camera position 1 and spot 40 in camera position 2.
inline constexpr uint32_t kHitListNum = 41;
struct HiddenHit {
    uint32_t spot, cut;
};
inline constexpr HiddenHit kHiddenHits[] = {{1, 1}, {40, 2}};
bool isHitShown(uint32_t spot, uint32_t cut);

// The collision mesh: one part of the spots' and bands' squares.
nModelFixture::SbcMesh examinationCollision();
// The layout parameter's "mHitList" of the set's class.
List examinationHitList(bool vx);

}  // namespace nStageWriter
