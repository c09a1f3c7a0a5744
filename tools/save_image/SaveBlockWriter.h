#pragma once
// Writes the two blocks the game's save files hold, laid out here on their
// own (not through the game's code), so tests check the save data's reader
// against a second reading of the layout: the system block (flag words,
// achievement words, progress bytes, option bytes) and the game block (the
// slot summary, both sets' game flags, the flag-part word and the scenario
// managers' main fields).
//
// Values are set by "NAME=VALUE" texts; NAME is a field below, an indexed
// field "NAME.I" or, for the scene bytes, "NAME.EPISODE.SCENE". Numbers are
// decimal or 0x-hex.
//   system: read-vx.I read-qk.I art-new.I achievement-unlocked
//           episode-vx.E episode-qk.E scene-vx.E.S scene-qk.E.S completed-vx
//           counter-qk saved-once option.NAME (bgm se voice vibration flash
//           subtitles skip-unread page-time transparency text-language
//           voice-language trump-card) key.I signature version body-tag
//   game:   tag time year month day hour minute second chapter scene
//           scenario set scene-mode player caller icon flag-bits label-kind
//           flags-vx.I flags-qk.I flag-part signature version
//           vx-scenario vx-chapter vx-scene vx-player vx-evidence.I vx-cast.I
//           vx-life vx-visited vx-top-view-icon qk-scenario qk-chapter
//           qk-scene qk-script qk-player qk-statement-count qk-evidence.I
//           qk-cast.I qk-life qk-top-view-icon pair-step scales.I
//           qk-subpanel.NAME vx-subpanel.NAME, the sub-panel record's fields:
//           event state state-next state-prev state-proc local-rno cfile-prev
//           detail-prev proc-timer proc-in proc-init point-out-success
//           move-back-hidden court-open-list court-open-index page-clear.I
//           buttons.I choice.I topic.I court-record.I evidence-thrust.I
//           exam-multi.I pursue.I look-around-cancel jury-hit investigation.I
//           point-out.I saved-chr-count saved-chr.I saved-chr-action.I
//           saved-chr-point.I saved-camera-state
#include <string>
#include <vector>

#include "platform/types.h"

namespace nSaveBlock {
namespace writer {

constexpr u32 SYSTEM_BYTES = 16472;
constexpr u32 GAME_BYTES = 40880;

// The block with a sound header (and the system body tag) and the values;
// false, with the name in `error`, for a value that names no field or
// lies outside it.
bool systemBlock(const std::vector<std::string>& values, std::vector<u8>& block, std::string& error);
bool gameBlock(const std::vector<std::string>& values, std::vector<u8>& block, std::string& error);

}  // namespace writer
}  // namespace nSaveBlock
