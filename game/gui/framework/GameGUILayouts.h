#pragma once
// The layouts of the game GUIs built as least forms. The loading indicator's
// path is its own; the others are of the project's choosing until their
// GUIs' own work names theirs (the sample data set writes the same table).
namespace nGameGUILayout {

constexpr const char* LOADING_ICON = "UI\\4_menu\\40_title\\loading_main";
constexpr const char* OBJECTION = "UI\\1_ig\\12_cutin\\bigfont_2d_jpn";
constexpr const char* SUB_PANEL_CTRL = "UI\\1_common\\sub_panel";
constexpr const char* EVENTCUT = "UI\\2_story\\eventcut";
constexpr const char* TEXTCUT = "UI\\2_story\\textcut";
constexpr const char* VASK_OPTION = "UI\\7_mp\\70_option\\mp_option";
constexpr const char* BACK_BUTTON = "UI\\4_menu\\40_title\\title_panel";
constexpr const char* BUTTON_GUIDE = "UI\\1_common\\button_guide";
constexpr const char* SAVE_ICON = "UI\\4_menu\\40_title\\save_icon";
constexpr const char* AUTO_PLAY_ICON = "UI\\7_mp\\72_auto\\auto_icon";
constexpr const char* EXTRA_MENU = "UI\\4_menu\\43_extra\\extra_menu";
constexpr const char* EXTRA_MEDAL = "UI\\4_menu\\43_extra\\extra_medal";
constexpr const char* EXTRA_MUSIC = "UI\\4_menu\\43_extra\\extra_music";
constexpr const char* EXTRA_ART = "UI\\4_menu\\43_extra\\extra_art";
constexpr const char* EXTRA_ART_VIEW = "UI\\4_menu\\43_extra\\extra_art_view";
constexpr const char* EXTRA_DRESSING = "UI\\4_menu\\43_extra\\extra_changingRoom";
constexpr const char* EXTRA_EDITION = "UI\\4_menu\\43_extra\\extra_e_edition";
constexpr const char* EXTRA_CREDIT = "UI\\4_menu\\48_credit_MP\\credit_mp_all";
constexpr const char* PAGE_NO = "UI\\2_story\\page_no";
constexpr const char* MENTAL_GAUGE = "UI\\1_ig\\11_crt\\life";
constexpr const char* JUDGE = "UI\\1_ig\\11_crt\\judge_jpn";
constexpr const char* JUDGE_UK = "UI\\1_ig\\11_crt\\judge_uk_jpn";
constexpr const char* PARALLAX_TEST = "UI\\test\\ui_parallax";

}  // namespace nGameGUILayout
