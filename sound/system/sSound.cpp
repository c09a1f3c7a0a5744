#include "sound/system/sSound.h"

#include <algorithm>

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "app/unit/cUnit.h"
#include "core/object/KxDefineClass.h"
#include "platform/audio/Output.h"
#include "platform/os/Time.h"
#include "sound/KxSoundLevel.h"
#include "sound/native/NativeSystemXAudio2.h"
#include "sound/native/NativeVoicePool.h"
#include "sound/positional/SoundSpeakerPanner.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundResourceRef.h"
#include "sound/system/SoundPcmVoice.h"
#include "sound/system/SoundVoice.h"

KX_DEFINE_CLASS(sSound, cSystem, 0);

sSound* sSound::mpInstance = nullptr;
bool sSound::mManualMode = false;

namespace {

constexpr f32 kSoundMinus3Db = 0.70794578f;
constexpr u32 kSeEntries = 128;
constexpr u32 kStreamEntries = 32;

} // namespace

sSound::sSound(const Layout* layout)
    : mCenterGain(kSoundMinus3Db), mLfeGain(kSoundMinus3Db), mSurroundLeftGain(kSoundMinus3Db), mSurroundRightGain(kSoundMinus3Db),
      mEnhanceLeftGain(kSoundMinus3Db), mEnhanceRightGain(kSoundMinus3Db) {
    construct(layout);
}

sSound::sSound(u32 first, u32 second, Pair pair) : sSound(nullptr) {
    mFirst = first;
    mSecond = second;
    mPair = pair;
}

void sSound::construct(const Layout* layout) {
    for (f32& v : mMasterVolume) v = 1.0f;
    for (u32 i = 0; i < SE_VOICES; ++i) mpSeVoice[i] = new SeVoice(i);
    for (u32 i = 0; i < STREAM_VOICES; ++i) mpStreamVoice[i] = new StreamVoice(i);
    mpPcmVoice = new PcmVoice();
    mpSpeakerPanner = new SpeakerPanner();
    for (u32 i = 0; i < LISTENERS; ++i) mListeningMatrix[i] = mListeningInverse[i] = KxMatrix44::identity();
    mpSeRing = new RequestRing();
    mpStreamRing = new RequestRing();
    if (mpInstance != nullptr) return; // one system: a second gets no engine, rings or threads

    for (SeVoice* v : mpSeVoice) v->resetDefaults();
    for (StreamVoice* v : mpStreamVoice) v->resetDefaults();
    mpInstance = this;
    mOwnsInstance = true;
    mFrameStepped = !mManualMode && nAudio::output() == nAudio::Output::Step;
    mTimer.resetAt(getMilliseconds());
    mSoundClock = mTimer.getDelta();

    mReverbChannelNum = layout != nullptr && layout->mReverbMode == 1 ? 2 : 1;
    mOutputChannels = layout != nullptr && layout->mOutputLayout == 8 ? 8 : 6;
    updateSpeakerLayout();
    setSeEntryNum(kSeEntries);
    setStreamEntryNum(kStreamEntries);

    mpNativeSystem = new NativeSystemXAudio2(*this);
    mpNativeVoicePool = new NativeVoicePool();
    mNativeKind = static_cast<u16>(mpNativeSystem->getKind());
    mpNativeSystem->updateMasterMatrix();
    initState();
    mpNativeSystem->init();
    mpNativeSystem->setUpdateThreadPriority();
    mpNativeSystem->setLoadThreadPriority();
    mpNativeSystem->setDeviceCheckThreadPriority();
    if (!isClockCounted()) {
        mUpdateThread.start();
        mLoadThread.start();
        mpNativeSystem->startDeviceCheck();
    }
    mTerminated = false;
}

sSound::~sSound() {
    terminate();
    delete mpNativeVoicePool;
    mpNativeVoicePool = nullptr;
    delete mpNativeSystem;
    mpNativeSystem = nullptr;
    if (mOwnsInstance) mpInstance = nullptr;
    setEQ(nullptr);
    setReverb(nullptr);
    mUpdateThread.stop();
    mLoadThread.stop();
    for (SeVoice* v : mpSeVoice) delete v;
    for (StreamVoice* v : mpStreamVoice) delete v;
    delete mpPcmVoice;
    delete mpSpeakerPanner;
    delete mpSeRing;
    delete mpStreamRing;
}

u32 sSound::getMilliseconds() const { return isClockCounted() ? mManualClock : nOs::millisecondClock(); }

// ---- State ----

void sSound::initState() {
    if (mpNativeSystem != nullptr) mpNativeSystem->prepare();
    mVoiceLock.enter();
    clearSeRequests();
    clearStreamRequests();
    for (f32& v : mMasterVolume) v = 1.0f;
    for (SeVoice* v : mpSeVoice) v->resetDefaults();
    for (StreamVoice* v : mpStreamVoice) v->resetDefaults();
    for (u32 i = 0; i < LISTENERS; ++i) setListeningMatrix(i, KxMatrix44::identity());
    mActiveListeners = 1;
    mLastEntryLog.clear();
    setCurveSet(nullptr);
    setDirectionalSet(nullptr);
    mVoiceLock.leave();
    mDopplerMasterScaler = 1.0f;
    mSonicSpeed = 340029.0f;
}

void sSound::reset() {
    lock();
    mVoiceLock.enter();
    clearSeRequests();
    clearStreamRequests();
    stopEveryVoice();
    setCurveSet(nullptr);
    setDirectionalSet(nullptr);
    mVoiceLock.leave();
    initState();
    unlock();
}

void sSound::stopEveryVoice() {
    mVoiceLock.enter();
    for (SeVoice* v : mpSeVoice) v->stop();
    for (StreamVoice* v : mpStreamVoice) stopAndWait(*v);
    mVoiceLock.leave();
}

void sSound::stopAndWait(Voice& voice) {
    voice.stop();
    waitUntilIdle(voice);
}

void sSound::waitUntilIdle(Voice& voice) {
    while (!voice.isIdle()) {
        voice.update();
        if (isClockCounted()) {
            serviceStreams();
        } else {
            KxThread::sleep(1);
        }
    }
}

void sSound::terminate() {
    if (mTerminated) return;
    if (mpNativeSystem != nullptr) mpNativeSystem->stopDeviceCheck();
    mUpdateThread.stop();
    mpSeRing->free();
    mpStreamRing->free();
    for (SeVoice* v : mpSeVoice) {
        v->mState = Voice::IDLE;
        v->releaseNativeVoice();
    }
    for (StreamVoice* v : mpStreamVoice) {
        stopAndWait(*v);
        v->releaseNativeVoice();
    }
    mpPcmVoice->releaseNativeVoice();
    mLoadThread.stop();
    setCurveSet(nullptr);
    setDirectionalSet(nullptr);
    if (mpNativeSystem != nullptr) mpNativeSystem->shutdown();
    // The engines were built on the threads of the main system, which are not
    // SDL's: free what the audio library's SDL back end kept for this one.
    nAudio::releaseThreadState();
    mTerminated = true;
}

// ---- The game thread's frame step ----

bool sSound::isMainPaused() const {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mPause;
}

void sSound::update() {
    kxTraceCall("sAppSound", "update");
    if (mpNativeSystem != nullptr && (mpNativeSystem->hasCriticalError() || mpNativeSystem->isDeviceChanged())) {
        mpNativeSystem->resetDevice();
    }
    mVoiceLock.enter();
    const bool paused = isMainPaused();
    if (paused && !mAppPaused) {
        mAppPaused = true;
        pauseAll();
    } else if (!paused && mAppPaused) {
        mAppPaused = false;
        resumeAll();
    }
    if (mAppPaused) {
        clearSeRequests();
        clearStreamRequests();
    } else {
        dropLostFollowers(*mpSeRing);
        dropLostFollowers(*mpStreamRing);
        for (u32 i = 0; i < mSeVoiceNum; ++i) frameStepVoice(*mpSeVoice[i]);
        for (u32 i = 0; i < mStreamVoiceNum; ++i) frameStepVoice(*mpStreamVoice[i]);
    }
    if (mpNativeSystem != nullptr) mpNativeSystem->frameStep();
    ++mFrameCount;
    mVoiceLock.leave();
    if (mFrameStepped) runSteppedPasses();
}

// The passes the workers would run between this frame and the next, the
// clock at the frame's end: requests filed this frame start with it.
void sSound::runSteppedPasses() {
    const sMain* main = sMain::getInstance();
    const f64 fps = main != nullptr && main->mFps > 0.0f ? f64(main->mFps) : 30.0;
    ++mSteppedFrames;
    mManualClock = static_cast<u32>(static_cast<f64>(mSteppedFrames) * 1000.0 / fps);
    updatePass();
    serviceStreams();
}

void sSound::dropLostFollowers(RequestRing& ring) {
    ring.forEachPending([](Request& r) {
        if (r.mCommand == 1 && r.mMode == 2 && r.mParams.mpObject != nullptr && !r.mParams.mpObject->isAlive()) {
            r.mParams.mpObject = nullptr;
        }
    });
}

void sSound::frameStepVoice(Voice& voice) {
    if ((voice.mState == Voice::PLAYING || voice.mState == Voice::PAUSED) && voice.mCallback != nullptr) {
        voice.mCallback(VoiceHandle{&voice}, voice.mCallbackValue);
    }
    voice.updatePositional();
}

void sSound::pauseAll() {
    mVoiceLock.enter();
    const u32 now = getMilliseconds();
    auto pause = [&](Voice& v) {
        v.pause(now);
        if (mAppPaused) v.mPauseReason |= Voice::PAUSE_APP;
    };
    for (u32 i = 0; i < mSeVoiceNum; ++i) pause(*mpSeVoice[i]);
    for (u32 i = 0; i < mStreamVoiceNum; ++i) pause(*mpStreamVoice[i]);
    mVoiceLock.leave();
}

void sSound::resumeAll() {
    mVoiceLock.enter();
    auto resume = [&](Voice& v) {
        if (!mAppPaused) v.mPauseReason &= ~Voice::PAUSE_APP;
        if (v.mPauseReason == 0) v.resume();
    };
    for (u32 i = 0; i < mSeVoiceNum; ++i) resume(*mpSeVoice[i]);
    for (u32 i = 0; i < mStreamVoiceNum; ++i) resume(*mpStreamVoice[i]);
    mVoiceLock.leave();
}

void sSound::addPosition(const KxVector3&, const KxVector3&) {
    // Positional voices move with the origin once they exist.
}

// ---- The worker passes ----

bool sSound::updatePass() {
    if (!mVoiceLock.tryEnter()) return false; // never wait for the game thread
    mTimer.updateAt(getMilliseconds());
    mSoundClock.fetch_add(mTimer.getDelta(), std::memory_order_relaxed);
    if (mpNativeSystem != nullptr) mpNativeSystem->tickVoices();
    mLastTickFrame = mFrameCount;
    mVoiceLock.leave();
    return true;
}

void sSound::tickVoices() {
    processRequests();
    for (u32 i = 0; i < mSeVoiceNum; ++i) runCommand(*mpSeVoice[i]);
    for (u32 i = 0; i < mStreamVoiceNum; ++i) runCommand(*mpStreamVoice[i]);
    for (NativeStreamVoice& native : mpNativeVoicePool->mStream) native.submitDecoded();
    updatePcmVoice();
}

void sSound::runCommand(Voice& voice) {
    const u32 command = voice.mCommand;
    voice.mCommand = Voice::NONE;
    switch (command) {
    case Voice::START: voice.start(); break;
    case Voice::STOP: voice.stop(); break;
    case Voice::PAUSE: voice.pause(getMilliseconds()); break;
    case Voice::RESUME:
        if (voice.mPauseReason == 0) voice.resume();
        break;
    case Voice::PREPARE:
        if (voice.mKind == 1) static_cast<StreamVoice&>(voice).prepare();
        break;
    default: break;
    }
    voice.update();
}

void sSound::processRequests() {
    mpSeRing->drain([this](Request& r) { runSeRequest(r); });
    mpStreamRing->drain([this](Request& r) { runStreamRequest(r); });
}

void sSound::serviceStreams() {
    for (StreamVoice* v : mpStreamVoice) v->service();
}

// 16 KiB asked; the platform raises it to what its threads need.
sSound::UpdateThread::UpdateThread(sSound& owner) : KxThread(16 * 1024, 0, "sSound::UpdateThread"), mOwner(owner) {}

void sSound::UpdateThread::run(u64) {
    while (!isStopRequested()) {
        if (NativeSystem* native = mOwner.mpNativeSystem) native->updateThreadStep();
    }
}

sSound::LoadThread::LoadThread(sSound& owner) : KxThread(32 * 1024, 0, "sSound::LoadThread"), mOwner(owner) {}

void sSound::LoadThread::run(u64) {
    while (!isStopRequested()) {
        if (NativeSystem* native = mOwner.mpNativeSystem) native->loadThreadStep();
    }
}

// ---- Master volumes ----

void sSound::setMasterVolume(u32 which, f32 value, bool inDecibels) {
    if (which >= MASTER_VOLUMES) return;
    const f32 level = inDecibels ? kxDecibelsToLevel(value) : value;
    mMasterVolume[which] = std::clamp(level, 0.0f, MAX_LEVEL);
}

template <u32 Which>
f32 sSound::getMasterVolDb() const {
    return kxLevelToDecibels(mMasterVolume[Which]);
}

template f32 sSound::getMasterVolDb<sSound::TOTAL>() const;
template f32 sSound::getMasterVolDb<sSound::SE>() const;
template f32 sSound::getMasterVolDb<sSound::BGM>() const;
template f32 sSound::getMasterVolDb<sSound::ENV>() const;
template f32 sSound::getMasterVolDb<sSound::VOICE>() const;
template f32 sSound::getMasterVolDb<sSound::SYSTEM>() const;
template f32 sSound::getMasterVolDb<sSound::EVENT>() const;
template f32 sSound::getMasterVolDb<sSound::LFE>() const;

// ---- Voice numbers and rings ----

void sSound::setSeVoiceNum(u32 count) {
    if (count == mSeVoiceNum) return;
    for (u32 i = 0; i < mSeVoiceNum; ++i) mpSeVoice[i]->stop();
    mVoiceLock.enter();
    mpSeRing->writeLock().enter();
    mSeVoiceNum = std::clamp(count, 1u, SE_VOICES);
    mpSeRing->writeLock().leave();
    mVoiceLock.leave();
}

void sSound::setStreamVoiceNum(u32 count) {
    if (count == mStreamVoiceNum) return;
    for (u32 i = 0; i < mStreamVoiceNum; ++i) stopAndWait(*mpStreamVoice[i]);
    lock();
    mVoiceLock.enter();
    mStreamVoiceNum = std::clamp(count, 1u, STREAM_VOICES);
    mVoiceLock.leave();
    unlock();
}

void sSound::setSeEntryNum(u32 count) {
    if (mpInstance != this) return; // a second system has no rings
    // Under the voice lock: a pass may file from a voice callback while it drains.
    mVoiceLock.enter();
    mpSeRing->resize(count, "Snddrv : Error : sSound::setSeEntryNum() 'mpSeEntry' : Failed to allocate memory\n");
    mVoiceLock.leave();
    mSeEntryNum = mpSeRing->size();
}

void sSound::setStreamEntryNum(u32 count) {
    if (mpInstance != this) return;
    mVoiceLock.enter();
    mpStreamRing->resize(count,
                         "Snddrv : Error : sSound::setStreamEntryNum() 'mpStreamEntry' : Failed to allocate memory\n");
    mVoiceLock.leave();
    mStreamEntryNum = mpStreamRing->size();
}

void sSound::clearSeRequests() { mpSeRing->clear(); }

void sSound::clearStreamRequests() { mpStreamRing->clear(); }

void sSound::requestSe(const Request& request) { mpSeRing->file(request); }

void sSound::requestStream(const Request& request) { mpStreamRing->file(request); }

sSound::Request sSound::makeRequest(cResource* resource, s32 number, u64 owner, s32 command, s32 mode,
                                    const RequestParams& params, bool follow, VoiceCallback voiceCallback,
                                    u64 voiceValue, ResultCallback resultCallback, u64 resultValue) {
    Request r;
    r.mpResource = resource;
    r.mNumber = number;
    r.mOwner = owner;
    r.mCommand = command;
    r.mMode = mode;
    r.mParams = params;
    r.mFollowChain = follow ? 1 : 0;
    r.mVoiceCallback = voiceCallback;
    r.mVoiceCallbackValue = voiceValue;
    r.mResultCallback = resultCallback;
    r.mResultCallbackValue = resultValue;
    return r;
}

void sSound::fileSe(cResource* resource, s32 number, u64 owner, s32 command, s32 mode, const RequestParams& params,
                    bool follow, VoiceCallback voiceCallback, u64 voiceValue, ResultCallback resultCallback,
                    u64 resultValue) {
    requestSe(makeRequest(resource, number, owner, command, mode, params, follow, voiceCallback, voiceValue,
                          resultCallback, resultValue));
}

void sSound::fileStream(cResource* resource, s32 number, u64 owner, s32 command, s32 mode, const RequestParams& params,
                        bool follow, VoiceCallback voiceCallback, u64 voiceValue, ResultCallback resultCallback,
                        u64 resultValue) {
    requestStream(makeRequest(resource, number, owner, command, mode, params, follow, voiceCallback, voiceValue,
                              resultCallback, resultValue));
}

void sSound::playSe(cResource* resource, s32 number, u64 owner, VoiceCallback voiceCallback, u64 voiceValue,
                    ResultCallback resultCallback, u64 resultValue) {
    fileSe(resource, number, owner, 1, 0, {}, false, voiceCallback, voiceValue, resultCallback, resultValue);
}

void sSound::playSeAt(cResource* resource, s32 number, u64 owner, const RequestParams& position,
                      VoiceCallback voiceCallback, u64 voiceValue, ResultCallback resultCallback, u64 resultValue) {
    fileSe(resource, number, owner, 1, 1, position, false, voiceCallback, voiceValue, resultCallback, resultValue);
}

void sSound::playSeOn(cResource* resource, s32 number, u64 owner, cUnit* object, s32 joint,
                      VoiceCallback voiceCallback, u64 voiceValue, ResultCallback resultCallback, u64 resultValue) {
    RequestParams p;
    p.mpObject = object;
    p.mJoint = joint;
    fileSe(resource, number, owner, 1, 2, p, false, voiceCallback, voiceValue, resultCallback, resultValue);
}

void sSound::stopSe(cResource* resource, s32 number, u64 owner, bool follow) {
    fileSe(resource, number, owner, 3, 0, {}, follow);
}

void sSound::releaseSe(cResource* resource, s32 number, u64 owner, bool follow) {
    fileSe(resource, number, owner, 3, 1, {}, follow);
}

void sSound::pauseSe(cResource* resource, s32 number, u64 owner, bool follow) {
    fileSe(resource, number, owner, 4, -1, {}, follow);
}

void sSound::resumeSe(cResource* resource, s32 number, u64 owner, bool follow) {
    fileSe(resource, number, owner, 5, -1, {}, follow);
}

void sSound::resumeSeFade(cResource* resource, s32 number, u64 owner, u32 time, bool follow) {
    RequestParams p;
    p.mX = time;
    fileSe(resource, number, owner, 5, -1, p, follow);
}

void sSound::setSeParam(cResource* resource, s32 number, u64 owner, u32 code, const RequestParams& params,
                        bool follow) {
    fileSe(resource, number, owner, 6, static_cast<s32>(code), params, follow);
}

void sSound::stopAllSe() {
    for (u32 i = 0; i < mSeVoiceNum; ++i) mpSeVoice[i]->stop();
}

void sSound::stopAllStreams() {
    for (u32 i = 0; i < mStreamVoiceNum; ++i) stopAndWait(*mpStreamVoice[i]);
}

// ---- Listeners, resources and native settings ----

void sSound::setListenerActive(u32 listener, bool on) {
    if (listener >= LISTENERS) return;
    mActiveListeners = on ? mActiveListeners | 1u << listener : mActiveListeners & ~(1u << listener);
}

void sSound::holdResource(cResource*& slot, cResource* resource) { kxHoldSoundResource(slot, resource); }

void sSound::setDopplerMasterScaler(f32 value) { mDopplerMasterScaler = std::clamp(value, 0.0f, 1.0f); }

u32 sSound::getUpdateThreadInterval() const {
    if (mNativeKind != 1 || mpNativeSystem == nullptr) return 5;
    return static_cast<const NativeSystemXAudio2*>(mpNativeSystem)->getUpdateInterval();
}

void sSound::setUpdateThreadInterval(u32 ms) {
    if (mNativeKind == 1 && mpNativeSystem != nullptr) static_cast<NativeSystemXAudio2*>(mpNativeSystem)->setUpdateInterval(ms);
}

f32 sSound::getStreamSilentDetectThreshold() const {
    return mpNativeSystem != nullptr ? mpNativeSystem->getSilenceThreshold() : KX_SOUND_SILENCE_DB;
}

void sSound::setStreamSilentDetectThreshold(f32 db) {
    if (mpNativeSystem != nullptr) mpNativeSystem->setSilenceThreshold(db);
}

KxObject* sSound::getNativeSystemWindows() const {
    if (mNativeKind != 1 || mpNativeSystem == nullptr) return nullptr;
    return &static_cast<NativeSystemXAudio2*>(mpNativeSystem)->getWinProperty();
}
