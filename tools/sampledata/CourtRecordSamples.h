#pragma once
// The court record's sample layouts, as flat quads: the record
// "UI\1_ig\10_file\file" (the group "Null_alpha", the plate "i_plate", the
// strip "i_thumbnail" of 18 child slots over its "Null" and "base", the
// arrows "i_cursor_L"/"i_cursor_R" and the page indicator "a_testimony")
// and the new-entry plate "UI\1_ig\10_file\plate_main", whose change
// sequence raises its layout event halfway.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kCourtRecordLayout = "UI\\1_ig\\10_file\\file";
inline constexpr const char* kDemoPlateLayout = "UI\\1_ig\\10_file\\plate_main";
// Frames of every transition of both layouts; the change sequence raises
// its event at kCourtRecordEventFrame.
inline constexpr uint32_t kCourtRecordSequenceFrames = 8;
inline constexpr uint32_t kCourtRecordEventFrame = 4;
// Where the parts lie on the 1920 x 1080 screen: the plate's place (its
// instance stands at (kPlateX, 0), its faces kPlateY lower), the picture's
// corner and size in it; the strip's origin, the
// slots' spacing (slot k of 0-9 at x = (k - 1) * step - 3.5 * step) and
// their picture size.
inline constexpr float kPlateX = 960.0f, kPlateY = 340.0f;
inline constexpr float kPlatePictureX = -380.0f, kPlatePictureY = -128.0f, kPlatePictureSize = 256.0f;
inline constexpr float kStripX = 960.0f, kStripY = 800.0f, kStripStep = 120.0f, kThumbnailSize = 96.0f;
inline constexpr float kArrowLeftX = 400.0f, kArrowRightX = 1520.0f;
// Their flat faces (colours as bytes R, G, B, A): the plate's base from its
// corner, where its texts start to its right; the strip's base round its
// origin; a slot's frame round a selected picture; an arrow's face round
// its origin.
inline constexpr float kPlateBaseX = -400.0f, kPlateBaseY = -150.0f, kPlateBaseWidth = 800.0f, kPlateBaseHeight = 300.0f;
inline constexpr float kPlateTextX = -100.0f;
inline constexpr uint32_t kPlateBaseColour = 0xFF303848;
inline constexpr float kStripBaseWidth = 1280.0f, kStripBaseHeight = 140.0f;
inline constexpr uint32_t kStripBaseColour = 0xFF202028;
inline constexpr float kThumbnailFrameSize = kThumbnailSize + 12.0f;
inline constexpr uint32_t kThumbnailFrameColour = 0xFFF0D040;
inline constexpr float kArrowWidth = 60.0f, kArrowHeight = 100.0f;
inline constexpr uint32_t kArrowColour = 0xFFE0E0E0;

nGuiLayoutFixture::Layout courtRecordLayout();
// The on-screen thumbnail "UI\2_doc\20_evi\thumbnail": the group "Null" over
// the picture instance "i_evidence" whose "pg_image" shows one of the
// texture entries 6 and 11-14; every slot's sequences last
// kCourtRecordSequenceFrames.
inline constexpr const char* kThumbnailLayout = "UI\\2_doc\\20_evi\\thumbnail";
inline constexpr float kThumbnailX = 320.0f, kThumbnailY = 200.0f, kThumbnailPictureSize = 160.0f;
nGuiLayoutFixture::Layout thumbnailLayout();
// The talk portraits "UI\1_ig\13_dtc\dtc_sub": "Null" over the background
// "i_BG" and the portraits "i_L" and "i_R", whose pictures "pg_chr_L" and
// "pg_chr_R" show texture entries kTalkLeftEntry and kTalkRightEntry (each
// kTalkPictureSize square about (kTalkLeftX or kTalkRightX, kTalkY), both
// entries starting on the default portrait), the speaker's on its
// highlight frame; each sequence lasts kTalkSequenceFrames and the hidden
// one shows nothing, the background's too.
inline constexpr const char* kTalkLayout = "UI\\1_ig\\13_dtc\\dtc_sub";
inline constexpr uint32_t kTalkSequenceFrames = 6, kTalkLeftEntry = 1, kTalkRightEntry = 2;
// The layout draws one unit a window pixel: the portraits stand above the
// message window, clear of the started chapter's square.
inline constexpr float kTalkLeftX = 180.0f, kTalkRightX = 1080.0f, kTalkY = 280.0f, kTalkPictureSize = 240.0f;
inline constexpr const char* kTalkDefaultPicture = "UI\\1_ig\\13_dtc\\tex\\dtc_chr000_00_BM_NOMIP_HQ";
inline constexpr uint32_t kTalkDefaultColour = 0xFF808080u;
// The speaker's portrait stands on a frame kTalkHighlightSize square.
inline constexpr float kTalkHighlightSize = kTalkPictureSize + 24.0f;
inline constexpr uint32_t kTalkHighlightColour = 0xFF30E0F0u;
nGuiLayoutFixture::Layout talkLayout();
nGuiLayoutFixture::Layout demoPlateLayout();

// ---- The blood-sample sheet of set nVX ----
// "UI\0_system\02_common\sample_main": the sheet "i_sample" (its six texts,
// the face icon "a_face_icon", the swatch "a_color" and the page-number
// anchor "a_page_no") and the arrows "i_arrow_L" / "i_arrow_R", each with
// its button object 22. The face and swatch children show each sequence
// the sheet's rows use in a colour of its own (kSampleSequenceColour).
inline constexpr const char* kSampleSheetLayout = "UI\\0_system\\02_common\\sample_main";
inline constexpr float kSampleSheetX = 1400.0f, kSampleSheetY = 300.0f;
inline constexpr float kSamplePageNoX = 0.0f, kSamplePageNoY = 360.0f;
inline constexpr float kSampleArrowLeftX = 120.0f, kSampleArrowRightX = 1800.0f, kSampleArrowY = 540.0f;
inline constexpr float kSampleArrowSize = 96.0f;
nGuiLayoutFixture::Layout sampleSheetLayout();
uint32_t sampleSequenceColour(uint32_t sequence);
// "msg\blood_sample_<language>": messages 0-15, "<word> n".
std::vector<std::pair<uint32_t, std::string>> bloodSampleMessages(const std::string& language);

// ---- Texts and pictures of the entries ----
// Messages of the base name and caption files of a set ("QK" or "VX"):
// every message number its tables use (set nQK's add-on ids read the
// add-on files instead).
uint32_t courtRecordMessageCount(const std::string& set, bool cast);
using CourtRecordMessages = std::vector<std::pair<uint32_t, std::string>>;
// Message n of an entry file: "<word> n", the word by file and language.
CourtRecordMessages courtRecordMessages(const std::string& word, uint32_t count);
std::string courtRecordNameWord(bool cast, const std::string& language);
struct CourtRecordFile {
    std::string path;
    std::string label;
    CourtRecordMessages messages;
};
// The caption files "msg\evidence_caption_<language>" and
// "msg\cast_caption_<language>" in the set folder.
std::vector<CourtRecordFile> courtRecordCaptionFiles(const std::string& set, const std::string& language);
// Set nQK's four add-on files under "AddOnContents\<content id>\00\0002\msg"
// (32 messages each, Japanese only).
std::vector<CourtRecordFile> courtRecordAddOnFiles(const std::string& contentId);
// The sample lists: evidence 1-9 and profiles 1-3 of each set, the pictures
// their table rows name (with the placeholders), then the picture of the
// evidence the court-record chapter files with its new-entry plate; each a
// flat colour of its own.
inline constexpr uint32_t kCourtRecordSampleEvidence = 9, kCourtRecordSampleProfiles = 3;
inline constexpr uint32_t kCourtRecordNoticeEvidence = 10;
struct CourtRecordPicture {
    std::string path;
    uint32_t colour;  // bytes R, G, B, A
};
std::vector<CourtRecordPicture> courtRecordPictures(const std::string& set);
// The colour entry `id` of list `tab` (0 evidence, 1 profiles) shows among
// those: its picture's, or the placeholder's for an entry without one.
uint32_t courtRecordPictureColour(const std::string& set, uint32_t tab, uint32_t id);
// The talk portraits of a set: rows 1-3 of each side's table with a
// flat-coloured picture each (left characters 1-3, right 11-13), and the
// portraits' default picture (row 0). Each set's pictures lie in a folder
// of its own under the common "UI\" folder.
struct TalkPortrait {
    bool right;
    uint32_t row;
    uint32_t character;
    CourtRecordPicture picture;
};
std::vector<TalkPortrait> talkPortraits(const std::string& set);

}  // namespace nSampleData
