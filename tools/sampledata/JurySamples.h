#pragma once
// The jury's layouts of the sample data set: the stage spotlight
// "together_light_3D" (the root "Null" over the light "i_light") and the
// jury hit panel "battle_hit00" (the root "Null" over "i_panel", with its
// "pg_touch") and the juror light "battle_light" (the root "Null" over the
// spots "i_spot00".."05" and backgrounds "i_BG00".."05") and the
// statement window "battle_window" (the root "Null" over "i_window", whose
// animation holds the texts "m_window_jpn" and "m_window_eng" and the nulls
// "Null_window" and "Null_window_eng"). Every sequence but 10012 shows one flat "pg_face" quad at
// the part's place in juryFaceColour; transitions last kJurySequenceFrames
// frames. The jury panel "battle_sub01" holds the root "Null" over the bar
// "i_bar", the cursor "i_cursor", the kept-off "i_light" and the juror
// buttons "i_icon00".."05" (each with its "pg_touch"). Tests build the same
// layouts.
#include <cstdint>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr uint32_t kJurySequenceFrames = 3;

inline constexpr const char* kSpotLightLayout = "UI\\3_mg\\30_together\\together_light_3D";
inline constexpr uint32_t kSpotLightSequences[] = {7,       10012,   1000002, 1000003, 1000004, 1000006, 1000007,
                                                   1000008, 1000014, 1000015, 1000016, 1000018, 1000019, 1000020};
inline constexpr float kSpotLightSize = 100.0f;

inline constexpr const char* kBattleHitLayout = "UI\\3_mg\\32_battle\\battle_hit00";
inline constexpr uint32_t kBattleHitSequences[] = {1, 2, 3, 7, 10009, 10012, 1000001, 1000002, 1000003, 1000004, 1000005};
inline constexpr float kBattleHitX = 1500.0f, kBattleHitY = 820.0f, kBattleHitWidth = 300.0f, kBattleHitHeight = 160.0f;

// The light: juror n's spot at (kBattleLightX + n * kBattleLightStep,
// kBattleLightSpotY), its background below at kBattleLightBgY; GUI
// sequences 3, 4, 6, 7, 8 and 9 are states of the layout's flow.
inline constexpr const char* kBattleLightLayout = "UI\\3_mg\\32_battle\\battle_light";
inline constexpr uint32_t kBattleSpotSequences[] = {2, 3, 7, 1000000, 1000001, 1000002, 1000003, 1000004, 1000005};
inline constexpr uint32_t kBattleBgSequences[] = {1, 2, 3, 10009, 10012};
inline constexpr float kBattleLightX = 300.0f, kBattleLightStep = 260.0f, kBattleLightSpotY = 200.0f, kBattleLightBgY = 420.0f;
inline constexpr float kBattleLightSize = 120.0f;

inline constexpr const char* kBattleWindowLayout = "UI\\3_mg\\32_battle\\battle_window";
inline constexpr uint32_t kBattleWindowSequences[] = {2, 3, 10012, 1000001, 1000002, 1000003, 1000004, 1000005, 1000006};
inline constexpr float kBattleWindowX = 360.0f, kBattleWindowY = 600.0f, kBattleWindowWidth = 1200.0f,
                       kBattleWindowHeight = 160.0f;

// The jury panel: the bar along the bottom, the six juror buttons in a row
// above it (juror n at kBattleJurorX + n * kBattleJurorStep) and the cursor
// above them, whose look (1000025 + n and the like) says which juror it
// points at.
inline constexpr const char* kBattlePanelLayout = "UI\\3_mg\\32_battle\\battle_sub01";
inline constexpr uint32_t kBattleBarSequences[] = {1, 2, 3, 10012};
inline constexpr uint32_t kBattleJurorSequences[] = {1000001, 1000002, 1000013, 1000017, 1000018, 1000019, 1000022,
                                                     1000023, 1000037, 1000038, 1000039, 1000040, 10012};
std::vector<uint32_t> battleCursorSequences();
inline constexpr float kBattleBarX = 260.0f, kBattleBarY = 960.0f, kBattleBarWidth = 1400.0f, kBattleBarHeight = 60.0f;
inline constexpr float kBattleJurorX = 300.0f, kBattleJurorStep = 240.0f, kBattleJurorY = 780.0f;
inline constexpr float kBattleJurorWidth = 180.0f, kBattleJurorHeight = 140.0f;
inline constexpr float kBattleCursorX = 860.0f, kBattleCursorY = 600.0f, kBattleCursorWidth = 200.0f,
                       kBattleCursorHeight = 100.0f;
inline constexpr float kBattleLampX = 60.0f, kBattleLampY = 60.0f, kBattleLampSize = 40.0f;

enum class JuryLayout : uint32_t {
    SPOTLIGHT = 0,
    BATTLE_HIT = 1,
    BATTLE_SPOT = 2,
    BATTLE_BG = 3,
    BATTLE_WINDOW = 4,
    BATTLE_BAR = 5,
    BATTLE_CURSOR = 6,
    BATTLE_JUROR = 7,
};
// The face colour of the layout's `index`-th sequence (bytes R, G, B, A
// from the low byte). Inline, so tests without the generator's writers
// read it. Channels stay inside their bytes; the blue step keeps every
// sequence of a layout apart.
constexpr uint32_t juryFaceColourAt(JuryLayout layout, uint32_t index) {
    const uint32_t red = (0x30 + uint32_t(layout) * 0x70) & 0xFF;
    const uint32_t green = 0x18 + (index * 0x10) % 0xE0;
    const uint32_t blue = 0xE0 - index * 0x0C;
    return 0xFF000000u | blue << 16 | green << 8 | red;
}
// The face colour of `sequence` in the layout; 0 for 10012 and for a
// sequence the layout lacks.
uint32_t juryFaceColour(JuryLayout layout, uint32_t sequence);

nGuiLayoutFixture::Layout spotLightLayout();
nGuiLayoutFixture::Layout battleHitLayout();
nGuiLayoutFixture::Layout battleLightLayout();
nGuiLayoutFixture::Layout battleWindowLayout();
nGuiLayoutFixture::Layout battlePanelLayout();

// The jury table (BATTLE_THRUST) of a set: per juror 0-5 the spot's place
// over the juror's seat in the jury box (spotPos*), where the hit demo puts
// character 1 (n*, facing nr) and the spot on it (spotThrustPos*).
struct BattleThrustRow {
    float nx, ny, nz, nr, spotPosX, spotPosY, spotPosZ, spotThrustPosX, spotThrustPosY, spotThrustPosZ;
};
BattleThrustRow battleThrustRow(uint32_t juror);
std::vector<nTableWriter::Row> battleThrustRows();
// Every layout of this file by path.
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> juryLayouts();

}  // namespace nSampleData
