#pragma once
// The touch edition's sample layouts: the title "UI\4_menu\40_title\ios_title"
// (its instances by the ids the title keeps, the carousel's three panels
// each a flat quad, the list item 17 under instance 42 with its texts), the
// main title page "ios_title_main", the manual "UI\6_i\63_manual\mobile_manual"
// (its named panels, arrows and page number and the three pictures 3-5) and
// the extras' event-picture viewer "ios_ex_evtcut". No screen of the game
// opens them; their parts carry flat colours, so that a picture of one
// shows the colour scales the title gives its panels.
#include <cstdint>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kTouchTitleLayout = "UI\\4_menu\\40_title\\ios_title";
inline constexpr const char* kTouchTitleMainLayout = "UI\\4_menu\\40_title\\ios_title_main";
inline constexpr const char* kTouchManualLayout = "UI\\6_i\\63_manual\\mobile_manual";
inline constexpr const char* kTouchEvtcutLayout = "UI\\4_menu\\43_extra\\ios_ex_evtcut";
// The carousel: instance 90 (the middle panel) at kTouchMiddleX, the slide
// instance 95 at half of it, so that the title computes x = 0.5.
inline constexpr float kTouchMiddleX = 320.0f, kTouchSlideX = 160.0f;
inline constexpr uint32_t kTouchPanelColour = 0xFFFFFFFFu;

nGuiLayoutFixture::Layout touchTitleLayout();
nGuiLayoutFixture::Layout touchTitleMainLayout();
nGuiLayoutFixture::Layout touchManualLayout();
nGuiLayoutFixture::Layout touchEvtcutLayout();

}  // namespace nSampleData
