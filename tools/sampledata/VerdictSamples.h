#pragma once
// The sample layouts of the trial's start and end: the trial-start
// production "UI\1_ig\11_crt\start_production_<language>" (the animation
// instance "i_start" over the whole design, texture entry 2 for the face),
// the game-over list "UI\0_system\02_common\topic" (root null instance 5 over
// the entry animation 3 with its message object 4, and the frame 8, an
// animation of the same entry that the list hides and the topic column clones;
// the sub-panel's choice column reads the same file in the data set),
// and the parallax test "UI\test\ui_parallax" (null 3 between the side
// animations 2 and 4). Every sequence but 10012 shows one flat "pg_face"
// quad in verdictFaceColour; transitions end after kVerdictSequenceFrames.
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kStartProductionLayoutJpn = "UI\\1_ig\\11_crt\\start_production_jpn";
inline constexpr const char* kStartProductionLayoutEng = "UI\\1_ig\\11_crt\\start_production_eng";
inline constexpr const char* kGameOverLayout = "UI\\0_system\\02_common\\topic";
inline constexpr const char* kParallaxLayout = "UI\\test\\ui_parallax";
inline constexpr uint32_t kVerdictSequenceFrames = 3;
inline constexpr uint32_t kStartProductionSequences[] = {10012, 1000000, 1000001, 1000002, 1000003, 1000004, 1000005};
inline constexpr uint32_t kGameOverSequences[] = {10012, 1, 2, 3, 5, 10009};
// The further sequences of the same entry that the sub-panel's choice
// column, which reads the game-over list's layout file, plays.
inline constexpr uint32_t kTopicChoiceSequences[] = {7, 10006, 1000000, 1000001, 1000002, 1000004, 1000010, 1000011, 1000012, 1000013};
inline constexpr uint32_t kParallaxSequences[] = {1};
// The production's quad: kStartWidth x kStartHeight from (kStartX, kStartY).
inline constexpr float kStartX = 160.0f, kStartY = 240.0f, kStartWidth = 1600.0f, kStartHeight = 600.0f;
// A game-over entry: kEntryWidth x kEntryHeight centred on its place.
inline constexpr float kEntryWidth = 600.0f, kEntryHeight = 80.0f;
// The face textures: flat squares of kFaceTextureSize in faceTextureColour.
inline constexpr uint32_t kFaceTextureSize = 64;
inline constexpr const char* kFaceTextureVX = "UI\\1_ig\\11_crt\\tex\\crt_start_face_BM_NOMIP";
inline constexpr const char* kFaceTexturesQK[] = {
    "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_uk_BM_NOMIP", "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_jp_BM_NOMIP",
    "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_uk2_BM_NOMIP", "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_jp2_BM_NOMIP",
    "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_uk3_BM_NOMIP"};

enum class VerdictLayout : uint32_t { StartProduction = 0, GameOver = 1, Parallax = 2 };
// The index of `sequence` among the layout's sequences (the game-over
// list's own, then the choice column's); the count when it lacks it.
constexpr uint32_t verdictSequenceIndex(VerdictLayout layout, uint32_t sequence) {
    const auto find = [sequence](const uint32_t* first, uint32_t count) {
        uint32_t index = 0;
        while (index < count && first[index] != sequence) ++index;
        return index;
    };
    if (layout == VerdictLayout::StartProduction) return find(kStartProductionSequences, std::size(kStartProductionSequences));
    if (layout == VerdictLayout::Parallax) return find(kParallaxSequences, std::size(kParallaxSequences));
    const uint32_t own = find(kGameOverSequences, std::size(kGameOverSequences));
    if (own < std::size(kGameOverSequences)) return own;
    return own + find(kTopicChoiceSequences, std::size(kTopicChoiceSequences));
}
// The face colour of `sequence` in the layout (R, G, B, A from the low
// byte); 0 for 10012 and for a sequence the layout lacks.
constexpr uint32_t verdictFaceColour(VerdictLayout layout, uint32_t sequence) {
    const uint32_t count = layout == VerdictLayout::StartProduction ? std::size(kStartProductionSequences)
                           : layout == VerdictLayout::Parallax
                               ? std::size(kParallaxSequences)
                               : std::size(kGameOverSequences) + std::size(kTopicChoiceSequences);
    const uint32_t index = verdictSequenceIndex(layout, sequence);
    if (sequence == 10012 || index >= count) return 0;
    // The colours come round again after eight sequences.
    const uint32_t red = 0x30 + uint32_t(layout) * 0x50;
    const uint32_t green = 0xE0 - index % 8 * 0x1C;
    const uint32_t blue = 0x28 + index % 8 * 0x18;
    return 0xFF000000u | blue << 16 | green << 8 | red;
}
// The colour of face texture `index` (0-4 the QK faces, 5 the VX face).
uint32_t faceTextureColour(uint32_t index);

nGuiLayoutFixture::Layout startProductionLayout();
nGuiLayoutFixture::Layout gameOverLayout();
nGuiLayoutFixture::Layout parallaxLayout();
// Every layout above by path (the production in both languages), but the
// game-over list: its path is the sub-panel's choice layout, which holds
// its instances (null 5, the entry animation 3 with message 4, and 8), so
// the data set writes that one layout there; gameOverLayout() serves the
// list's own tests.
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> verdictLayouts();
// The face textures by path with their colours.
std::vector<std::pair<const char*, uint32_t>> faceTextures();

}  // namespace nSampleData
