#pragma once
// The credit screens' sample layouts and pictures: the extras' port staff
// credits "UI\4_menu\48_credit_MP\credit_mp_all" (title logos, caption,
// the two-column list with its company blocks, opening and closing blocks,
// maker logo, slideshow and a character picture, on the 1920 x 1080 design
// screen) and the nQK ending credits: the first part's cards and the
// second part's sideways layer (Japanese) or staff pages (other languages).
// Every picture is a plate with its name written on it, so a person (and a
// test) can read which one shows.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kPortCreditLayout = "UI\\4_menu\\48_credit_MP\\credit_mp_all";
inline constexpr const char* kQKCreditFirstLayout = "UI\\4_menu\\45_credit_QK\\credit_first_part_qk_jpn";
inline constexpr const char* kQKCreditSecondLayout = "UI\\4_menu\\47_credit_text_QK\\credit_second_part_qk_jpn";
inline constexpr const char* kQKCreditFirstArchive = "archive\\UI_credit_f_jpn";
inline constexpr const char* kQKCreditSecondArchive = "archive\\UI_credit_s_jpn";

// Design-screen places of the port credits' parts (the layout shows at
// 2/3 on the 1280 x 720 screen). The columns' texts start at their x; the
// list's first line stands at the list instance's PosY.
inline constexpr float kPortJobColumnX = 200.0f, kPortNameColumnX = 900.0f;
inline constexpr float kPortListFontSize = 36.0f;
inline constexpr float kPortCaptionX = 560.0f, kPortCaptionY = 500.0f, kPortCaptionFontSize = 48.0f;
// The slideshow's picture (design units, top left and size).
inline constexpr float kPortPictureX = 1380.0f, kPortPictureY = 240.0f, kPortPictureWidth = 480.0f,
                       kPortPictureHeight = 360.0f;

// The stage parts' opening and closing last this many frames; the title
// logos' plates stand at kPortTitleX, kPortTitleY (design, top left) and
// are kPortTitleWidth x kPortTitleHeight.
inline constexpr uint32_t kCreditStageFrames = 20;
inline constexpr float kPortTitleX = 600.0f, kPortTitleY = 450.0f, kPortTitleWidth = 720.0f, kPortTitleHeight = 180.0f;
// The slideshow pictures' plates shade from this top colour, by their
// place k (0-12) in the texture list.
uint32_t portCreditPlateColour(uint32_t k);

// The text a credit picture carries, by its layout texture id (the port
// credits' and the nQK credits' own numbering); empty for an unknown id.
std::string portCreditPictureName(uint32_t texture);
std::string qkCreditPictureName(bool second, uint32_t texture);

nGuiLayoutFixture::Layout portCreditLayout();
nGuiLayoutFixture::Layout qkCreditFirstLayout();
// Japanese: the sideways layer "Null0"; other languages: "Null" and the
// staff pages of "i_staff".
nGuiLayoutFixture::Layout qkCreditSecondLayout(bool japanese);

// The nVX ending credits (the same archives as the nQK ones) and the
// second part's background both sets share. The first part's pages stand
// at (kVXPageX, kVXPageY) on the design screen; the background's strips are
// kBackgroundPitch wide, strip k at -(k + 1) x pitch in the layer "Null0".
inline constexpr const char* kVXCreditFirstLayout = "UI\\4_menu\\45_credit\\credit_first_part_jpn";
inline constexpr const char* kVXCreditSecondLayout = "UI\\4_menu\\47_credit_text\\credit_second_part_jpn";
inline constexpr const char* kCreditBackgroundLayout = "UI\\4_menu\\46_credit_local\\credit_second_part_bg";
inline constexpr float kVXPageX = 600.0f, kVXPageY = 450.0f;
inline constexpr float kBackgroundPitch = 480.0f, kBackgroundY = 180.0f;
// Part 0 the first part, 1 the second, 2 the background.
std::string vxCreditPictureName(uint32_t part, uint32_t texture);
nGuiLayoutFixture::Layout vxCreditFirstLayout();
nGuiLayoutFixture::Layout vxCreditSecondLayout(bool japanese);
nGuiLayoutFixture::Layout creditBackgroundLayout();

// Where the nQK cards stand (design, top left) and the nQK second part's
// Japanese plates: plate k comes to kQKRollX at the layer's PosX of
// k x kQKRollPitch (but the last), its top at kQKRollY.
inline constexpr float kQKCardX = 600.0f, kQKCardY = 450.0f;
inline constexpr float kQKRollX = 600.0f, kQKRollY = 480.0f, kQKRollPitch = 2800.0f;
// The loose picture files of the three layouts: engine path (without the
// extension) and "tex" bytes of the given version.
std::vector<std::pair<std::string, std::vector<uint8_t>>> creditPictures(uint16_t texVersion);

}  // namespace nSampleData
