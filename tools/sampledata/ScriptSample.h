#pragma once
// The sample writer's script-player part: the player layouts, a font that
// covers the sample texts, and the sample scripts "sample_qk" and
// "sample_vx" in Japanese and English, written from their own tables. The
// page-end, trial, investigation and chapter-end parts add their labels.
#include <cstdint>
#include <string>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"

namespace nSampleData {

// "UI\0_system\01_window\sys_script_jpn" (and "_eng"), before the language
// substitution.
inline constexpr const char* kScriptPlayerLayout = "UI\\0_system\\01_window\\sys_script_jpn";
// The sample scripts' names as the scenario tables give them.
inline constexpr const char* kSampleScriptQK = "sample_qk";
inline constexpr const char* kSampleScriptVX = "sample_vx";

// The layout: null instances "Null_ScriptPos" and "pg_Null"; "i_script" with
// the text object "Script" (font 0, FontFilter0 1 and FontFilter1 2, a box
// of two lines of 24 characters) and its hidden child "Together";
// "i_script_up" with "Script_up_sub"; "i_script_demo" with "Script_demo"
// (FontFilter0 3, FontFilter1 4). Its start flow shows every instance.
nGuiLayoutFixture::Layout scriptPlayerLayout();
// A start flow for `layout`: its start hands over to a state that never ends
// and, on entry, makes every instance active.
void addShowFlow(nGuiLayoutFixture::Layout& layout);
std::vector<uint8_t> scriptPlayerLayoutBytes();

// The characters of every sample text (the trial chapter's too), U+3000-U+3002, U+2025, U+FF08,
// U+FF09 and ASCII; and a dynamic font of them at 20 pixels.
std::vector<uint32_t> scriptSampleCodes();
std::vector<uint8_t> scriptSampleFont();

// Labels "START" (message 0) and "SECOND" (message 1) of a sample script;
// `language` "jpn" or "eng".
nGuiTextFixture::MessageSet scriptSampleMessages(bool qk, const std::string& language);

// The pair-reasoning name messages, before the set mapping and without the
// language code: message n names evidence n (or character n); message 0 is
// empty (no item has id 0). 200 evidence names and 80 character names, so
// that the QK set's limits (190 and 74) lie inside the files.
inline constexpr const char* kEvidenceNames = "msg\\pair_reasoning_evidence_name_";
inline constexpr const char* kCastNames = "msg\\pair_reasoning_cast_name_";
inline constexpr uint32_t kEvidenceNameCount = 200;
inline constexpr uint32_t kCastNameCount = 80;
nGuiTextFixture::MessageSet pairReasoningNames(bool cast, const std::string& language);
// The name that message n of those files holds.
std::string pairReasoningName(bool cast, const std::string& language, uint32_t n);

}  // namespace nSampleData
