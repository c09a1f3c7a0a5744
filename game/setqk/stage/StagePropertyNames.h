#pragma once
// The Shift-JIS property names the stage files of both sets share: the 2D
// hit-region fields and the events of the position tables.
namespace nQK::nStageNames {

inline constexpr const char kEventCut[] = "\x83\x43\x83\x78\x83\x93\x83\x67\x83\x4A\x83\x62\x83\x67";  // イベントカット
inline constexpr const char kFlagType[] = "\x83\x74\x83\x89\x83\x4F\x8E\xED\x97\xDE";                  // フラグ種類
inline constexpr const char kHits[] = "\x83\x41\x83\x5E\x83\x8A";                                      // アタリ
inline constexpr const char kHitNum[] = "\x97\x4C\x8C\xF8\x83\x41\x83\x5E\x83\x8A\x90\x94";             // 有効アタリ数
inline constexpr const char kHitRect[] = "\x83\x41\x83\x5E\x83\x8A\x97\xCC\x88\xE6";                    // アタリ領域
inline constexpr const char kHitFlag[] = "\x83\x41\x83\x5E\x83\x8A\x83\x74\x83\x89\x83\x4F";            // アタリフラグ
inline constexpr const char kConditionFlag[] = "\x8F\xF0\x8C\x8F\x83\x74\x83\x89\x83\x4F";              // 条件フラグ
inline constexpr const char kAllOn[] = "\x91\x53\x82\xC4\x4F\x4E";                                      // 全てON
inline constexpr const char kAllOff[] = "\x91\x53\x82\xC4\x4F\x46\x46";                                 // 全てOFF

}  // namespace nQK::nStageNames
