#pragma once
// sSound: the sound system singleton. It owns the voices, the request rings,
// the master volumes, the listener and speaker settings, the whole-mix
// resources, the update and load threads and the native system (the audio
// back end). Lock order: the system lock (only when threaded) before the main
// voice lock, before a ring's write lock, before the native system's lock.
//
// Manual mode (for tests, chosen before construction): no thread starts, the
// millisecond clock is a counter the test advances, and the test drives the
// update and load passes itself.
//
// Frame-stepped mode (chosen when the audio layer's step output is set at
// construction, as a capture sets it): no thread starts either; each frame
// step ends with one update and one load pass on a clock of whole frames at
// the main system's rate, so a run's mix depends on its frames alone.
#include <atomic>
#include <string>

#include "app/unit/cSystem.h"
#include "core/math/KxMatrix44.h"
#include "core/system/KxPerformance.h"
#include "core/system/KxThread.h"
#include "platform/os/CriticalSection.h"
#include "sound/bank/rSoundBank.h"
#include "sound/bank/rSoundRequest.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/effect/cSoundMasterStage.h"
#include "sound/system/cSoundLastEntryLog.h"

class cResource;
class cUnit;
class rSoundReverb;
class rSoundEQ;

class sSound : public cSystem {
    KX_DECLARE_CLASS(sSound)

public:
    class NativeSystem;
    class NativeSystemXAudio2;
    class NativeVoicePool;
    class NativeVoice;
    class NativeSeVoice;
    class NativeStreamVoice;
    class Voice;
    class SeVoice;
    class StreamVoice;
    class PcmVoice;
    class NativePcmVoice;
    class SpeakerPanner;
    struct VoiceHandle;
    struct Request;
    struct RequestParams;
    class RequestRing;
    using SeRequest = Request;
    using StreamRequest = Request;

    using VoiceCallback = void (*)(const VoiceHandle& voice, u64 value);
    struct Result {
        u32 mCode = 0;
        s32 mNumber = -1;
        u64 mValue = 0;
        u64 mOwner = ~0ull;
        cResource* mpResource = nullptr;
    };
    using ResultCallback = void (*)(const Result* result);

    static constexpr u32 SE_VOICES = 128;
    static constexpr u32 STREAM_VOICES = 8;
    static constexpr u32 LISTENERS = 4;
    // Master volumes, in this order.
    enum MasterVolume : u32 { TOTAL, SE, BGM, ENV, VOICE, SYSTEM, EVENT, LFE, MASTER_VOLUMES };
    // Categories of voices: SE, BGM, environment, voice, system, event.
    static constexpr u32 CATEGORIES = 6;
    static constexpr f32 MAX_LEVEL = 1.9953f; // +6 dB

    // What the constructor may be given: reverb mode 1 asks for stereo
    // reverb, output layout 8 for an 8-channel internal mix.
    struct Layout {
        u32 mReverbMode = 0;
        u32 mOutputLayout = 0;
    };
    // The counts and pair the main system passes; kept.
    struct Pair {
        u32 mFirst = 0;
        u32 mSecond = 0;
    };

    explicit sSound(const Layout* layout = nullptr);
    sSound(u32 first, u32 second, Pair pair);
    ~sSound() override;

    static sSound* getInstance() { return mpInstance; }
    static void setManualMode(bool manual) { mManualMode = manual; }
    static bool isManualMode() { return mManualMode; }
    bool isFrameStepped() const { return mFrameStepped; }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    void initState();
    // Stops every sound and puts the system back to its initial state.
    void reset();
    // Stops everything and tears the engine down; once.
    void terminate();
    bool isTerminated() const { return mTerminated; }

    // ---- The worker passes ----
    // One update pass without its sleep: false when the main voice lock was
    // taken (nothing is done, the clock does not move).
    bool updatePass();
    // The requests and the voice tick, under the main voice lock.
    void tickVoices();
    // Runs every pending request of both rings.
    void processRequests();
    // The stream loading step of the load thread.
    void serviceStreams();
    // The engine millisecond clock (the counter in manual mode).
    u32 getMilliseconds() const;
    void advanceManualClock(u32 ms) { mManualClock += ms; }

    // ---- Master volumes (linear, or decibels converted) ----
    void setMasterVolume(u32 which, f32 value, bool inDecibels);
    f32 getMasterVolume(u32 which) const { return which < MASTER_VOLUMES ? mMasterVolume[which] : 0.0f; }
    void setTotalMasterVol(f32 value, bool inDecibels) { setMasterVolume(TOTAL, value, inDecibels); }
    void setSeMasterVol(f32 value, bool inDecibels) { setMasterVolume(SE, value, inDecibels); }
    void setBgmMasterVol(f32 value, bool inDecibels) { setMasterVolume(BGM, value, inDecibels); }
    void setEnvMasterVol(f32 value, bool inDecibels) { setMasterVolume(ENV, value, inDecibels); }
    void setVoiceMasterVol(f32 value, bool inDecibels) { setMasterVolume(VOICE, value, inDecibels); }
    void setSystemMasterVol(f32 value, bool inDecibels) { setMasterVolume(SYSTEM, value, inDecibels); }

    // ---- Voice numbers and rings ----
    void setSeVoiceNum(u32 count);
    void setStreamVoiceNum(u32 count);
    u32 getSeVoiceNum() const { return mSeVoiceNum; }
    u32 getStreamVoiceNum() const { return mStreamVoiceNum; }
    void setSeEntryNum(u32 count);
    void setStreamEntryNum(u32 count);
    u32 getSeEntryNum() const { return mSeEntryNum; }
    u32 getStreamEntryNum() const { return mStreamEntryNum; }
    // The SE and stream voices in use (sounding, starting or stopping), of
    // any owner.
    u32 getActiveVoiceNum();
    void clearSeRequests();
    void clearStreamRequests();
    // Files one request; a full ring drops it.
    void requestSe(const Request& request);
    void requestStream(const Request& request);
    RequestRing& getSeRing() { return *mpSeRing; }
    // The request operations: each files one record.
    void playSe(cResource* resource, s32 number, u64 owner, VoiceCallback voiceCallback = nullptr, u64 voiceValue = 0,
                ResultCallback resultCallback = nullptr, u64 resultValue = 0);
    void playSeAt(cResource* resource, s32 number, u64 owner, const RequestParams& position,
                  VoiceCallback voiceCallback = nullptr, u64 voiceValue = 0, ResultCallback resultCallback = nullptr,
                  u64 resultValue = 0);
    void stopSe(cResource* resource, s32 number, u64 owner, bool follow);
    void releaseSe(cResource* resource, s32 number, u64 owner, bool follow);
    void pauseSe(cResource* resource, s32 number, u64 owner, bool follow);
    void resumeSe(cResource* resource, s32 number, u64 owner, bool follow);
    void resumeSeFade(cResource* resource, s32 number, u64 owner, u32 time, bool follow);
    void setSeParam(cResource* resource, s32 number, u64 owner, u32 code, const RequestParams& params, bool follow);
    void setSePosition(cResource* resource, s32 number, u64 owner, const RequestParams& p, bool follow) {
        setSeParam(resource, number, owner, 0, p, follow);
    }
    void setSeAttack(cResource* resource, s32 number, u64 owner, const RequestParams& p, bool follow) {
        setSeParam(resource, number, owner, 1, p, follow);
    }
    void setSeVolumeScale(cResource* resource, s32 number, u64 owner, const RequestParams& p, bool follow) {
        setSeParam(resource, number, owner, 4, p, follow);
    }
    void setSePan(cResource* resource, s32 number, u64 owner, const RequestParams& p, bool follow) {
        setSeParam(resource, number, owner, 8, p, follow);
    }
    // Follows `object`'s joint (-1 the object itself); the frame step's
    // positional update places the voice on it.
    void playSeOn(cResource* resource, s32 number, u64 owner, cUnit* object, s32 joint,
                  VoiceCallback voiceCallback = nullptr, u64 voiceValue = 0, ResultCallback resultCallback = nullptr,
                  u64 resultValue = 0);
    // ---- The requests effects make (sSoundEffectRequests.cpp) ----
    // 0 none of the entry's playable elements loops, 1 some do, 2 all do, 3
    // no such entry or nothing playable.
    static u32 getSeLoopKind(cResource* request, s32 number);
    static bool isVoiceLooping(const VoiceHandle& voice);
    void requestSeAt(cResource* request, s32 number, u64 owner, const KxVector3& position,
                     VoiceCallback callback = nullptr, u64 context = 0);
    // A sound effect at a fixed position with the default callbacks.
    void requestSeSimple(cResource* request, s32 number, u64 owner, const KxVector3& position) {
        requestSeAt(request, number, owner, position);
    }
    // Follows the unit's joint matrix of `joint`.
    void requestSeOnUnit(cResource* request, s32 number, u64 owner, cUnit* unit, s32 joint,
                         VoiceCallback callback = nullptr, u64 context = 0);
    void playStream(cResource* resource, s32 number, u64 owner, VoiceCallback voiceCallback = nullptr,
                    u64 voiceValue = 0, ResultCallback resultCallback = nullptr, u64 resultValue = 0);
    void stopStream(cResource* resource, s32 number, u64 owner, bool follow);
    void pauseStream(cResource* resource, s32 number, u64 owner, bool follow);
    void pauseStreamFade(cResource* resource, s32 number, u64 owner, u32 time, bool follow);
    void resumeStream(cResource* resource, s32 number, u64 owner, bool follow);
    void resumeStreamFade(cResource* resource, s32 number, u64 owner, u32 time, bool follow);
    // From silence to the three targets; `inDecibels` converts each (-96 and below: 0).
    void fadeInStream(cResource* resource, s32 number, u64 owner, u32 time, f32 volume, f32 reverb, f32 lfe,
                      bool follow, bool inDecibels);
    void fadeOutStream(cResource* resource, s32 number, u64 owner, u32 time, bool follow);
    void setStreamVolumeScale(cResource* resource, s32 number, u64 owner, const RequestParams& p, bool follow);

    // ---- Voices and requests ----
    // How the play commands and entry actions compare voices: a match mode
    // 0-3 with three keys (-1 any), the request resource and the owner key.
    struct GroupMatch {
        u32 mMode = 0;
        s32 mKeys[3] = {-1, -1, -1};
        const cResource* mpResource = nullptr;
        u64 mOwner = ~0ull;
    };
    // A null resource, number -1 and owner -1 match any voice.
    static bool matchesRecord(const Voice& v, const cResource* resource, s32 number, u64 owner);
    static bool matchesGroup(const Voice& v, const GroupMatch& match);
    // The active SE voice a new request should replace, or null.
    SeVoice* findSeVictim(const GroupMatch& match, bool includeReleasing);
    // A free SE voice, a stopping one, or the weakest that may be taken.
    SeVoice* allocSeVoice(u32 priority, bool stealEqual);
    void dispatchSeRequestChain(const Request& request);
    // State of the first active SE voice that matches; 0 for none or all wildcards.
    u32 getSeState(const cResource* resource, s32 number, u64 owner);
    // A play of (resource, number), of any owner, is filed and not yet
    // drained, or its voice is still preparing its start.
    bool isSePending(const cResource* resource, s32 number);
    // Stops every matching active SE voice now, along the chain with `followChain`.
    void stopSeNow(const cResource* resource, s32 number, u64 owner, bool followChain);
    void stopAllSeNow();
    // Calls `function` for every matching SE voice whose state is not 0.
    void forEachSeVoice(const cResource* resource, s32 number, u64 owner, VoiceCallback function, u64 value);
    // 3 nothing to load, 0 none loaded, 1 some, 2 all sources of the entry's group loaded.
    u32 getSeRequestLoadState(const cResource* resource, s32 number) const;
    void startSeVoice(const Request& request, const rSoundRequest::Entry& entry, s32 number,
                      rSoundBank::Entry& chosen, u32 ordinal, s32 chainStart);
    RequestRing& getStreamRing() { return *mpStreamRing; }

    // ---- Stream voices and requests ----
    // The active stream voice a new request should replace, or null.
    StreamVoice* findStreamVictim(const GroupMatch& match, bool includeReleasing);
    void dispatchRequestChain(const Request& request);
    // 0 started; -1 no entry, -2 not loaded, -3 retrigger, -4 limit, -5 no voice.
    s32 startStreamVoice(const Request& request, const rSoundStreamRequest::Entry* entry, s32 number, s32 chainStart);
    u32 getStreamState(const cResource* resource, s32 number, u64 owner);
    // State of stream voice `index`; 0 outside.
    u32 getStreamVoiceState(u32 index) const;
    // Play position of the matching active stream voice started last; 0 for none.
    u32 getStreamPlayPosition(const cResource* resource, s32 number, u64 owner);
    // The position of marker `id` in the source of that same voice; -1 for
    // no voice, no source or no such marker.
    s32 getStreamMarkerPosition(const cResource* resource, s32 number, u64 owner, u32 id);
    // Stops every matching active stream voice and waits until each is idle.
    void stopStreamNow(const cResource* resource, s32 number, u64 owner, bool followChain);
    void stopAllStreamsNow();
    void forEachStreamVoice(const cResource* resource, s32 number, u64 owner, VoiceCallback function, u64 value);
    // User parameter slot 0-15 of a stream request entry; 0 outside or without the entry.
    s32 getStreamEntryParameter(const cResource* resource, s32 number, u32 slot) const;
    // Bytes of `frames` sample frames of the entry's source (channels x bits
    // per sample x frames / 8); -1 when the entry or its source is missing.
    s64 getStreamByteCount(const cResource* resource, s32 number, u32 frames) const;
    // Sample position of marker `index` of the entry's loaded source; -1 when missing.
    s32 getStreamMarkerPosition(const cResource* resource, s32 number, u32 index) const;

    // ---- Speaker angles and down-mix gains ----
    void setFront6(f32 degrees);
    void setSurround6(f32 degrees);
    void setDefaultAngle6();
    void setItuAngle6();
    void setFront8(f32 degrees);
    void setSurround8(f32 degrees);
    void setEnhance8(f32 degrees);
    void setDefaultAngle8();
    void setItuAngle8();
    f32 getFront6() const { return mSpeakerAngle6[0]; }
    f32 getSurround6() const { return mSpeakerAngle6[1]; }
    f32 getFront8() const { return mSpeakerAngle8[0]; }
    f32 getSurround8() const { return mSpeakerAngle8[1]; }
    f32 getEnhance8() const { return mSpeakerAngle8[2]; }
    void setCenterGainDb(f32 db);
    void setLfeGainDb(f32 db);
    void setSurroundGainDb(f32 db);
    void setEnhanceGainDb(f32 db);
    void setDefaultGains();

    // ---- Voices and the last-entry log ----
    SeVoice& getSeVoice(u32 index) { return *mpSeVoice[index]; }
    StreamVoice& getStreamVoice(u32 index) { return *mpStreamVoice[index]; }
    PcmVoice& getPcmVoice() { return *mpPcmVoice; }
    // Stops every SE voice and every stream voice, waiting for each stream
    // voice until it is idle, under the main voice lock.
    void stopEveryVoice();
    // The bank entry last played from (bank, group), or -1; forgetting
    // empties that group's records. Called by the banks' weighted choice.
    s32 findLastEntry(const cResource* bank, u16 group) const { return mLastEntryLog.find(bank, group); }
    void forgetLastEntry(const cResource* bank, u16 group) { mLastEntryLog.forget(bank, group); }
    // Called by a voice that starts a logged bank entry.
    void recordLastEntry(const cResource* bank, u16 group, u16 entry, u32 serial) {
        mLastEntryLog.record(bank, group, entry, serial);
    }

    // ---- The PCM voice: every operation is its owner's alone ----
    // Claims the voice when it is closed; bits 16, 24 or 32 are kept.
    void openPcmVoice(u64 owner, u32 bitsPerSample);
    void setPcmVoiceChannels(u64 owner, u32 channels);
    // Linear, or decibels (0 at -96 dB and below); not clamped.
    void setPcmVoiceVolume(u64 owner, f32 value, bool inDecibels);
    void startPcmVoice(u64 owner);
    void writePcmVoice(u64 owner, const void* data, u32 byteCount);
    // True for anyone but the owner; false without a native voice.
    bool hasPcmVoiceRoom(u64 owner, u32 count);
    bool isPcmVoicePlaying(u64 owner);
    void skipPcmVoiceSilence(u64 owner);
    void closePcmVoice(u64 owner);
    // The update thread's level update of the PCM voice.
    void updatePcmVoice();

    NativeSystem* getNativeSystem() const { return mpNativeSystem; }
    NativeVoicePool* getNativeVoicePool() const { return mpNativeVoicePool; }
    nOs::CriticalSection& getVoiceLock() { return mVoiceLock; }
    u32 getSoundClock() const { return mSoundClock.load(std::memory_order_relaxed); }
    u32 getFrameCount() const { return mFrameCount; }
    u32 getLastTickFrame() const { return mLastTickFrame; }
    bool isAppPaused() const { return mAppPaused; }
    KxThread& getUpdateThread() { return mUpdateThread; }
    KxThread& getLoadThread() { return mLoadThread; }

    u32 mFirst = 0;
    u32 mSecond = 0;
    Pair mPair;

    // ---- Settings read by the native system and the voices ----
    u32 mOutputChannels = 6; // 6 or 8
    u32 mReverbChannelNum = 1; // 1 or 2
    // Down-mix gains (linear): centre, LFE, surround left and right, enhance
    // left and right; -3 dB by default.
    f32 mCenterGain, mLfeGain, mSurroundLeftGain, mSurroundRightGain, mEnhanceLeftGain, mEnhanceRightGain;
    f32 mMasterVolume[MASTER_VOLUMES];
    u32 mDeviceCount = 0;
    std::string mDefaultDeviceId;
    std::atomic<bool> mSeRequestKill{false};
    std::atomic<bool> mStreamRequestKill{false};
    cSoundCompressor mCompressor;
    cSoundClipper mClipper;
    cSoundLastEntryLog mLastEntryLog;

    u32 mSeLinkMax = 127;
    u32 mStreamLinkMax = 7;
    bool mIsUpdateEnvelope = false;
    bool mIsStereoLFE = false;
    bool mIs51SourceDiffuse = true;
    bool mIsPanDepthMinus3dB = false;
    f32 mSonicSpeed = 340029.0f;
    f32 mDopplerMasterScaler = 1.0f;
    KxMatrix44 mListeningMatrix[LISTENERS];
    KxMatrix44 mListeningInverse[LISTENERS];
    u32 mActiveListeners = 1;
    u32 mVoiceSerial = 0;
    u16 mNativeKind = 0;
    // Cents; nothing reads them.
    f32 mPitchOffset[2] = {-260.2537f, -9860.254f};

    // ---- Property accessors ----
    template <u32 Which> f32 getMasterVolDb() const;
    template <u32 Which> void setMasterVolDb(f32 db) { setMasterVolume(Which, db, true); }
    template <u32 Listener> KxMatrix44 getListeningMatrixOf() const { return mListeningMatrix[Listener]; }
    template <u32 Listener> void setListeningMatrixOf(const KxMatrix44& m) { setListeningMatrix(Listener, m); }
    template <u32 Listener> bool getActiveOf() const { return (mActiveListeners >> Listener & 1) != 0; }
    template <u32 Listener> void setActiveOf(bool on) { setListenerActive(Listener, on); }
    bool getAlwaysFalse() const { return false; }
    void ignoreBool(bool) {}
    void setListeningMatrix(u32 listener, const KxMatrix44& m) { setListeningMatrix(m, listener); }
    // Listener n's matrix (n 0-3), its inverse and the panner's copy.
    bool setListeningMatrix(const KxMatrix44& m, u32 n);
    // Row 3 of listener n's matrix, then as setListeningMatrix.
    bool setListenerPosition(const KxVector3& position, u32 n);
    // The panner's speaker angles from the angle settings of the output layout.
    void applySpeakerAngles();
    SpeakerPanner& getSpeakerPanner() { return *mpSpeakerPanner; }
    // The default listener mask, for voices whose own mask is 0.
    u32 getListenerMask() const { return mActiveListeners; }
    void setListenerActive(u32 listener, bool on);
    cResource* getCurveSet() const { return mpCurveSet; }
    void setCurveSet(cResource* resource) { holdResource(mpCurveSet, resource); }
    cResource* getDirectionalSet() const { return mpDirectionalSet; }
    void setDirectionalSet(cResource* resource) { holdResource(mpDirectionalSet, resource); }
    cResource* getReverb() const { return mpReverb; }
    void setReverb(cResource* resource) { holdResource(mpReverb, resource); }
    cResource* getEQ() const { return mpEQ; }
    void setEQ(cResource* resource) { holdResource(mpEQ, resource); }
    f32 getDopplerMasterScaler() const { return mDopplerMasterScaler; }
    void setDopplerMasterScaler(f32 value);
    f32 getCenterGainDb() const;
    f32 getLfeGainDb() const;
    f32 getSurroundGainDb() const;
    f32 getEnhanceGainDb() const;
    bool getSeRequestKill() const { return mSeRequestKill; }
    void setSeRequestKill(bool on) { mSeRequestKill = on; }
    bool getStreamRequestKill() const { return mStreamRequestKill; }
    void setStreamRequestKill(bool on) { mStreamRequestKill = on; }
    void stopAllSe();
    void stopAllStreams();
    u32 getSeLinkMax() const { return mSeLinkMax; }
    void setSeLinkMax(u32 n) { mSeLinkMax = n; }
    u32 getStreamLinkMax() const { return mStreamLinkMax; }
    void setStreamLinkMax(u32 n) { mStreamLinkMax = n; }
    bool getIsUpdateEnvelope() const { return mIsUpdateEnvelope; }
    void setIsUpdateEnvelope(bool on) { mIsUpdateEnvelope = on; }
    bool getIsStereoLFE() const { return mIsStereoLFE; }
    void setIsStereoLFE(bool on) { mIsStereoLFE = on; }
    bool getIs51SourceDiffuse() const { return mIs51SourceDiffuse; }
    void setIs51SourceDiffuse(bool on) { mIs51SourceDiffuse = on; }
    u32 getUpdateThreadInterval() const;
    void setUpdateThreadInterval(u32 ms);
    f32 getStreamSilentDetectThreshold() const;
    void setStreamSilentDetectThreshold(f32 db);
    KxObject* getNativeSystemWindows() const;

private:
    class UpdateThread : public KxThread {
    public:
        explicit UpdateThread(sSound& owner);
        void run(u64) override;

    private:
        sSound& mOwner;
    };
    class LoadThread : public KxThread {
    public:
        explicit LoadThread(sSound& owner);
        void run(u64) override;

    private:
        sSound& mOwner;
    };

    void construct(const Layout* layout);
    void pauseAll();
    void resumeAll();
    void dropLostFollowers(RequestRing& ring);
    void frameStepVoice(Voice& voice);
    // Executes and clears the voice's posted command, then ticks it.
    void runCommand(Voice& voice);
    static Request makeRequest(cResource* resource, s32 number, u64 owner, s32 command, s32 mode,
                               const RequestParams& params, bool follow, VoiceCallback voiceCallback,
                               u64 voiceValue, ResultCallback resultCallback, u64 resultValue);
    void fileSe(cResource* resource, s32 number, u64 owner, s32 command, s32 mode, const RequestParams& params,
                bool follow, VoiceCallback voiceCallback = nullptr, u64 voiceValue = 0,
                ResultCallback resultCallback = nullptr, u64 resultValue = 0);
    void fileStream(cResource* resource, s32 number, u64 owner, s32 command, s32 mode, const RequestParams& params,
                    bool follow, VoiceCallback voiceCallback = nullptr, u64 voiceValue = 0,
                    ResultCallback resultCallback = nullptr, u64 resultValue = 0);
    void runStreamRequest(const Request& request);
    void runStreamCommand(StreamVoice& voice, const Request& request);
    // Stream command 5 on one voice: a prepared voice starts, a paused one resumes.
    static void resumeStreamVoice(StreamVoice& voice, u32 time);
    void stopStreamByEntry(const Request& request, const rSoundStreamRequest::Entry& entry);
    void pauseStreamByEntry(const Request& request, const rSoundStreamRequest::Entry& entry);
    void resumeStreamByEntry(const Request& request, const rSoundStreamRequest::Entry& entry);
    void fadeStreamByEntry(const Request& request, const rSoundStreamRequest::Entry& entry);
    // Refusing result code, or 0 once the voices over the limit are given up.
    u32 checkStreamStart(const Request& request, const rSoundStreamRequest::Entry& entry, s32 number);
    StreamVoice* allocStreamVoice(u32 priority, bool stealEqual);
    void fillStreamVoice(StreamVoice& voice, const Request& request, rSoundStreamRequest::Entry& entry, s32 number);
    static GroupMatch groupMatchOf(const Request& request, const rSoundStreamRequest::Entry& entry);
    // The voices of one kind (0 SE, 1 stream), for what both kinds share.
    Voice& voiceAt(u32 kind, u32 index);
    u32 voiceNum(u32 kind) const;
    static bool isBeingReplaced(const Voice& voice);
    Voice* findVictim(u32 kind, const GroupMatch& match, bool includeReleasing);
    // The weakest active voice when it may be taken for `priority`, else null.
    Voice* findWeakest(u32 kind, u32 priority, bool stealEqual);
    u32 stateOf(u32 kind, const cResource* resource, s32 number, u64 owner);
    void forEachVoice(u32 kind, const cResource* resource, s32 number, u64 owner, VoiceCallback function, u64 value);
    static void setPositionalMode(Voice& voice, const Request& request);
    void runSeRequest(const Request& request);
    void runSeCommand(SeVoice& voice, const Request& request);
    // Acts on `number`, then with `follow` on the numbers after it in the
    // request's chain, at most `linkMax` more.
    template <class Act>
    void forEachChained(const cResource* resource, s32 number, bool follow, u32 linkMax, Act&& act);
    // The system lock (when threaded) and the main voice lock.
    void enterVoices();
    void leaveVoices();
    static void releaseOrStop(SeVoice& voice);
    static void pauseVoice(Voice& voice, u32 time);
    static void resumeVoice(Voice& voice, u32 time);
    static void report(const Request& request, u32 code, s32 number);
    static GroupMatch groupMatchOf(const Request& request, const rSoundRequest::Entry& entry);
    f32 meanDistance(const Voice& voice) const;
    // Lower priority, then farther, then older.
    bool isWeaker(const Voice& a, const Voice& b) const;
    void playBankGroup(const Request& request, const rSoundRequest::Entry& entry, s32 number);
    void stopSeByEntry(const Request& request, const rSoundRequest::Entry& entry, bool withRelease);
    // 0 when the chosen bank entry may start (voices over the limit given
    // up), else the refusing result code.
    u32 checkSeStart(const Request& request, const rSoundRequest::Entry& entry, s32 number,
                     const rSoundBank::Entry& chosen, u32 ordinal);
    // A voice of this no-overlap bank entry started within its spacing time.
    bool isOverlapping(const rSoundBank* bank, const rSoundBank::Entry& chosen) const;
    void fillSeVoice(SeVoice& voice, const Request& request, const rSoundRequest::Entry& entry, s32 number,
                     rSoundBank::Entry& chosen);
    // Command-6 records pending in the pass that concern a voice just filled.
    // `directDelay`: code 16 sets the delay itself rather than through applyParam.
    void applyPendingParams(Voice& voice, s32 chainStart, bool directDelay);
    // Repeats the voice's upkeep until it is idle: a 1 ms sleep between steps,
    // or one load pass in manual mode.
    void waitUntilIdle(Voice& voice);
    void stopAndWait(Voice& voice);
    void updateSpeakerLayout() { applySpeakerAngles(); }
    void updateMasterMatrix();
    bool setAngle(f32& angle, f32 degrees, f32 low, f32 high);
    void holdResource(cResource*& slot, cResource* resource);
    bool isMainPaused() const;
    // Manual or frame-stepped: the clock is a counter and no worker runs.
    bool isClockCounted() const { return mManualMode || mFrameStepped; }
    // The frame-stepped mode's end of a frame step: the workers' passes.
    void runSteppedPasses();

    static sSound* mpInstance;
    static bool mManualMode;

    NativeVoicePool* mpNativeVoicePool = nullptr;
    NativeSystem* mpNativeSystem = nullptr;
    bool mTerminated = false;
    bool mOwnsInstance = false;
    KxPerformanceTimer mTimer;
    SeVoice* mpSeVoice[SE_VOICES] = {};
    StreamVoice* mpStreamVoice[STREAM_VOICES] = {};
    PcmVoice* mpPcmVoice = nullptr;
    nOs::CriticalSection mPcmLock;
    SpeakerPanner* mpSpeakerPanner = nullptr;
    RequestRing* mpSeRing = nullptr;
    RequestRing* mpStreamRing = nullptr;
    u32 mSeVoiceNum = SE_VOICES;
    u32 mStreamVoiceNum = STREAM_VOICES;
    u32 mSeEntryNum = 0;
    u32 mStreamEntryNum = 0;
    f32 mSpeakerAngle6[3] = {30.0f, 110.0f, 150.0f};
    f32 mSpeakerAngle8[3] = {30.0f, 110.0f, 150.0f};
    u32 mFrameCount = 0;
    u32 mLastTickFrame = 0;
    std::atomic<u32> mSoundClock{0};
    bool mAppPaused = false;
    u32 mManualClock = 0;
    bool mFrameStepped = false;
    u64 mSteppedFrames = 0;
    cResource* mpCurveSet = nullptr;
    cResource* mpDirectionalSet = nullptr;
    cResource* mpReverb = nullptr;
    cResource* mpEQ = nullptr;
    nOs::CriticalSection mVoiceLock;
    UpdateThread mUpdateThread{*this};
    LoadThread mLoadThread{*this};
};
