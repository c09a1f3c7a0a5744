#pragma once
// The pair-reasoning layouts of the sample data: the pointer
// ("together_cursor": the root null "Null" over the pointer part "i_cursor",
// whose "pg_area" polygon gives its size) and the evidence sub panel
// ("invest_evidence_sub": the plate "i_plate" with its hit polygon, text
// objects and window nulls, and the name label "i_name" with "m_name" and
// "Null"; the label's text switch 1000018 sends event 14 at frame
// kPairSubNameEventFrame). Each sequence shows one flat colour
// (pairReasoningFaceColour, pairSubFaceColour); transitions last
// kPairReasoningSequenceFrames frames.
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "model_fixture/CollisionWriter.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr const char* kPairCursorLayout = "UI\\3_mg\\30_together\\together_cursor";
inline constexpr uint32_t kPairReasoningSequenceFrames = 3;
inline constexpr uint32_t kPairCursorSequences[] = {1, 2, 10009, 1000000, 1000001};
// The pointer's face and its "pg_area" (design units, centred on Null).
inline constexpr float kPairCursorSize = 48.0f;

inline constexpr const char* kPairSubLayout = "UI\\0_system\\02_common\\invest_evidence_sub";
inline constexpr uint32_t kPairSubPlateSequences[] = {1,       2,       3,       10006,   10012,   1000022,
                                                      1000032, 1000033, 1000034, 1000035, 1000036, 1000037};
inline constexpr uint32_t kPairSubNameSequences[] = {1, 2, 3, 7, 10012, 1000018, 1000023, 1000024, 1000025};
inline constexpr uint32_t kPairSubNameEventFrame = 2;
inline constexpr uint32_t kPairSubNameEvent = 14;
// Instance places and face sizes (layout units, one a pixel: the plate's
// face from its place, the name label's centred on the label, which stands
// at (kPairSubNameX, kPairSubNameY) from its anchor "Null_name"; the name's
// text box, kPairSubNameTextWidth x kPairSubNameTextHeight, is centred on
// it too).
inline constexpr float kPairSubPlateX = -560.0f, kPairSubPlateY = 300.0f;
inline constexpr float kPairSubPlateWidth = 600.0f, kPairSubPlateHeight = 160.0f;
inline constexpr float kPairSubNameAnchorX = 640.0f, kPairSubNameAnchorY = 200.0f;
inline constexpr float kPairSubNameX = 0.0f, kPairSubNameY = -69.0f;
inline constexpr float kPairSubNameWidth = 480.0f, kPairSubNameHeight = 60.0f;
inline constexpr float kPairSubNameTextWidth = kPairSubNameWidth - 40.0f, kPairSubNameTextHeight = 40.0f;

// The topic banner ("together_topic_<language>"): the root null "Null" over
// the rows "i_topic01" and "i_topic02" (each with "pg_number", "m_title",
// "m_base" and "m_answer"), the line "i_line" and the event carrier
// "i_event"; a flow state for each topic sequence, kPairTopicStateFrames
// long; texture slots 3, 7, 12 and 13.
inline constexpr const char* kPairTopicLayout = "UI\\3_mg\\30_together\\together_topic_jpn";
inline constexpr const char* kPairTopicLayoutEng = "UI\\3_mg\\30_together\\together_topic_eng";
inline constexpr uint32_t kPairTopicStateFrames = 6;
inline constexpr uint32_t kPairTopicSequences[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 24};
inline constexpr uint32_t kPairTopicLineSequences[] = {1, 10012, 1000007, 1000008, 1000009};
inline constexpr uint32_t kPairTopicTextureSlots[] = {3, 7, 12, 13};
// The switch sequences of kinds 6 and 7 (20 and 19) send events 0, 1 and 2
// at these frames of their state, through the hidden instance "i_event".
inline constexpr uint32_t kPairTopicEventSequences[] = {20, 19};
inline constexpr uint32_t kPairTopicEventFrames[] = {1, 2, 3};
inline constexpr uint32_t kPairTopicEventInstance = 14;
// The banner stands at the screen's centre ("Null" at kPairTopicX,
// kPairTopicY; the GUIs draw a layout one unit a pixel); each row's face, a
// kPairTopicFaceWidth x kPairTopicFaceHeight quad centred on the row (rows
// at kPairTopicRowY from "Null"), in pairTopicFaceColour, under its texts.
// Inline, so that whole-program tests read them without the generator's
// table writers.
inline constexpr float kPairTopicX = 640.0f, kPairTopicY = 360.0f;
inline constexpr float kPairTopicRowY[] = {-120.0f, 0.0f};
inline constexpr float kPairTopicFaceWidth = 800.0f, kPairTopicFaceHeight = 100.0f;
constexpr uint32_t pairTopicFaceColour(uint32_t row) { return row == 0 ? 0xFFD0A030u : 0xFF30A0D0u; }

// The line ("together_change"): the root null "Null" over "i_font" (the
// anchor "Null", object 105 playing the font animation, "m_font" and
// "m_BigFont") and "i_flash". i_font's appearing sequence 1 lasts
// kPairLineAppearFrames and sends its event at kPairLineEventFrame; the
// flow state "Event00" ends at kPairLineEventEnd; the leaving sequences
// last kPairReasoningSequenceFrames. The title ("together_title"): "i_title"
// and the integer variable "V_switch".
inline constexpr const char* kPairLineLayout = "UI\\3_mg\\30_together\\together_change";
inline constexpr const char* kPairTitleLayout = "UI\\3_mg\\30_together\\together_title";
inline constexpr uint32_t kPairLineAppearFrames = 24, kPairLineEventFrame = 16, kPairLineEventEnd = 20;
inline constexpr uint32_t kPairLineSequences[] = {1, 10012, 1000015, 1000016, 1000017};
inline constexpr uint32_t kPairLineFontSequences[] = {1, 10012, 1000018, 1000019};
// The line without its "Event00" state (the default length applies); the
// data set holds this copy too, at kPairLinePlainLayout.
nGuiLayoutFixture::Layout pairLineLayout(bool withEventState);
inline constexpr const char* kPairLinePlainLayout = "UI\\3_mg\\30_together\\together_change_plain";

// The balloon ("together_balloon": "Null" over "i_balloon" with the four
// kinds' sequences), the caption ("together_caption": "i_caption" with its
// three forms) and the evidence GUI ("together_evidence": "Null" over
// "Null_Pos" over "i_cursor" with "m_find_jpn"); transitions last
// kPairReasoningSequenceFrames.
inline constexpr const char* kPairBalloonLayout = "UI\\3_mg\\30_together\\together_balloon";
inline constexpr const char* kPairCaptionLayout = "UI\\3_mg\\30_together\\together_caption";
inline constexpr const char* kPairEvidenceLayout = "UI\\3_mg\\30_together\\together_evidence";
inline constexpr uint32_t kPairBalloonSequences[] = {10012,   1000001, 1000002, 1000003, 1000004, 1000005, 1000006,
                                                     1000064, 1000065, 1000066, 1000067, 1000068, 1000069};
inline constexpr uint32_t kPairCaptionSequences[] = {10012, 1000000, 1000001, 1000002};

// ---- The pair-reasoning rows of both sets ----
// PAIR_REASONING row 0 points in the scene (mode 1, hit table 000), row 1
// on the partner (mode 2, hit table 001), each through the common camera
// list's cut 0. Spot 1 is a wrong answer, spot 2 the right one; spots 0-2
// have a line in the row's hit-line messages
// ("msg\\pr_hit00n_<language>"). (Spot 0 is not used: in mode 2 its
// attribute word 0 passes no collision filter.)
inline constexpr uint32_t kPairSceneNumber = 0, kPairPartnerNumber = 1;
// The partner row's character (chrId), whom its spots follow.
inline constexpr int32_t kPairPartnerCharacter = 1;
inline constexpr uint32_t kPairWrongSpot = 1, kPairRightSpot = 2;
inline constexpr uint32_t kPairSpotLineCount = 3;
// Rows 0-7 of the hit tables (the nVX tables' size) are written, those
// without a line naming message -1; the nQK rows past them name message 0,
// which is empty.
inline constexpr uint32_t kPairHitRowCount = 8;
// Attribute 79 (spot 15 of mode 1, which has no row; nothing in mode 2)
// and attribute 5 (nothing in mode 1; spot 5 of mode 2, without a row).
inline constexpr uint32_t kPairHighAttribute = 79, kPairPlainAttribute = 5;
// The spots lie in the plane z = kPairSpotDepth before a camera at the
// origin looking along +z (y up); a back-facing triangle stands at
// kPairBackFaceDepth before the wrong spot's centre, so that the ray through it
// first meets a back face.
inline constexpr float kPairSpotDepth = 50.0f, kPairBackFaceDepth = 20.0f;
struct PairSpotPlace {
    uint32_t attribute;
    float x, y;  // the triangle's centroid in the spot plane
};
// The attribute words of `mode`'s wrong and right spots, 79 and 5, at
// their centres.
std::vector<PairSpotPlace> pairSpotPlaces(uint32_t mode);
// The row's paths as the game asks for them (the data set keeps them in
// the set's folder).
std::string pairSpotCollisionPath(uint32_t number);
std::string pairHitMessagePath(uint32_t number);
std::string pairHitLine(uint32_t number, uint32_t spot, const std::string& language);
nModelFixture::SbcMesh pairSpotMesh(uint32_t mode);
// The row's hit lines as a message file of `language`.
nGuiTextFixture::MessageSet pairHitLines(uint32_t number, const std::string& language);
// The PAIR_REASONING and PR_HIT_000/001 rows (either set's table class)
// laid over `rows`; both sets have the same rows.
std::vector<nTableWriter::Row> withPairReasoningRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows);

// The topic banner's texts ("msg\\pair_reasoning_topic_title_<language>",
// "msg\\pair_reasoning_topic_message_<language>"): PR_TOPIC_MSG row 0 names
// title 1 and the 8-character text 1, row 1 title 2 and the 12-character
// text 2; both answer with text 3. PR_TOPIC_TEX rows 0 and 1 name the two
// pictures kPairTopicPictures.
inline constexpr const char* kPairTopicTitles = "msg\\pair_reasoning_topic_title_";
inline constexpr const char* kPairTopicTexts = "msg\\pair_reasoning_topic_message_";
inline constexpr const char* kPairTopicPictures[] = {"UI\\3_mg\\30_together\\tex\\topic_picture00",
                                                     "UI\\3_mg\\30_together\\tex\\topic_picture01"};
nGuiTextFixture::MessageSet pairTopicMessages(bool titles, const std::string& language);
// The banner's pictures and its title textures (each title variant in
// "_jpn" and "_eng", and set nQK's extra title), loose in the data set.
std::vector<std::string> pairTopicTextures();

// The pointer's face in `sequence` (0 for a sequence it does not have);
// inline, so that whole-program tests read it without the generator's
// table writers.
constexpr uint32_t pairReasoningFaceColour(uint32_t sequence) {
    uint32_t index = 0;
    while (index < std::size(kPairCursorSequences) && kPairCursorSequences[index] != sequence) ++index;
    if (index == std::size(kPairCursorSequences)) return 0;
    // Opaque, one channel step per sequence.
    return 0xFF000000u | (0x30u + 0x28u * index) << 16 | 0x60u << 8 | (0xC0u - 0x20u * index);
}
// The sub panel's faces: part 0 the plate, 1 the name label (0 for a
// sequence the part does not have, and 10012); inline like the pointer's.
constexpr uint32_t pairSubFaceColour(uint32_t part, uint32_t sequence) {
    if (sequence == 10012) return 0;
    const uint32_t* first = part == 0 ? std::begin(kPairSubPlateSequences) : std::begin(kPairSubNameSequences);
    const uint32_t* last = part == 0 ? std::end(kPairSubPlateSequences) : std::end(kPairSubNameSequences);
    uint32_t index = 0;
    while (first + index != last && first[index] != sequence) ++index;
    if (first + index == last) return 0;
    // Opaque; the plate's greens and the label's reds step apart per sequence.
    return part == 0 ? 0xFF000000u | 0x20u << 16 | (0x40u + 0x10u * index) << 8 | 0x80u
                     : 0xFF000000u | (0x50u + 0x14u * index) << 16 | 0x30u << 8 | 0x40u;
}
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> pairReasoningLayouts();

}  // namespace nSampleData
