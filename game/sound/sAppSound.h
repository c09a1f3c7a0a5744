#pragma once
// sAppSound: the game's sound system in place of sSound. A game sound is
// named by the current episode set, a type and a number; the sound front maps
// them through the set's sound tables to a bank and a request, holds the
// banks (the common SE bank, the SE banks of both sets, the stream banks),
// and plays, stops, fades and steps them. Sounds tied to a unit follow the
// stage camera's view; sounds whose request entries ask for it duck the
// music's master volumes.
//
// Frame steps and the frame rate come from the main system (1.0 and 30 when
// there is none). Everything runs on the game thread; voice callbacks run in
// the sound system's frame step.
#include "app/unit/cUnitRef.h"
#include "game/util/cInterpolator.h"
#include "sound/system/sSound.h"

class cUnit;
class uCamera;

class sAppSound : public sSound {
    KX_DECLARE_CLASS(sAppSound)

public:
    static constexpr s32 QK_SE_BANK_NUM = 216;
    static constexpr s32 VX_SE_BANK_NUM = 142;
    static constexpr u32 STREAM_PLACE_NUM = 8;
    static constexpr u32 VOICE_STREAM_PLACE = 7;
    static constexpr u32 SAVED_STREAM_NUM = 4;
    static constexpr u32 ANIME_NUM = 3;
    static constexpr u32 SYSTEM_SE_NUM = 10;
    static constexpr u32 VOLUME_DURATION_NUM = 9;
    // Load steps of the common and the set banks.
    enum BankStep : s32 { BANK_STEP_IDLE = 1, BANK_STEP_REQUESTED = 2, BANK_STEP_LOADED = 3 };
    // Master volumes the ducking drives.
    static constexpr s32 DUCK_BGM = 1;
    static constexpr s32 DUCK_ENV = 2;
    static constexpr s32 DUCK_SE = 4;
    static constexpr f32 DUCK_FRAMES = 10.0f;
    // Request numbers of the system sounds in the common SE bank.
    static constexpr s32 SYSTEM_SE_REQUESTS[SYSTEM_SE_NUM] = {10, 11, 12, 19, 200, 14, 15, 16, 17, 20};
    // Milliseconds of the volume-step durations.
    static constexpr f32 VOLUME_DURATIONS[VOLUME_DURATION_NUM] = {0, 100, 200, 400, 800, 1000, 2000, 3000, 4000};
    // Owners of tracked character voices kept at once.
    static constexpr u32 TRACK_SLOT_NUM = SE_VOICES;

    static constexpr u32 BGM_SLOT_NUM = 8;
    // Per-set entries of a slot, by episode-set value less one: the VX set,
    // the QK set, the collection level.
    static constexpr u32 BGM_SET_NUM = 3;
    static constexpr s32 BGM_TYPE_NONE = 8;
    static constexpr s32 BGM_STATE_PLAYING = 3;

    // BGM families by set: the index of a slot's per-set fields.
    enum BgmFamily : u32 { FAMILY_VX = 0, FAMILY_QK = 1, FAMILY_COMMON = 2 };
    enum BgmState : s32 { BGM_STATE_FREE = 0, BGM_STATE_REQUESTED = 1, BGM_STATE_WAITING = 2 };

    // A BGM request slot: what was requested in each set and how far it got
    // (0 free, 1 requested this frame, 2 its stream not yet seen, 3 playing);
    // the number, place and request are shared by the sets.
    struct cBgmRequest {
        s32 mType[BGM_SET_NUM];
        s32 mState[BGM_SET_NUM];
        s32 mNumber;
        s32 mPlace;
        s32 mRequest;

        bool isFree(u32 family) const { return mState[family] == BGM_STATE_FREE; }
        bool isRequested(u32 family) const { return mState[family] == BGM_STATE_REQUESTED; }
        bool isWaiting(u32 family) const { return mState[family] == BGM_STATE_WAITING; }
        bool isPlaying(u32 family) const { return mState[family] == BGM_STATE_PLAYING; }
        void setPlaying(u32 family) {
            if (isRequested(family) || isWaiting(family)) mState[family] = BGM_STATE_PLAYING;
        }
        void freeAll() {
            for (s32& state : mState) state = BGM_STATE_FREE;
        }
    };

    // The sound record of a game save (52 bytes, little-endian): at most two
    // looping streams and two looping SEs of the front's own, the app stream
    // volume and the held SE banks 0-30.
    struct cSoundSave {
        struct Stream {
            s32 mPlace;
            s32 mRequest;
            f32 mVolume;
        };
        struct Se {
            u16 mBank;
            u16 mRequest;
            f32 mVolume;
        };
        static constexpr u32 STREAM_NUM = 2;
        static constexpr u32 SE_NUM = 2;
        static constexpr u16 SE_NONE = 0xFFFF;
        static constexpr u32 BANK_MASK_BITS = 31;

        Stream mStreams[STREAM_NUM];
        Se mSes[SE_NUM];
        u32 mKept;  // not written by the front
        f32 mStreamVolume;
        u32 mBankMask;
    };
    static_assert(sizeof(cSoundSave) == 52);

    sAppSound();
    sAppSound(u32 first, u32 second, Pair pair);
    ~sAppSound() override;
    static sAppSound* getInstance() {
        sSound* sound = sSound::getInstance();
        return sound != nullptr && sound->isKindOf(&DTI) ? static_cast<sAppSound*>(sound) : nullptr;
    }

    void buildPropertyList(KxPropertyList& list) override;
    // Listener, stream volume fade, ducking, then the sound system's step.
    void update() override;
    // The start state of the front and the sound system, with the total and
    // system master volumes of the game.
    void reset();
    void setup() { reset(); }

    // ---- Banks ----
    bool stepCommonSeBankLoad();
    void releaseCommonSeBank();
    // Loads the set's stream banks and resident SE banks, then waits for the
    // resident SE banks (one whose row names nothing, or whose load failed,
    // is not waited for).
    bool stepSetBankLoad();
    void loadSetBanks();
    void releaseSetBanks();
    void releaseScenarioSeBanks();
    void loadSeBankQK(s32 bank);
    void loadSeBankVX(s32 bank);
    void releaseSeBankQK(s32 bank);
    void releaseSeBankVX(s32 bank);
    bool isSeBankLoadedQK(s32 bank) const;
    bool isSeBankLoadedVX(s32 bank) const;
    rSoundRequest* getCommonSeBank() const { return mpCommonSeBank; }
    rSoundRequest* getSeBankQK(s32 bank) const;
    rSoundRequest* getSeBankVX(s32 bank) const;
    rSoundStreamRequest* getStreamBank(u32 place) const {
        return place < STREAM_PLACE_NUM ? mpStreamBanks[place] : nullptr;
    }
    s32 getCommonBankStep() const { return mCommonBankStep; }
    s32 getSetBankStep() const { return mSetBankStep; }
    // Whether a bank or stream path is a voiced one, whose language token
    // follows the voice language.
    static bool isVoiceLanguageSeBank(const char* path);
    static bool isVoiceLanguageStream(const char* path);
    // SE requests do nothing while the set's suppress flag is set.
    bool isSuppressed() const;

    // ---- SE mapping: none is the set's bank count and request -1 ----
    s32 mapSeBankQK(s32 type, s32 number) const;
    s32 mapSeRequestQK(s32 type, s32 number) const;
    s32 mapSeBankVX(s32 type, s32 number) const;
    s32 mapSeRequestVX(s32 type, s32 number) const;

    // ---- SE requests, stops, fades, steps and queries ----
    void requestSeQK(s32 type, s32 number, cUnit* source, bool track);
    void requestSeVX(s32 type, s32 number, cUnit* source, bool track);
    void requestSeAtQK(s32 type, s32 number, cUnit* unit);
    void requestSeAtVX(s32 type, s32 number, cUnit* unit);
    void playSystemSe(s32 n, s32 unused = 0);
    void fadeInSeQK(s32 type, s32 number, s32 ms);
    void fadeInSeVX(s32 type, s32 number, s32 ms);
    void fadeOutSeQK(s32 type, s32 number, s32 ms);
    void fadeOutSeVX(s32 type, s32 number, s32 ms);
    void stopSeQK(s32 type, s32 number);
    void stopSeVX(s32 type, s32 number);
    void stopSeNowQK(s32 type, s32 number);
    void stopSeNowVX(s32 type, s32 number);
    void stopSeOf(const cUnit* owner);
    // Every effect the front requested on its own account (without a source).
    void stopOwnSe();
    void stopLoopingSe();
    void setSeVolumeStepQK(s32 type, s32 number, s32 step, s32 durationIndex);
    void setSeVolumeStepVX(s32 type, s32 number, s32 step, s32 durationIndex);
    bool isSePlayingQK(s32 type, s32 number);
    // Requested and not yet playing.
    bool isSePendingQK(s32 type, s32 number);
    bool isSePlayingVX(s32 type, s32 number);
    bool isSePendingVX(s32 type, s32 number);
    bool isSePausedQK(s32 type, s32 number);
    bool isSePausedVX(s32 type, s32 number);
    bool isSeLoopingQK(s32 type, s32 number) const;
    bool isSeLoopingVX(s32 type, s32 number) const;
    void pauseAllSe();
    void resumeAllSe();
    bool isAllSePaused() const { return mAllSePaused; }
    s32 getLastBankQK() const { return mLastBankQK; }
    s32 getLastBankVX() const { return mLastBankVX; }
    s32 getLastRequest() const { return mLastRequest; }

    // ---- Master volumes and ducking ----
    void setSeMasterScale(f32 level);
    f32 getSeMasterScale() const { return mSeScale; }
    void startDuck(u8 attenuation, u8 mode, s16 hold);
    void applyEntryDuck(const rSoundRequest* bank, s32 request);
    void updateDuck();
    const cInterpolator<f32>& getDuckLevel() const { return mDuckLevel; }
    s32 getDuckTargets() const { return mDuckTargets; }
    f32 getDuckHold() const { return mDuckHold; }

    // ---- Voice callbacks ----
    static void startSeFade(const VoiceHandle& voice, u64 value);
    static void seFadeStep(const VoiceHandle& voice, u64 value);
    static void startSeVolumeStep(const VoiceHandle& voice, u64 value);
    static void seVolumeStep(const VoiceHandle& voice, u64 value);
    static void silenceVoice(const VoiceHandle& voice, u64 value);
    // The per-frame direction and level of a voice tied to a unit; its value
    // names the slot that holds the unit.
    static void characterSeStep(const VoiceHandle& voice, u64 value);
    static cUnit* asAppMotionCamera(cUnit* unit);
    static uCamera* asCamera(cUnit* unit);
    // The unit a tracked voice's slot holds (null once the unit is gone).
    cUnit* getTrackedOwner(u64 slot) const {
        return slot < TRACK_SLOT_NUM ? mTrackedOwners[slot].get() : nullptr;
    }

    // ---- BGM request slots ----
    // Every slot free in all sets, with no type, number, place or request.
    void clearBgmSlots();
    // Every slot playing in the live set becomes free in all sets.
    void forgetPlayingBgm();
    const cBgmRequest& getBgmSlot(u32 slot) const { return mBgmSlots[slot < BGM_SLOT_NUM ? slot : 0]; }
    cBgmRequest& bgmSlot(u32 slot) { return mBgmSlots[slot < BGM_SLOT_NUM ? slot : 0]; }
    f32 getStreamVolume() const { return mStreamVolume; }
    void forgetBgmVX(s32 type, s32 number);
    // The per-frame slot step, after the sound system's.
    void updateBgmSlots();

    // ---- BGM and streams ----
    // Place (-1 none) and request of a BGM of the family's set; none while
    // another set's tables are current.
    s32 mapBgmBank(u32 family, s32 type, s32 number) const;
    s32 mapBgmRequest(u32 family, s32 type, s32 number) const;
    s32 mapBgmBankQK(s32 type, s32 number) const { return mapBgmBank(FAMILY_QK, type, number); }
    s32 mapBgmBankVX(s32 type, s32 number) const { return mapBgmBank(FAMILY_VX, type, number); }
    s32 mapBgmBankCommon(s32 type, s32 number) const { return mapBgmBank(FAMILY_COMMON, type, number); }
    void requestBgm(u32 family, s32 type, s32 number, f32 volume, bool force);
    void requestBgmQK(s32 type, s32 number, f32 volume, bool force) { requestBgm(FAMILY_QK, type, number, volume, force); }
    void requestBgmVX(s32 type, s32 number, f32 volume, bool force) { requestBgm(FAMILY_VX, type, number, volume, force); }
    void requestBgmCommon(s32 type, s32 number, f32 volume, bool force) {
        requestBgm(FAMILY_COMMON, type, number, volume, force);
    }
    void fadeInBgm(u32 family, s32 type, s32 number, s32 ms);
    void fadeInBgmQK(s32 type, s32 number, s32 ms) { fadeInBgm(FAMILY_QK, type, number, ms); }
    void fadeInBgmVX(s32 type, s32 number, s32 ms) { fadeInBgm(FAMILY_VX, type, number, ms); }
    void fadeInBgmCommon(s32 type, s32 number, s32 ms) { fadeInBgm(FAMILY_COMMON, type, number, ms); }
    void fadeOutBgm(u32 family, s32 ms, s32 type, s32 number);
    void fadeOutBgmQK(s32 ms, s32 type, s32 number) { fadeOutBgm(FAMILY_QK, ms, type, number); }
    void fadeOutBgmVX(s32 ms, s32 type, s32 number) { fadeOutBgm(FAMILY_VX, ms, type, number); }
    void fadeOutBgmCommon(s32 ms, s32 type, s32 number) { fadeOutBgm(FAMILY_COMMON, ms, type, number); }
    void stopBgmOf(u32 family, s32 type, s32 number, u64 owner);
    void stopBgmOfQK(s32 type, s32 number, u64 owner = ~0ull) { stopBgmOf(FAMILY_QK, type, number, owner); }
    void stopBgmOfVX(s32 type, s32 number, u64 owner = ~0ull) { stopBgmOf(FAMILY_VX, type, number, owner); }
    void stopBgmOfCommon(s32 type, s32 number, u64 owner = ~0ull) { stopBgmOf(FAMILY_COMMON, type, number, owner); }
    // The front's BGM of the playing slots pause at once; those of every
    // slot not waiting for its stream resume at once.
    void pauseBgm();
    void resumeBgm();
    // Set QK fades over 2 s, set VX and the collection at once; the
    // collection's act on the front's voices, the others on any owner's. An
    // owner of -1 resumes the front's voices.
    void pauseBgmOfQK(s32 type, s32 number);
    void pauseBgmOfVX(s32 type, s32 number);
    void pauseBgmOfCommon(s32 type, s32 number);
    void resumeBgmOfQK(s32 type, s32 number, u64 owner = ~0ull);
    void resumeBgmOfVX(s32 type, s32 number, u64 owner = ~0ull);
    void resumeBgmOfCommon(s32 type, s32 number);
    // The front's voices of the BGM move to (10 - step) / 10 over duration
    // `durationIndex` (0 at once).
    void setBgmVolumeStepQK(s32 type, s32 number, s32 step, s32 durationIndex);
    void setBgmVolumeStepVX(s32 type, s32 number, s32 step, s32 durationIndex);
    static void startStreamVolumeStep(const VoiceHandle& voice, u64 value);
    static void streamVolumeStep(const VoiceHandle& voice, u64 value);
    void fadeInStreamEntry(rSoundStreamRequest* bank, s32 request, f32 ms);
    void playBgmStream(rSoundStreamRequest* bank, s32 request, f32 volume, s32 place);
    void playStreamEntry(rSoundStreamRequest* bank, s32 request, u64 owner);
    void fadeOutStreams(s32 ms, s32 request);
    void stopStreams(u64 owner);
    // Every stream voice, of any owner, pauses with a gain fade over `ms`
    // (0 or less, or not representable: at once), pauses at once, or resumes
    // with a fade over `ms`.
    void pauseStreamsFaded(s32 ms);
    void pauseStreamsNow();
    void resumeStreams(s32 ms);
    void fadeVolume(f32 target, f32 ms);
    bool isBgmRequested(u32 family, s32 type, s32 number);
    bool isBgmRequestedQK(s32 type, s32 number) { return isBgmRequested(FAMILY_QK, type, number); }
    bool isBgmRequestedVX(s32 type, s32 number) { return isBgmRequested(FAMILY_VX, type, number); }
    bool isBgmRequestedCommon(s32 type, s32 number) { return isBgmRequested(FAMILY_COMMON, type, number); }
    s32 mapBgmRequestQK(s32 type, s32 number) const { return mapBgmRequest(FAMILY_QK, type, number); }
    s32 mapBgmRequestVX(s32 type, s32 number) const { return mapBgmRequest(FAMILY_VX, type, number); }
    s32 mapBgmRequestCommon(s32 type, s32 number) const { return mapBgmRequest(FAMILY_COMMON, type, number); }
    // The first stream voice of the BGM of any owner: 0 none, 1 playing, 2 paused.
    s32 getBgmState(u32 family, s32 type, s32 number);
    s32 getBgmStateQK(s32 type, s32 number) { return getBgmState(FAMILY_QK, type, number); }
    s32 getBgmStateVX(s32 type, s32 number) { return getBgmState(FAMILY_VX, type, number); }
    s32 getBgmStateCommon(s32 type, s32 number) { return getBgmState(FAMILY_COMMON, type, number); }
    // The state value of the VX BGM request's stream voice (0 without one).
    s32 getStreamStateVX(s32 type, s32 number) { return getBgmState(FAMILY_VX, type, number); }
    bool isBgmPresent(u32 family, s32 type, s32 number);
    bool isBgmPresentQK(s32 type, s32 number) { return isBgmPresent(FAMILY_QK, type, number); }
    bool isBgmPresentVX(s32 type, s32 number) { return isBgmPresent(FAMILY_VX, type, number); }
    bool isBgmPresentCommon(s32 type, s32 number) { return isBgmPresent(FAMILY_COMMON, type, number); }
    bool isBgmPausedQK(s32 type, s32 number) { return getBgmState(FAMILY_QK, type, number) == 2; }
    bool isBgmPausedVX(s32 type, s32 number) { return getBgmState(FAMILY_VX, type, number) == 2; }
    // A voice of the front playing the BGM (any stream for the last) has a gain fade running.
    bool isBgmFading(u32 family, s32 type, s32 number);
    bool isBgmFadingQK(s32 type, s32 number) { return isBgmFading(FAMILY_QK, type, number); }
    bool isBgmFadingVX(s32 type, s32 number) { return isBgmFading(FAMILY_VX, type, number); }
    bool isAnyStreamFading();
    // Sample frames played by the front's newest voice of the BGM; 0 for none.
    s32 getBgmPosition(u32 family, s32 type, s32 number);
    s32 getBgmPositionQK(s32 type, s32 number) { return getBgmPosition(FAMILY_QK, type, number); }
    s32 getBgmPositionVX(s32 type, s32 number) { return getBgmPosition(FAMILY_VX, type, number); }
    // The position of marker `marker` in the stream of the BGM that
    // getBgmPosition reads; -1 when it has none.
    s32 getBgmMarkerPosition(u32 family, s32 type, s32 number, u32 marker);
    s32 getBgmMarkerPositionQK(s32 type, s32 number, u32 marker) { return getBgmMarkerPosition(FAMILY_QK, type, number, marker); }
    s32 getBgmMarkerPositionVX(s32 type, s32 number, u32 marker) { return getBgmMarkerPosition(FAMILY_VX, type, number, marker); }
    bool isBgmSlotsReady();
    bool isAnyStreamPaused() const;
    bool isAnyVoicePlaying();
    bool isStreamVolumeChanging();
    s32 getBgmByteCount(u32 family, s32 type, s32 number, u32 frames) const;
    s32 getBgmByteCountQK(s32 type, s32 number, u32 frames) const { return getBgmByteCount(FAMILY_QK, type, number, frames); }
    s32 getBgmByteCountVX(s32 type, s32 number, u32 frames) const { return getBgmByteCount(FAMILY_VX, type, number, frames); }
    // ---- Anime streams: BGM type 4 rows with the caller's voice callback ----
    void playAnimeBgm(s32 number, VoiceCallback callback, u64 argument, u32 place);
    void fadeOutAnimeBgm(s32 ms);
    void pauseAnimeBgm();
    void resumeAnimeBgm();
    void clearAnimeBgm(u32 place);
    s32 getAnimeNumber(u32 place) const { return place < ANIME_NUM ? mAnimeNumbers[place] : -1; }
    // The stream state of the place's BGM (1 playing, 2 paused or ready); a
    // place without a number, or with one the front cannot map to a loaded
    // bank, reads 2 so that nobody waits on a stream that never comes.
    s32 getAnimeState(u32 place);
    // The voice stream (place 7) of the set's VOICE rows.
    void playVoice(s32 n);
    bool isVoicePlaying();
    s32 getVoiceFile() const { return mVoiceFile; }
    // The front's voices of the voice stream fade out over 60 ms, or stop at once.
    void fadeOutVoice();
    void stopVoiceNow();
    // Every voice of the voice stream pauses (over 60 ms, or at once) and resumes over 60 ms.
    void pauseVoice();
    void pauseVoiceNow();
    void resumeVoice();
    void releaseVoice();
    // Around a cut-in: the active streams of places 0-6 (at most four), and
    // their replay at full volume, faded in when `ms` is above 0.
    void saveStreams();
    void replaySavedStreams(f32 ms);
    u32 getSavedStreamCount() const { return mSavedStreamCount; }
    void releaseIdleStreamSources();
    static void applyStreamVolume(const VoiceHandle& voice, u64 value);

    // ---- The sound record ----
    void storeToSave(cSoundSave& record);
    // Replays the record's streams and reloads its SE banks; every index and
    // volume of the record is checked, as it comes from a save file.
    void loadFromSave(const cSoundSave& record);
    void playSavedSe(const cSoundSave& record);
    bool isRestoring() const { return mRestoring; }

    s32 mCurrentBgmNo = -1;

private:
    struct SeTarget {
        rSoundRequest* mpBank = nullptr;
        s32 mRequest = -1;
    };
    void construct();
    u64 ownKey() const { return reinterpret_cast<u64>(this); }
    static f32 frameStep();
    static f32 frameRate();
    static s32 currentSet();
    // The bank `bank` of the set (0 VX, 1 QK) named by `row`, loaded when
    // not held and the row names a path.
    void loadSeBank(rSoundRequest** banks, s32 count, s32 bank, bool qk);
    void releaseBank(rSoundRequest*& bank);
    void releaseStream(rSoundStreamRequest*& bank);
    void releaseSetSeBanks(bool qk);
    // The SE banks of the live episode set and their count (0 elsewhere).
    rSoundRequest** liveSetBanks(s32& count);
    bool isResidentLoaded(bool qk) const;
    SeTarget seTargetQK(s32 type, s32 number) const;
    SeTarget seTargetVX(s32 type, s32 number) const;
    void requestSe(bool qk, const SeTarget& target, s32 type, s32 number, cUnit* source, bool track);
    void playPositional(bool qk, const SeTarget& target, s32 type, s32 number, cUnit* source, bool track);
    void requestSeAt(s32 bank, rSoundRequest* request, s32 number, cUnit* unit);
    void fadeInSe(const SeTarget& target, s32 ms);
    void setSeVolumeStep(const SeTarget& target, s32 step, s32 durationIndex);
    u32 seState(const SeTarget& target);
    bool isSeLooping(const SeTarget& target) const;
    void pauseOrResumeBanks(bool pause);
    // The SE and stream volume steps alike: the callback argument of a step
    // (false for a step or index outside the tables), its start on a voice
    // with the per-frame callback `step`, and one frame of it.
    static bool volumeStepValue(s32 step, s32 durationIndex, u64& value);
    static void beginVolumeStep(const VoiceHandle& voice, u64 value, VoiceCallback step);
    static void advanceVolumeStep(const VoiceHandle& voice, u64 value);
    u64 trackSlotFor(cUnit* source);
    void updateListener();
    void updateStreamVolume();
    void characterStep(const VoiceHandle& voice, cUnit* owner);
    bool isMutedAtStart(bool qk, s32 type, s32 number, cUnit* source) const;
    bool mapBgm(u32 family, s32 type, s32 number, s32& place, s32& request) const;
    // The held stream bank and request of a BGM; false when unmapped or not held.
    bool bgmTarget(u32 family, s32 type, s32 number, rSoundStreamRequest*& bank, s32& request) const;
    void setBgmVolumeStep(u32 family, s32 type, s32 number, s32 step, s32 durationIndex);
    // The anime row of the live set's family (false outside both sets).
    bool animeTarget(s32 number, rSoundStreamRequest*& bank, s32& request) const;
    static u32 familyOfSet(s32 set);
    void startStreamEntryDuck(const rSoundStreamRequest* bank, s32 request);
    void recordStreams(cSoundSave& record);
    void recordSes(cSoundSave& record);
    void setStreamVolumeNow(f32 level);
    s32 placeOf(const cResource* bank) const;

    s32 mCommonBankStep = BANK_STEP_IDLE;
    s32 mSetBankStep = BANK_STEP_IDLE;
    rSoundStreamRequest* mpStreamBanks[STREAM_PLACE_NUM] = {};
    s32 mVoiceFile = -1;
    s32 mVoiceRequest = -1;
    rSoundRequest* mpCommonSeBank = nullptr;
    rSoundRequest* mpSeBanksVX[VX_SE_BANK_NUM] = {};
    rSoundRequest* mpSeBanksQK[QK_SE_BANK_NUM] = {};
    cBgmRequest mBgmSlots[BGM_SLOT_NUM];
    s32 mLastBankVX = VX_SE_BANK_NUM;
    s32 mLastBankQK = QK_SE_BANK_NUM;
    s32 mLastRequest = -1;
    s32 mSavedStreamBanks[SAVED_STREAM_NUM] = {};
    s32 mSavedStreamRequests[SAVED_STREAM_NUM] = {};
    u32 mSavedStreamCount = 0;
    s32 mAnimeNumbers[ANIME_NUM] = {-1, -1, -1};
    f32 mSeScale = 1.0f;
    f32 mStreamVolume = 1.0f;
    f32 mStreamVolumeTarget = 1.0f;
    f32 mStreamVolumeRate = 0.0f;
    bool mRestoring = false;
    bool mAllSePaused = false;
    cInterpolator<f32> mDuckLevel;
    s32 mDuckTargets = 0;
    f32 mDuckHold = 0.0f;
    // The owners of tracked character voices, cleared when a unit goes, and
    // the sound frame each slot was last handed out in.
    cUnitRef mTrackedOwners[TRACK_SLOT_NUM];
    u32 mTrackedFrame[TRACK_SLOT_NUM] = {};
};
