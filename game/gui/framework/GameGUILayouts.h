#pragma once
// The layouts of the game GUIs built as least forms. The loading indicator's
// path is its own; the others are of the project's choosing until their
// GUIs' own work names theirs (the sample data set writes the same table).
namespace nGameGUILayout {

constexpr const char* LOADING_ICON = "UI\\4_menu\\40_title\\loading_main";
constexpr const char* OBJECTION = "UI\\1_common\\objection";
constexpr const char* SUB_PANEL_CTRL = "UI\\1_common\\sub_panel";
constexpr const char* EVENTCUT = "UI\\2_story\\eventcut";
constexpr const char* TEXTCUT = "UI\\2_story\\textcut";
constexpr const char* TOP_VIEW = "UI\\2_story\\top_view";

}  // namespace nGameGUILayout
