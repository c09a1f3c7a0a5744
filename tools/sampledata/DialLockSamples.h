#pragma once
// The QK dial lock's sample files:
// - "scene\lock\dial_model": a six-faced drum round the x axis (half width
//   kDialHalfWidth, faces kDialApothem from the axis), face k showing digit
//   k in its own flat colour dialFaceColour(k) (materials "dial_face0" to
//   "dial_face5", the caps "dial_facecap" in kDialCapColour), with its
//   material file beside it giving each face that colour;
// - "scene\lock\lock": the lock camera's list, one still cut looking down +z
//   at the row of dials from kLockEyeZ, with near and far planes of its own
//   (the game camera's default near plane lies beyond the row);
// - "UI\3_mg\33_dial\dial_frame_sub": the frame, 1920 x 1080 from the top
//   left: instance 11 "frame" with sequences "DEFAULT", "DISABLE", "DECIDE"
//   and "INVISIBLE" and the null "Null_cursor" above the selected dial, and
//   the up and down arrows (instances 6 and 7, touch polygons of
//   kDialArrowSize) above and below the row.
#include <cstdint>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "model_fixture/ModelWriter.h"
#include "stage_writer/QKDemoSamples.h"

namespace nSampleData {

inline constexpr const char* kDialModel = "scene\\lock\\dial_model";
inline constexpr const char* kLockCameraList = "scene\\lock\\lock";
inline constexpr const char* kDialFrameLayout = "UI\\3_mg\\33_dial\\dial_frame_sub";
inline constexpr float kDialHalfWidth = 1.8f;
inline constexpr float kDialApothem = 1.6f;
inline constexpr float kLockEyeZ = -30.0f;
inline constexpr float kLockFov = 40.0f;
inline constexpr int32_t kLockNear = 5, kLockFar = 100;
inline constexpr float kDialArrowSize = 96.0f;
inline constexpr float kDialArrowX = 960.0f, kDialArrowUpY = 80.0f, kDialArrowDownY = 1000.0f;
inline constexpr uint32_t kDialFrameSequenceFrames = 2;

// Opaque and distinct per face, as 0xAABBGGRR.
constexpr uint32_t dialFaceColour(uint32_t face) {
    return 0xFF000000u | (0x30u + 0x20u * face) << 16 | (0xD0u - 0x18u * face) << 8 | (0x40u + 0x1Cu * face);
}

inline constexpr uint32_t kDialCapColour = 0xFF808080u;
// Face k's colour for k 0-5, the caps' for 6 (the drum's material order).
constexpr uint32_t dialMaterialColour(uint32_t material) { return material < 6 ? dialFaceColour(material) : kDialCapColour; }
inline constexpr uint32_t kDialMaterialNum = 7;

// The drum's materials are named after this and their digit, the caps'
// after it and "cap". Inline, so that readers of the drum link nothing of
// the layouts.
inline constexpr const char* kDialFaceMaterial = "dial_face";
inline nModelFixture::Model dialDrum() { return nModelFixture::hexDrum(kDialHalfWidth, kDialApothem, kDialFaceMaterial); }
std::vector<uint8_t> dialModel();
// The drum's material file ("mrl", at kDialModel): opaque flat-colour
// materials of the package's rigid class, named as the model names them.
std::vector<uint8_t> dialMaterialFile(const nStageWriter::MaterialIdentities& ids);
std::vector<uint8_t> lockCameraList();
nGuiLayoutFixture::Layout dialFrameLayout();

}  // namespace nSampleData
