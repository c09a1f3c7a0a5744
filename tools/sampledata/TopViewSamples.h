#pragma once
// The top view's icon layout of the sample data set,
// "UI\2_doc\24_demo\demo5_01_00": "Null" over the icon instance "i_demo",
// whose animation holds the texture object "icon" (texture entry 0, a quad
// of kTopViewIconSize).
#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kTopViewIconLayout = "UI\\2_doc\\24_demo\\demo5_01_00";
inline constexpr float kTopViewIconSize = 64.0f;
nGuiLayoutFixture::Layout topViewIconLayout();

}  // namespace nSampleData
