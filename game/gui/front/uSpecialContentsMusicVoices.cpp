// uSpecialContentsMusicGUI's voice panel: the six characters with their
// items, streams, acting schedules and preview cameras, the cursor over a
// character's items and the rules that keep a playing item from restarting.
#include <cstdint>
#include <cstdio>

#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/system/sSound.h"

namespace {

using Music = uSpecialContentsMusicGUI;

constexpr Music::VoiceCharacter kVoiceCharacters[Music::VOICE_CHARACTER_NUM] = {
    {1, 7, 189, "sound\\stream\\special\\special_voice_01_quen_jpn", "special\\motion\\aoc01_act%02d_jpn"},
    {3, 6, 196, "sound\\stream\\special\\special_voice_02_ryun_jpn", "special\\motion\\aoc02_act%02d_jpn"},
    {2, 6, 202, "sound\\stream\\special\\special_voice_03_susa_jpn", "special\\motion\\aoc03_act%02d_jpn"},
    {4, 6, 208, "sound\\stream\\special\\special_voice_04_iris_jpn", "special\\motion\\aoc04_act%02d_jpn"},
    {23, 6, 214, "sound\\stream\\special\\special_voice_05_sosh_jpn", "special\\motion\\aoc05_act%02d_jpn"},
    {6, 6, 220, "sound\\stream\\special\\special_voice_06_gina_jpn", "special\\motion\\aoc06_act%02d_jpn"},
};

// The resting camera and one camera an item. Character 0's first two
// entries are the game's framing; the others frame a standing character
// from its chest up, closer for the later items.
constexpr Music::PreviewCamera kVoiceCameraRest = {{0.0f, 157.3f, -633.0f}, {-116.0f, 113.0f, -111.0f}};
constexpr Music::PreviewCamera kVoiceCameraFirstItem = {{0.0f, 129.3f, -735.0f}, {-136.0f, 113.0f, -128.0f}};

Music::PreviewCamera voiceCameraOf(s32 index, s32 entry) {
    if (index == 0 && entry == 0) return kVoiceCameraRest;
    if (index == 0 && entry == 1) return kVoiceCameraFirstItem;
    const f32 closer = f32(entry) * 12.0f;
    const f32 sway = f32((entry + index) % 3 - 1) * 8.0f;
    return {{sway, 140.0f - f32(index) * 2.0f, -680.0f + closer}, {-120.0f, 113.0f, -115.0f}};
}

struct VoiceCameraTable {
    Music::PreviewCamera mEntries[Music::VOICE_CHARACTER_NUM][Music::CAMERA_ENTRY_NUM];
};

const VoiceCameraTable& voiceCameras() {
    static const VoiceCameraTable table = [] {
        VoiceCameraTable built{};
        for (s32 c = 0; c < Music::VOICE_CHARACTER_NUM; ++c)
            for (s32 e = 0; e < Music::CAMERA_ENTRY_NUM; ++e) built.mEntries[c][e] = voiceCameraOf(c, e);
        return built;
    }();
    return table;
}

}  // namespace

const uSpecialContentsMusicGUI::VoiceCharacter* uSpecialContentsMusicGUI::voiceCharacter(s32 index) {
    return index >= 0 && index < VOICE_CHARACTER_NUM ? &kVoiceCharacters[index] : nullptr;
}

const uSpecialContentsMusicGUI::PreviewCamera* uSpecialContentsMusicGUI::previewCamera(s32 index, s32 entry) {
    if (index < 0 || index >= VOICE_CHARACTER_NUM || entry < 0 || entry >= CAMERA_ENTRY_NUM) return nullptr;
    return &voiceCameras().mEntries[index][entry];
}

s32 uSpecialContentsMusicGUI::voiceNewIndex(s32 index, s32 item) {
    const VoiceCharacter* character = voiceCharacter(index);
    if (character == nullptr || item < 0 || item >= character->mItems) return -1;
    return 7 * index + item + 1;
}

bool uSpecialContentsMusicGUI::actingSchedulePath(char* out, u32 size, s32 index, s32 item, bool english) {
    const VoiceCharacter* character = voiceCharacter(index);
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    if (character == nullptr || item < 0 || item >= character->mItems) return false;
    const s32 written = std::snprintf(out, size, character->mSchedule, item + 1);
    if (written < 0 || u32(written) >= size) {
        out[0] = '\0';
        return false;
    }
    // The format ends in "_jpn": the second language takes "_eng".
    if (english && written >= 3) {
        out[written - 3] = 'e';
        out[written - 2] = 'n';
        out[written - 1] = 'g';
    }
    return true;
}

s32 uSpecialContentsMusicGUI::voiceItemCount() const {
    const VoiceCharacter* character = voiceCharacter(mCharacterIndex);
    return character != nullptr ? character->mItems : 0;
}

bool uSpecialContentsMusicGUI::moveVoiceDown() {
    const s32 count = voiceItemCount();
    if (count <= 0) return false;
    mVoiceCursor = mVoiceCursor + 1 >= count ? 0 : mVoiceCursor + 1;
    playVoiceRows(SEQ_CURSOR, SEQ_REST);
    return true;
}

bool uSpecialContentsMusicGUI::moveVoiceUp() {
    const s32 count = voiceItemCount();
    if (count <= 0) return false;
    mVoiceCursor = mVoiceCursor <= 0 ? count - 1 : mVoiceCursor - 1;
    playVoiceRows(SEQ_CURSOR, SEQ_REST);
    return true;
}

void uSpecialContentsMusicGUI::stepCharacter(s32 step, bool fromPlay) {
    sSound* sound = sSound::getInstance();
    const rSoundStreamRequest* streams = voiceStreams(mPlayingCharacter);
    if (sound != nullptr && streams != nullptr && mPlayingItem >= 0)
        sound->stopStreamNow(streams, mPlayingItem + 1, u64(uintptr_t(this)), false);
    mVoicePlaying = fromPlay;
    mKeepPlaying = fromPlay;
    playCharacterStep(step < 0);
    mCharacterIndex = (mCharacterIndex + step + VOICE_CHARACTER_NUM) % VOICE_CHARACTER_NUM;
    showCharacterTabs();
    showCharacterName();
    mVoiceCursor = 0;
    mPlayingItem = -1;
    showVoiceRowParts();
    playVoiceRows(SEQ_CURSOR, SEQ_REST);
}

void uSpecialContentsMusicGUI::prevCharacter(bool fromPlay) { stepCharacter(-1, fromPlay); }

void uSpecialContentsMusicGUI::nextCharacter(bool fromPlay) { stepCharacter(1, fromPlay); }

void uSpecialContentsMusicGUI::silenceUnshownCharacter() {
    sSound* sound = sSound::getInstance();
    const rSoundStreamRequest* streams = voiceStreams(mPlayingCharacter);
    if (sound != nullptr && streams != nullptr && mPlayingCharacter != mCharacterIndex)
        sound->stopStreamNow(streams, -1, u64(uintptr_t(this)), false);
}

bool uSpecialContentsMusicGUI::jumpToNeighbourVoice(bool previous) {
    // Right after a character change nothing of the new character has
    // played: only the next key has an item to go to, the first.
    if (mPlayingItem < 0) {
        if (previous) return false;
        mVoiceCursor = 0;
        playVoiceRows(SEQ_CURSOR, SEQ_REST);
        return true;
    }
    const s32 target = mPlayingItem + (previous ? -1 : 1);
    if (target < 0 || target >= voiceItemCount()) return false;
    mVoiceCursor = target;
    playVoiceRows(SEQ_CURSOR, SEQ_REST);
    return true;
}
