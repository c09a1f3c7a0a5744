#pragma once
// The layout of the two blocks the save files hold: the system block (what
// outlives a game: read pages, extras, achievements, progress, options) and
// the game block (one saved game: its summary, the game flags of the live
// set and the scenario managers' records). Integers are little-endian; the
// accessors read and write them byte by byte, so a block needs no alignment.
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/types.h"

// The summary is copied between a block and its record as it lies in memory.
static_assert(std::endian::native == std::endian::little);

namespace nSaveBlock {

// Four characters as they lie in the file, read as one little-endian word.
constexpr u32 tag(const char (&text)[5]) {
    return u32(u8(text[0])) | u32(u8(text[1])) << 8 | u32(u8(text[2])) << 16 | u32(u8(text[3])) << 24;
}

constexpr u32 VERSION = 0x1343F07;
constexpr u32 SIGNATURE_SYSTEM = tag("SBAG");
constexpr u32 SIGNATURE_GAME = tag("GBAG");
constexpr u32 BODY_TAG_SYSTEM = tag("CIBS");
constexpr u32 SUMMARY_TAG = tag("CIBG");

constexpr u32 SYSTEM_BYTES = 16472;
constexpr u32 GAME_BYTES = 40880;
constexpr u32 SUMMARY_BYTES = 56;

// Header, both kinds.
constexpr u32 HEADER_VERSION = 0;
constexpr u32 HEADER_SIGNATURE = 4;
constexpr u32 HEADER_BYTES = 16;

// System block.
namespace sys {
constexpr u32 BODY_TAG = 16;
constexpr u32 READ_FLAG_VX = 20;
constexpr u32 MOVIE_FLAG_VX = 7120;
constexpr u32 OP_DEMO_FLAG_VX = 7124;
constexpr u32 READ_FLAG_QK = 7128;
constexpr u32 MOVIE_FLAG_QK = 15824;
constexpr u32 OP_DEMO_FLAG_QK = 15828;
constexpr u32 MUSIC_SONGS_NEW = 15832;
constexpr u32 MUSIC_VOICE_NEW = 15844;
constexpr u32 ART_NEW = 15856;
constexpr u32 EXTRA_NEW = 15868;
constexpr u32 DLC_NEW = 15876;
constexpr u32 DLC_COSTUME_CHANGE = 15888;
constexpr u32 ACHIEVEMENT_UNLOCKED = 15892;
constexpr u32 ACHIEVEMENT_NOT_SEEN = 15896;
constexpr u32 ACHIEVEMENT_PROGRESS = 15900;
constexpr u32 ACHIEVEMENT_PROGRESS_BYTES = 8;
constexpr u32 ACHIEVEMENT_FLAG = 15908;
constexpr u32 RESERVED = 15920;
constexpr u32 SAVED_ONCE = 15921;
constexpr u32 VX_COMPLETED = 15922;
constexpr u32 QK_COMPLETION_COUNTER = 15923;
constexpr u32 LAST_SAVE_SET = 15924;
constexpr u32 LAST_SAVE_PLACE_ID = 15925;
constexpr u32 LAST_SAVE_SCENARIO = 15926;
constexpr u32 LAST_SAVE_CHAPTER = 15928;
constexpr u32 OPTION_SKIP_UNREAD = 15932;
constexpr u32 OPTION_BGM = 16076;
constexpr u32 OPTION_SE = 16077;
constexpr u32 OPTION_VOICE = 16078;
constexpr u32 OPTION_VIBRATION = 16096;
constexpr u32 OPTION_FLASH = 16097;
constexpr u32 OPTION_SUBTITLES = 16098;
constexpr u32 OPTION_PAGE_TIME = 16100;
constexpr u32 OPTION_TRANSPARENCY = 16101;
constexpr u32 OPTION_TEXT_LANGUAGE = 16120;
constexpr u32 OPTION_VOICE_LANGUAGE = 16121;
constexpr u32 OPTION_TRUMP_CARD = 16128;
constexpr u32 OPTION_KEY_ASSIGN = 16132;
constexpr u32 KEY_ASSIGN_NUM = 20;
constexpr u32 ART_DLC_NEW = 16164;
constexpr u32 SONG_DLC_NEW = 16168;
constexpr u32 RESERVED_2 = 16172;
constexpr u32 SAVE_TIME = 16216;
}  // namespace sys

// The progress bytes of one episode set: one "reached" byte per episode and,
// per episode, room for one "reached" byte per scene.
struct ProgressLayout {
    static constexpr u32 EPISODE_NUM = 5;
    u32 mEpisodes;
    u32 mScenes[EPISODE_NUM];
    u32 mRoom[EPISODE_NUM];
};
constexpr ProgressLayout PROGRESS_VX = {15936, {15941, 15947, 15953, 15960, 15971}, {6, 6, 7, 11, 17}};
constexpr ProgressLayout PROGRESS_QK = {15988, {15993, 16003, 16023, 16046, 16062}, {10, 20, 23, 16, 14}};

// Game block.
namespace game {
constexpr u32 SUMMARY = 16;
constexpr u32 FLAGS_VX = 72;
constexpr u32 FLAGS_QK = 252;
constexpr u32 FLAG_PART = 432;
// The body the scenario managers write starts at the summary.
constexpr u32 BODY = 16;
constexpr u32 VX_START_SCENARIO = 448;
constexpr u32 VX_START_CHAPTER = 452;
constexpr u32 VX_START_SCENE = 456;
constexpr u32 QK_START_SCENARIO = 13040;
constexpr u32 QK_START_CHAPTER = 13042;
constexpr u32 QK_START_SCENE = 13044;
constexpr u32 QK_START_SCRIPT = 13046;
// The scene units' state records and the icon source each keeps inside.
constexpr u32 VX_SCENE = BODY + 4832;
constexpr u32 QK_SCENE = BODY + 17824;
constexpr u32 VX_SCENE_ICON = VX_SCENE + 4244;
constexpr u32 QK_SCENE_ICON = QK_SCENE + 5136;
static_assert(VX_SCENE_ICON == 9092 && QK_SCENE_ICON == 22976);
}  // namespace game

inline u32 readU32(const u8* block, u32 offset) {
    return u32(block[offset]) | u32(block[offset + 1]) << 8 | u32(block[offset + 2]) << 16 |
           u32(block[offset + 3]) << 24;
}
inline u16 readU16(const u8* block, u32 offset) { return u16(block[offset] | block[offset + 1] << 8); }
inline void writeU32(u8* block, u32 offset, u32 value) {
    for (u32 i = 0; i < 4; ++i) block[offset + i] = u8(value >> (8 * i));
}
inline void writeU64(u8* block, u32 offset, u64 value) {
    for (u32 i = 0; i < 8; ++i) block[offset + i] = u8(value >> (8 * i));
}

// The words of a flag table and where they lie in a block.
inline void storeWords(u8* block, u32 offset, const u32* words, u32 count) {
    for (u32 i = 0; i < count; ++i) writeU32(block, offset + 4 * i, words[i]);
}
inline void loadWords(const u8* block, u32 offset, u32* words, u32 count) {
    for (u32 i = 0; i < count; ++i) words[i] = readU32(block, offset + 4 * i);
}

inline void writeHeader(u8* block, u32 signature) {
    writeU32(block, HEADER_VERSION, VERSION);
    writeU32(block, HEADER_SIGNATURE, signature);
    std::memset(block + 8, 0, 8);
}

}  // namespace nSaveBlock

// The summary of one game slot for the save and load screens: the first 56
// bytes of the slot's game body.
struct cSaveSlotInfo {
    u32 mTag;  // "CIBG" while the slot holds a game
    u32 mUnused;
    s64 mTime;
    u32 mYear;
    u32 mMonth;  // 1-12
    u32 mDay;
    u32 mHour;
    u32 mMinute;
    u32 mSecond;
    s32 mChapterNo;
    s32 mSceneNo;
    u8 mScenarioNo;
    u8 mSet;
    u8 mSceMode;
    u8 mPlayer;
    u8 mCallerValue;
    u8 mPlaceId;  // the icon kind
    u8 mFlagBits;
    u8 mLabelKind;

    bool isUsed() const { return mTag == nSaveBlock::SUMMARY_TAG; }
};
static_assert(sizeof(cSaveSlotInfo) == nSaveBlock::SUMMARY_BYTES);
static_assert(offsetof(cSaveSlotInfo, mChapterNo) == 40 && offsetof(cSaveSlotInfo, mLabelKind) == 55);
