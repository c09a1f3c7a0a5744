#pragma once
// The court record's sample layouts, as flat quads: the record
// "UI\1_ig\10_file\file" (the group "Null_alpha", the plate "i_plate", the
// strip "i_thumbnail" of 18 child slots over its "Null" and "base", the
// arrows "i_cursor_L"/"i_cursor_R" and the page indicator "a_testimony")
// and the new-entry plate "UI\1_ig\10_file\plate_main", whose change
// sequence raises its layout event halfway.
#include <cstdint>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kCourtRecordLayout = "UI\\1_ig\\10_file\\file";
inline constexpr const char* kDemoPlateLayout = "UI\\1_ig\\10_file\\plate_main";
// Frames of every transition of both layouts; the change sequence raises
// its event at kCourtRecordEventFrame.
inline constexpr uint32_t kCourtRecordSequenceFrames = 8;
inline constexpr uint32_t kCourtRecordEventFrame = 4;
// Where the parts lie on the 1920 x 1080 screen: the plate instance's
// origin, the picture's corner and size in it; the strip's origin, the
// slots' spacing (slot k of 0-9 at x = (k - 1) * step - 3.5 * step) and
// their picture size.
inline constexpr float kPlateX = 960.0f, kPlateY = 340.0f;
inline constexpr float kPlatePictureX = -380.0f, kPlatePictureY = -128.0f, kPlatePictureSize = 256.0f;
inline constexpr float kStripX = 960.0f, kStripY = 800.0f, kStripStep = 120.0f, kThumbnailSize = 96.0f;
inline constexpr float kArrowLeftX = 400.0f, kArrowRightX = 1520.0f;

nGuiLayoutFixture::Layout courtRecordLayout();
nGuiLayoutFixture::Layout demoPlateLayout();

}  // namespace nSampleData
