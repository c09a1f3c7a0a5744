#pragma once
// The voice panel's lines and acting: the stream requests of its first two
// characters (indices 0 and 1; the others have none, so their items play
// silently) and an acting schedule per item and language for the same two.
// Each character's lines are one mono 48 kHz tone of its own pitch that
// plays once (no loop); item i is request i + 1. A schedule moves the track
// "chr" (the preview character the panel binds to it) into its talking
// blend; its length tells the languages apart.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nSampleData {

inline constexpr uint32_t kVoiceSampleCharacters = 2;
inline constexpr float kVoiceToneHz[kVoiceSampleCharacters] = {520.0f, 610.0f};
// 0.4 s: long enough to hear, short enough for a test to wait for its end.
inline constexpr uint32_t kVoiceLineFrames = 19200;
// Frames of item `item`'s schedule; the English ones are ten frames longer.
constexpr uint32_t actingFrames(uint32_t item, bool english) { return 24 + 4 * item + (english ? 10 : 0); }

// The voice archive's files (path without extension, class, bytes), the same
// in each language's archive: the stream requests under both languages'
// names (their path takes the voice language) with their sources, and both
// languages' schedules (the panel chooses by the voice language).
struct VoiceSampleFile {
    std::string path;
    const char* className;
    std::vector<uint8_t> bytes;
};
std::vector<VoiceSampleFile> voiceSampleFiles();

}  // namespace nSampleData
