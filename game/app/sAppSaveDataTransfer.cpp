// The save data's transfer of the live state into its blocks and back: the
// flag store's tables, the achievement state, the option bytes, the progress
// bytes of both episode sets and the slot summary.
#include "game/app/SaveScenarioView.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "core/system/KxLocalTime.h"

using namespace nSaveBlock;

namespace {

// A flag table's words and their place in a block.
struct FlagSpan {
    u32 mOffset;
    u32* mpWords;
    u32 mCount;
};

template <class Table>
FlagSpan spanOf(u32 offset, Table& table) {
    return {offset, table.mRaw, u32(sizeof table.mRaw / sizeof table.mRaw[0])};
}

// The tables a played-mode start keeps as they are, then those always taken back.
u32 carriedSystemSpans(sAppFlag& f, FlagSpan* out) {
    u32 n = 0;
    out[n++] = spanOf(sys::READ_FLAG_VX, f.mReadFlagVX);
    out[n++] = spanOf(sys::MOVIE_FLAG_VX, f.mMovieFlagVX);
    out[n++] = spanOf(sys::OP_DEMO_FLAG_VX, f.mOpDemoFlagVX);
    out[n++] = spanOf(sys::READ_FLAG_QK, f.mReadFlagQK);
    out[n++] = spanOf(sys::MOVIE_FLAG_QK, f.mMovieFlagQK);
    out[n++] = spanOf(sys::OP_DEMO_FLAG_QK, f.mOpDemoFlagQK);
    out[n++] = spanOf(sys::ACHIEVEMENT_FLAG, f.mAchievementFlag);
    return n;
}

u32 alwaysSystemSpans(sAppFlag& f, FlagSpan* out) {
    u32 n = 0;
    out[n++] = spanOf(sys::MUSIC_SONGS_NEW, f.mMusicSongsNewFlag);
    out[n++] = spanOf(sys::MUSIC_VOICE_NEW, f.mMusicVoiceNewFlag);
    out[n++] = spanOf(sys::ART_NEW, f.mArtNewFlag);
    out[n++] = spanOf(sys::EXTRA_NEW, f.mExtraNewFlag);
    out[n++] = spanOf(sys::DLC_NEW, f.mDLCNewFlag);
    out[n++] = spanOf(sys::DLC_COSTUME_CHANGE, f.mDLCCostumeChangeFlag);
    out[n++] = spanOf(sys::ART_DLC_NEW, f.mArtDLCNewFlag);
    out[n++] = spanOf(sys::SONG_DLC_NEW, f.mSongDLCNewFlag);
    return n;
}

// The game flags of a set, in the order the game block holds them.
u32 gameSpans(sAppFlag& f, s32 set, FlagSpan* out) {
    u32 n = 0;
    u32 offset = set == sLauncher::EPISODE_VX ? game::FLAGS_VX : game::FLAGS_QK;
    auto add = [&](auto& table) {
        out[n] = spanOf(offset, table);
        offset += out[n++].mCount * 4;
    };
    if (set == sLauncher::EPISODE_VX) {
        add(f.mSysFlagVX);
        add(f.mSce00FlagVX);
        add(f.mSce01FlagVX);
        add(f.mSce02FlagVX);
        add(f.mSce03FlagVX);
        add(f.mSce04FlagVX);
        add(f.mRetryFlagVX);
    } else if (set == sLauncher::EPISODE_QK) {
        add(f.mSysFlagQK);
        add(f.mSce00FlagQK);
        add(f.mSce01FlagQK);
        add(f.mSce02FlagQK);
        add(f.mSce03FlagQK);
        add(f.mSce04FlagQK);
        add(f.mRetryFlagQK);
    }
    return n;
}

constexpr u32 kSpanMax = 8;

void storeSpans(u8* block, const FlagSpan* spans, u32 count) {
    for (u32 i = 0; i < count; ++i) storeWords(block, spans[i].mOffset, spans[i].mpWords, spans[i].mCount);
}

void loadSpans(const u8* block, const FlagSpan* spans, u32 count) {
    for (u32 i = 0; i < count; ++i) loadWords(block, spans[i].mOffset, spans[i].mpWords, spans[i].mCount);
}

s32 liveSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

bool isGameSet(s32 set) { return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK; }

const ProgressLayout& progressOf(s32 set) { return set == sLauncher::EPISODE_VX ? PROGRESS_VX : PROGRESS_QK; }

// Scenes of the episode that have a reached byte: the tables' count, cut to the room.
u32 sceneCount(s32 set, u32 episode) {
    if (episode >= ProgressLayout::EPISODE_NUM) return 0;
    const s32 count = nSaveScenario::chapterCount(set, s32(episode));
    const u32 room = progressOf(set).mRoom[episode];
    return count <= 0 ? 0 : (u32(count) < room ? u32(count) : room);
}

// The last chapter row of the episode that starts at or before the position; -1 for none.
s32 lastRowReached(s32 set, s32 episode, const nSaveScenario::Position& position) {
    s32 last = -1;
    nSaveScenario::ChapterRow row;
    for (s32 j = 0; nSaveScenario::chapterRow(set, episode, j, row); ++j) {
        if (!nSaveScenario::startsAtOrBefore(row, position)) break;
        last = j;
    }
    return last;
}

bool isFinalPosition(s32 set, const nSaveScenario::Position& p) {
    if (set == sLauncher::EPISODE_VX) return p.mScenarioNo == 4 && p.mChapterNo == 310 && p.mSceneNo == 1;
    return p.mScenarioNo == 4 && p.mChapterNo == 600 && p.mSceneNo == 10;
}

constexpr u8 kFinalIcon = 31;

}  // namespace

u8* sAppSaveData::episodeBytes(s32 set) { return isGameSet(set) ? mSystem + progressOf(set).mEpisodes : nullptr; }

// ---- System block ----

void sAppSaveData::storeSystem() {
    writeU32(mSystem, sys::BODY_TAG, BODY_TAG_SYSTEM);
    const s32 set = liveSet();
    if (isGameSet(set)) storeProgress(set);
    storeFlagsAndOptions();
}

void sAppSaveData::storeProgress(s32 set) {
    nSaveScenario::Position position;
    if (!nSaveScenario::currentPosition(position)) return;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, 43);
    if (isFinalPosition(set, position)) {
        mSystem[sys::LAST_SAVE_SET] = u8(set);
        mSystem[sys::LAST_SAVE_SCENARIO] = u8(position.mScenarioNo);
        writeU32(mSystem, sys::LAST_SAVE_CHAPTER, u32(position.mChapterNo));
        mSystem[sys::LAST_SAVE_PLACE_ID] = kFinalIcon;
    }
    const ProgressLayout& layout = progressOf(set);
    const s32 current = position.mScenarioNo < 4 ? position.mScenarioNo : 4;
    for (s32 episode = 0; episode <= current; ++episode) {
        const u32 scenes = episode < current ? sceneCount(set, u32(episode)) : u32(lastRowReached(set, episode, position) + 1);
        if (episode < current) mSystem[layout.mEpisodes + u32(episode)] = 1;
        for (u32 j = 0; j < scenes && j < layout.mRoom[episode]; ++j) mSystem[layout.mScenes[episode] + j] = 1;
    }
    mJumpRequest.mSkipUnreadChanged = 0;
}

void sAppSaveData::storeFlagsAndOptions() {
    if (sAppFlag* flags = sAppFlag::getInstance()) {
        FlagSpan spans[kSpanMax];
        storeSpans(mSystem, spans, carriedSystemSpans(*flags, spans));
        storeSpans(mSystem, spans, alwaysSystemSpans(*flags, spans));
    }
    if (const sAchievement* achievement = sAchievement::getInstance()) {
        writeU32(mSystem, sys::ACHIEVEMENT_UNLOCKED, achievement->mUnlocked);
        writeU32(mSystem, sys::ACHIEVEMENT_NOT_SEEN, achievement->mNotSeen);
        std::memcpy(mSystem + sys::ACHIEVEMENT_PROGRESS, achievement->mProgressList.mRaw, sys::ACHIEVEMENT_PROGRESS_BYTES);
    }
    if (const sOption* options = sOption::getInstance()) {
        u32 count = 0;
        const sOption::SavedByte* saved = sOption::savedBytes(&count);
        for (u32 i = 0; i < count; ++i) mSystem[saved[i].mOffset] = options->*saved[i].mpField;
        mSystem[sys::OPTION_TEXT_LANGUAGE] = options->mTextSetting;
        for (u32 i = 0; i < sys::KEY_ASSIGN_NUM; ++i) mSystem[sys::OPTION_KEY_ASSIGN + i] = u8(options->mKeyAssign[i]);
    }
    mSystem[sys::RESERVED] = 0;
}

void sAppSaveData::restoreSystem() {
    sAppFlag* flags = sAppFlag::getInstance();
    FlagSpan spans[kSpanMax];
    const bool carried = mJumpRequest.mCarryPlayMode != 0;
    if (flags != nullptr && !carried) loadSpans(mSystem, spans, carriedSystemSpans(*flags, spans));
    if (sAchievement* achievement = sAchievement::getInstance(); achievement != nullptr && !carried) {
        achievement->mUnlocked = readU32(mSystem, sys::ACHIEVEMENT_UNLOCKED);
        achievement->mNotSeen = readU32(mSystem, sys::ACHIEVEMENT_NOT_SEEN);
        std::memcpy(achievement->mProgressList.mRaw, mSystem + sys::ACHIEVEMENT_PROGRESS, sys::ACHIEVEMENT_PROGRESS_BYTES);
    }
    if (flags != nullptr) loadSpans(mSystem, spans, alwaysSystemSpans(*flags, spans));
}

void sAppSaveData::storeSystemOnly() {
    storeSystem();
    std::memcpy(mSystemBuffer, mSystem, sizeof mSystemBuffer);
}

// ---- Game block ----

void sAppSaveData::storeGame(u32 slot, u8 value, bool episodeIcon) {
    storeSystem();
    const s32 set = liveSet();
    const bool toSlot = slot != SLOT_NONE;
    if (toSlot) {
        mSystem[sys::SAVED_ONCE] = 1;
        cSaveSlotInfo summary{};
        std::memcpy(&summary, mGame + game::SUMMARY, sizeof summary);
        summary.mTag = SUMMARY_TAG;
        const KxTime now = kxTimeNow(nullptr);
        const KxLocalDate date = kxLocalDateOf(now);
        summary.mTime = now.seconds;
        summary.mYear = u32(date.mYear);
        summary.mMonth = u32(date.mMonth);
        summary.mDay = u32(date.mDay);
        summary.mHour = u32(date.mHour);
        summary.mMinute = u32(date.mMinute);
        summary.mSecond = u32(date.mSecond);
        summary.mCallerValue = value;
        summary.mSet = u8(set);
        std::memcpy(mGame + game::SUMMARY, &summary, sizeof summary);
        mSystem[sys::LAST_SAVE_SET] = u8(set);
    }
    if (!isGameSet(set)) return;
    if (toSlot) storeSlotFields(slot, value, episodeIcon, set);
    if (sAppFlag* flags = sAppFlag::getInstance()) {
        FlagSpan spans[kSpanMax];
        storeSpans(mGame, spans, gameSpans(*flags, set, spans));
    }
    writeU32(mGame, game::FLAG_PART, u32(set));
}

namespace {

// The icon kind of a QK save without the episode icon, from the scene unit's record.
u8 iconKindQK(u32 source, s32 scenario, const sAppFlag* flags) {
    const auto flag = [flags](u32 type, s32 index) { return flags != nullptr && flags->getFlag(type, index); };
    if (source == 3) {
        if (scenario == 1) return 16;
        if (scenario == 2) return 7;
        if (scenario == 4) return 20;
        return u8(source);
    }
    if (source == 23) return 7;
    if (flag(5, 254)) return 42;
    if (flag(4, 245)) return 33;
    if (source == 27) return 7;
    return u8(source);
}

}  // namespace

void sAppSaveData::storeSlotFields(u32, u8, bool episodeIcon, s32 set) {
    nSaveScenario::Position position;
    nSaveScenario::currentPosition(position);
    const sAppFlag* flags = sAppFlag::getInstance();
    const auto flag = [flags](u32 type, s32 index) { return flags != nullptr && flags->getFlag(type, index); };
    const s32 current = position.mScenarioNo < 4 ? position.mScenarioNo : 4;
    const s32 last = lastRowReached(set, current, position);
    nSaveScenario::ChapterRow row;
    const bool hasRow = nSaveScenario::chapterRow(set, current, last < 0 ? 0 : last, row);

    cSaveSlotInfo summary{};
    std::memcpy(&summary, mGame + game::SUMMARY, sizeof summary);
    summary.mScenarioNo = u8(position.mScenarioNo);
    summary.mChapterNo = position.mChapterNo;
    summary.mSceneNo = position.mSceneNo;
    summary.mSceMode = u8(position.mSceMode);
    summary.mPlayer = u8(position.mPlayer);
    mSystem[sys::LAST_SAVE_SCENARIO] = u8(position.mScenarioNo);
    writeU32(mSystem, sys::LAST_SAVE_CHAPTER, u32(position.mChapterNo));
    if (set == sLauncher::EPISODE_VX) {
        summary.mPlaceId = episodeIcon ? (current <= 2 ? 1 : 7) : mGame[game::VX_SCENE_ICON];
        summary.mFlagBits = u8((flag(2, 230) ? 0 : 1) | (flag(4, 210) ? 0 : 2) | (flag(5, 193) ? 4 : 0));
    } else {
        summary.mPlaceId = episodeIcon ? (current <= 1 ? 1 : 7)
                                       : iconKindQK(readU32(mGame, game::QK_SCENE_ICON), position.mScenarioNo, flags);
        summary.mFlagBits = summary.mScenarioNo == 4 && summary.mChapterNo == 104 && summary.mSceneNo == 0 && flag(5, 254);
    }
    summary.mLabelKind = hasRow ? u8(row.mLabelKind) : 0;
    mSystem[sys::LAST_SAVE_PLACE_ID] = summary.mPlaceId;
    std::memcpy(mGame + game::SUMMARY, &summary, sizeof summary);
}

void sAppSaveData::storeAll(u32 slot, u8 value, bool episodeIcon) {
    storeGame(slot, value, episodeIcon);
    std::memcpy(mSystemBuffer, mSystem, sizeof mSystemBuffer);
    std::memcpy(mGameBuffer, mGame, sizeof mGameBuffer);
}

void sAppSaveData::restoreGameFlags() {
    const u32 part = readU32(mGame, game::FLAG_PART);
    if (part != sLauncher::EPISODE_VX && part != sLauncher::EPISODE_QK) return;
    if (sAppFlag* flags = sAppFlag::getInstance()) {
        FlagSpan spans[kSpanMax];
        loadSpans(mGame, spans, gameSpans(*flags, s32(part), spans));
    }
    if (part == sLauncher::EPISODE_VX) {
        mJumpRequest.mScenarioNo = s32(readU32(mGame, game::VX_START_SCENARIO));
        mJumpRequest.mChapterNo = s32(readU32(mGame, game::VX_START_CHAPTER));
        mJumpRequest.mSceneNo = s32(readU32(mGame, game::VX_START_SCENE));
    } else {
        mJumpRequest.mScenarioNo = readU16(mGame, game::QK_START_SCENARIO);
        mJumpRequest.mChapterNo = readU16(mGame, game::QK_START_CHAPTER);
        mJumpRequest.mSceneNo = readU16(mGame, game::QK_START_SCENE);
        // The record keeps the script number in 16 bits; all ones is none.
        const u16 script = readU16(mGame, game::QK_START_SCRIPT);
        mJumpRequest.mScriptNo = script == 0xFFFF ? -1 : s32(script);
    }
    mJumpRequest.mEpisodeSet = s32(part);
}

void sAppSaveData::clearGameWork() {
    std::memset(mGame, 0, sizeof mGame);
    std::memset(mGameBuffer, 0, sizeof mGameBuffer);
    if (sAppFlag* flags = sAppFlag::getInstance()) {
        FlagSpan spans[kSpanMax];
        const u32 count = gameSpans(*flags, liveSet(), spans);
        for (u32 i = 0; i < count; ++i) std::memset(spans[i].mpWords, 0, spans[i].mCount * 4);
    }
}

void sAppSaveData::clearLiveSystem() {
    std::memset(mSystem, 0, sizeof mSystem);
    if (sAppFlag* flags = sAppFlag::getInstance()) {
        std::memset(flags->mSce04FlagVX.mRaw, 0, sizeof flags->mSce04FlagVX.mRaw);
        std::memset(flags->mSce04FlagQK.mRaw, 0, sizeof flags->mSce04FlagQK.mRaw);
    }
}

// ---- Progress bytes ----

bool sAppSaveData::isEpisodeReached(u32 episode) const {
    const s32 set = liveSet();
    return isGameSet(set) && episode < ProgressLayout::EPISODE_NUM && mSystem[progressOf(set).mEpisodes + episode] != 0;
}

u32 sAppSaveData::countReachedEpisodes() const {
    if (!isSystemValid()) return 0;
    u32 count = 0;
    for (u32 episode = 0; episode < ProgressLayout::EPISODE_NUM; ++episode) count += isEpisodeReached(episode) ? 1 : 0;
    return count;
}

void sAppSaveData::setSceneReached(u32 episode, u32 scene, u8 value) {
    const s32 set = liveSet();
    if (!isGameSet(set) || episode >= ProgressLayout::EPISODE_NUM || scene >= sceneCount(set, episode)) return;
    mSystem[progressOf(set).mScenes[episode] + scene] = value;
}

void sAppSaveData::setEpisodesReached(u32 count, u8 value) {
    const s32 set = liveSet();
    if (!isGameSet(set)) return;
    const ProgressLayout& layout = progressOf(set);
    for (u32 episode = 0; episode < ProgressLayout::EPISODE_NUM; ++episode) {
        if (value != 0 ? episode > count : episode < count) continue;
        mSystem[layout.mEpisodes + episode] = value;
        for (u32 scene = 1; scene < sceneCount(set, episode); ++scene) mSystem[layout.mScenes[episode] + scene] = value;
        if (episode + 1 < ProgressLayout::EPISODE_NUM) {
            mSystem[layout.mScenes[episode + 1]] = value;
            continue;
        }
        const sAppFlag* flags = sAppFlag::getInstance();
        if (set == sLauncher::EPISODE_VX && flags != nullptr && flags->getFlag(0, 94)) mSystem[sys::VX_COMPLETED] = value;
        if (set == sLauncher::EPISODE_QK && flags != nullptr && flags->getFlag(0, 78)) {
            u8& counter = mSystem[sys::QK_COMPLETION_COUNTER];
            counter = counter + 1 >= 3 ? 1 : u8(counter + 1);
        }
    }
}

void sAppSaveData::markAllEpisodes(u8 value) {
    if (isGameSet(liveSet())) setEpisodesReached(4, value);
}

bool sAppSaveData::getResumePoint(s32 set, u32* pCount, u32* pScene) const {
    u32 count = 0;
    u32 scene = 0;
    if (isSystemValid() && isGameSet(set)) {
        const ProgressLayout& layout = progressOf(set);
        for (u32 episode = 0; episode < 4; ++episode) count += mSystem[layout.mEpisodes + episode] != 0 ? 1 : 0;
        count += mSystem[layout.mEpisodes + 4] != 0 ? 1 : 0;
        if (count < ProgressLayout::EPISODE_NUM) {
            for (u32 j = 0; j < sceneCount(set, count); ++j) {
                if (mSystem[layout.mScenes[count] + j] != 0) scene = j;
            }
        }
    }
    if (pCount != nullptr) *pCount = count;
    if (pScene != nullptr) *pScene = scene;
    // The set asked for, not the live one: on the launcher screen the live value is 3.
    return isSetCleared(set);
}
