#include "fx/movie/uMoviePlayer.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/movie/rMovie.h"
#include "platform/os/Time.h"

namespace {

constexpr u32 kMoviePlayerStackBytes = 0x4000;
constexpr s32 kMoviePlayerAbovePriority = 1;

// Scoped player lock.
class MoviePlayerGuard {
public:
    explicit MoviePlayerGuard(nOs::CriticalSection& lock) : mLock(lock) { mLock.enter(); }
    ~MoviePlayerGuard() { mLock.leave(); }
    MoviePlayerGuard(const MoviePlayerGuard&) = delete;
    MoviePlayerGuard& operator=(const MoviePlayerGuard&) = delete;

private:
    nOs::CriticalSection& mLock;
};

u32 moviePlayerSystemClock() { return nOs::millisecondClock(); }

} // namespace

uMovie::PlayerThread::PlayerThread(Player* player)
    : KxThread(kMoviePlayerStackBytes, 0, "uMovie::PlayerThread"), mpPlayer(player) {
    setPriority(kMoviePlayerAbovePriority);
}

void uMovie::PlayerThread::run(u64 userValue) {
    (void)userValue;
    while (!isStopRequested()) {
        mpPlayer->runOnce();
        sleep(1);
    }
}

uMovie::Player::Player(const Setup& setup)
    : mLoop(setup.mLoop),
      mAudioEnabled(setup.mAudioEnable && setup.mpPcm != nullptr),
      mpMovie(setup.mpMovie),
      mpPcm(setup.mpPcm),
      mVolume(setup.mVolume > 127 ? 127 : setup.mVolume),
      mStartTime(setup.mStartTime),
      mpClock(setup.mpClock != nullptr ? setup.mpClock : moviePlayerSystemClock) {
    if (mpMovie != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->addRef(mpMovie);
}

uMovie::Player::~Player() {
    shutDown();
    MoviePlayerGuard guard(mLock);
    closeLocked();
}

void uMovie::Player::startThread() {
    if (mpThread) return;
    mpThread.emplace(this);
    mpThread->start();
}

void uMovie::Player::shutDown() {
    if (!mpThread) return;
    requestClose();
    // The thread closes the player; without one running the close happens here.
    for (int i = 0; i < 10000 && getState() != STATE_CLOSED && mpThread->getState() == KxThread::STATE_RUNNING; ++i)
        KxThread::sleep(1);
    mpThread->stop();
    mpThread.reset();
}

void uMovie::Player::runOnce() {
    u32 state = 0;
    {
        MoviePlayerGuard guard(mLock);
        state = mState;
    }
    if (state == STATE_OPEN_REQUESTED) {
        open();
    } else if (state == STATE_PREFETCHING || state == STATE_PLAYING || state == STATE_PAUSING) {
        step();
    } else if (state == STATE_CLOSE_REQUESTED) {
        MoviePlayerGuard guard(mLock);
        closeLocked();
    }
}

bool uMovie::Player::isSettled() const {
    u32 state = 0;
    bool decoded = false;
    {
        MoviePlayerGuard guard(mLock);
        state = mState;
        decoded = mEndOfStream || isRingFull();
    }
    switch (state) {
    case STATE_OPEN_REQUESTED:
    case STATE_PREFETCHING:
    case STATE_PAUSING:
    case STATE_CLOSE_REQUESTED: return false;
    case STATE_PLAYING:
        return decoded || (mAudioEnabled && mAudioStream != NONE && !mpPcm->hasPcmVoiceRoom(this, PCM_ROOM_BUFFERS));
    default: return true;
    }
}

bool uMovie::Player::waitSettled(u32 timeoutMs) const {
    for (u32 waited = 0; !isSettled(); ++waited) {
        if (waited >= timeoutMs || !mpThread || mpThread->getState() != KxThread::STATE_RUNNING) return false;
        KxThread::sleep(1);
    }
    return true;
}

u32 uMovie::Player::getState() const {
    MoviePlayerGuard guard(mLock);
    return mState;
}

bool uMovie::Player::isEndOfStream() const {
    MoviePlayerGuard guard(mLock);
    return mEndOfStream;
}

u32 uMovie::Player::getClockOrigin() const {
    MoviePlayerGuard guard(mLock);
    return mClockOrigin;
}

u32 uMovie::Player::getDecodedEnd() const {
    MoviePlayerGuard guard(mLock);
    return mDecodedEnd;
}

bool uMovie::Player::hasPlayedToEnd(u32 now, u32* pEnd, u32* pElapsed) const {
    MoviePlayerGuard guard(mLock);
    *pEnd = mDecodedEnd;
    *pElapsed = now - mClockOrigin;
    return mState == STATE_PLAYING && mEndOfStream && *pElapsed >= mDecodedEnd;
}

bool uMovie::Player::isAudioPlaying() const {
    MoviePlayerGuard guard(mLock);
    return mAudioEnabled && mAudioStarted;
}

void uMovie::Player::close() {
    MoviePlayerGuard guard(mLock);
    closeLocked();
}

void uMovie::Player::open() {
    if (mpMovie == nullptr) return close();
    if (mpMovie->getData() != nullptr) {
        mSource.openMemory(mpMovie->getData(), mpMovie->getDataSize());
    } else if (!mSource.openFile(mpMovie->getFilePath())) {
        return close();
    }
    mpReader = std::make_unique<nMedia::MovieReader>();
    if (mpReader->open(&mSource) != nMedia::RESULT_OK || !selectOutputs() ||
        mpReader->setReadStreamSamples(mVideoStream, false) != nMedia::RESULT_OK ||
        (mAudioStream != NONE && mpReader->setReadStreamSamples(mAudioStream, false) != nMedia::RESULT_OK) ||
        !allocateRing()) {
        return close();
    }
    mSeekTime = mStartTime;
    MoviePlayerGuard guard(mLock);
    resetStream();
    mAudioStarted = false;
    mFirstAudioTime = NONE;
    if (mState == STATE_OPEN_REQUESTED) mState = STATE_PREFETCHING;
}

bool uMovie::Player::selectOutputs() {
    u32 outputs = 0;
    if (mpReader->getOutputCount(&outputs) != nMedia::RESULT_OK) return false;
    mVideoStream = mAudioStream = mVideoOutput = mAudioOutput = NONE;
    for (u32 output = 0; output < outputs; ++output) {
        nMedia::OutputFormat format;
        if (mpReader->getOutputFormat(output, 0, &format) == nMedia::RESULT_OK) configureOutput(output, format);
    }
    if (mVideoStream == NONE) return false;
    if (mpReader->setOutputSetting(mVideoOutput, "VideoSampleDurations", 1) != nMedia::RESULT_OK) return false;
    mInfo.mClipDuration = 0.0f;
    u64 duration = 0;
    if (mpReader->getAttribute("Duration", &duration) == nMedia::RESULT_OK)
        mInfo.mClipDuration = static_cast<f32>(static_cast<f64>(duration) * 1e-7);
    return true;
}

void uMovie::Player::configureOutput(u32 output, const nMedia::OutputFormat& offered) {
    if (offered.mKind == nMedia::MediaKind::Audio) {
        if (mpReader->setOutputSetting(output, "EnableDiscreteOutput", 1) != nMedia::RESULT_OK ||
            mpReader->setOutputSetting(output, "SpeakerConfig", 6) != nMedia::RESULT_OK ||
            mpReader->setOutputProps(output, offered) != nMedia::RESULT_OK) {
            return;
        }
        mWantedChannels = offered.mChannels;
    } else if (offered.mKind != nMedia::MediaKind::Video) {
        return;
    }
    u32 formats = 0;
    if (mpReader->getOutputFormatCount(output, &formats) != nMedia::RESULT_OK) return;
    for (u32 index = 0; index < formats; ++index) {
        nMedia::OutputFormat format;
        if (mpReader->getOutputFormat(output, index, &format) == nMedia::RESULT_OK && acceptFormat(output, format)) return;
    }
}

bool uMovie::Player::acceptFormat(u32 output, const nMedia::OutputFormat& format) {
    if (format.mTemporalCompression) return false;
    if (format.mKind == nMedia::MediaKind::Video) {
        // Only the first video stream plays; the ring has one size.
        if (format.mSubtype != nMedia::SUBTYPE_YV12 || mVideoStream != NONE) return false;
        if (format.mWidth == 0 || format.mHeight == 0 || format.mWidth > nMedia::VIDEO_SIZE_MAX ||
            format.mHeight > nMedia::VIDEO_SIZE_MAX || (format.mWidth & 1) != 0 || (format.mHeight & 1) != 0)
            return false;
        if (mpReader->setOutputProps(output, format) != nMedia::RESULT_OK) return false;
        mInfo.mWidth = format.mWidth;
        mInfo.mHeight = format.mHeight;
        mInfo.mFrameRate = format.mTimePerFrame != 0 ? static_cast<f32>(1e7 / static_cast<f64>(format.mTimePerFrame)) : 0.0f;
        mVideoOutput = output;
        return mpReader->getStreamNumberForOutput(output, &mVideoStream) == nMedia::RESULT_OK;
    }
    if (format.mSubtype != nMedia::SUBTYPE_PCM || format.mRate != 48000 || format.mBitsPerSample < 16 ||
        format.mChannels != mWantedChannels || mAudioStream != NONE) {
        return false;
    }
    if (mpReader->setOutputProps(output, format) != nMedia::RESULT_OK) return false;
    mInfo.mChannels = format.mChannels;
    mInfo.mSampleRate = 48000;
    mInfo.mBitsPerSample = format.mBitsPerSample;
    mAudioOutput = output;
    return mpReader->getStreamNumberForOutput(output, &mAudioStream) == nMedia::RESULT_OK;
}

bool uMovie::Player::allocateRing() {
    const u64 luma = static_cast<u64>(mInfo.mWidth) * mInfo.mHeight;
    for (Slot& slot : mRing) {
        slot.mpY = static_cast<u8*>(kxGlobalAlloc(luma));
        slot.mpU = static_cast<u8*>(kxGlobalAlloc(luma / 4));
        slot.mpV = static_cast<u8*>(kxGlobalAlloc(luma / 4));
        if (slot.mpY == nullptr || slot.mpU == nullptr || slot.mpV == nullptr) return false;
    }
    return true;
}

void uMovie::Player::freeRing() {
    for (Slot& slot : mRing) {
        for (u8** plane : {&slot.mpY, &slot.mpU, &slot.mpV}) {
            if (*plane != nullptr) kxGlobalFreeChecked(*plane);
            *plane = nullptr;
        }
        slot.mValid = false;
    }
}

void uMovie::Player::reopenVoice() {
    if (mAudioStream == NONE || mpPcm == nullptr) return;
    mpPcm->openPcmVoice(this, mInfo.mBitsPerSample);
    mpPcm->setPcmVoiceChannels(this, mInfo.mChannels);
    mpPcm->setPcmVoiceVolume(this, static_cast<f32>(mVolume) / 127.0f);
}

void uMovie::Player::closeVoice() {
    if (mAudioStream == NONE || mpPcm == nullptr) return;
    mpPcm->closePcmVoice(this);
    mAudioStarted = false;
    mFirstAudioTime = NONE;
}

void uMovie::Player::resetStream() {
    mSeekPending = true;
    mConsumer = mProducer = 0;
    mLoopOffset = 0;
    mDecodedEnd = 0;
    mClockStarted = false;
    reopenVoice();
    mEndOfStream = false;
}

bool uMovie::Player::repositionLocked() {
    mLock.leave();
    u32 result = mpReader->setRange(static_cast<u64>(static_cast<f64>(mSeekTime) * 1e7), 0);
    mLock.enter();
    if (result == nMedia::RESULT_INVALID_REQUEST) {
        mSeekTime = 0.0f;
        mLock.leave();
        result = mpReader->setRange(0, 0);
        mLock.enter();
    }
    mSeekPending = false;
    if (result != nMedia::RESULT_OK) {
        closeLocked();
        return false;
    }
    mConsumer = mProducer = 0;
    return true;
}

void uMovie::Player::step() {
    u32 state = 0;
    bool endOfStream = false;
    {
        MoviePlayerGuard guard(mLock);
        state = mState;
        endOfStream = mEndOfStream;
    }
    if (endOfStream) {
        if (mAudioEnabled && mAudioStream != NONE) mpPcm->skipPcmVoiceSilence(this);
        MoviePlayerGuard guard(mLock);
        if (mState == STATE_PREFETCHING) mState = STATE_PREFETCHED;
        if (mState == STATE_PAUSING) mState = STATE_PAUSED;
        return;
    }
    if (state != STATE_PREFETCHING && state != STATE_PLAYING && state != STATE_PAUSING) return;
    bool full = false;
    {
        MoviePlayerGuard guard(mLock);
        if (mSeekPending && !repositionLocked()) return;
        full = isRingFull();
    }
    if (mAudioEnabled && mAudioStream != NONE && !mpPcm->hasPcmVoiceRoom(this, PCM_ROOM_BUFFERS)) full = true;
    if (full) {
        MoviePlayerGuard guard(mLock);
        if (mState != state) return;
        if (mState == STATE_PREFETCHING) mState = STATE_PREFETCHED;
        if (mState == STATE_PAUSING) mState = STATE_PAUSED;
        return;
    }
    nMedia::MediaSample sample;
    const u32 result = mpReader->nextSample(&sample);
    if (result == nMedia::RESULT_NO_MORE_SAMPLES) {
        if (mLoop) {
            rewind();
        } else {
            MoviePlayerGuard guard(mLock);
            mEndOfStream = true;
        }
        return;
    }
    if (result != nMedia::RESULT_OK) return close();
    takeSample(sample);
}

void uMovie::Player::takeSample(const nMedia::MediaSample& sample) {
    MoviePlayerGuard guard(mLock);
    if (mAwaitingCleanPoint) {
        const bool acceptable = (sample.mFlags & (nMedia::SAMPLE_CLEAN_POINT | nMedia::SAMPLE_DISCONTINUITY)) != 0 ||
                                sample.mStream == mVideoStream;
        if (!acceptable) return;
        mAwaitingCleanPoint = false;
    }
    const u32 time = static_cast<u32>(sample.mTime / 10000);
    if (sample.mStream == mVideoStream) {
        Slot& slot = mRing[mProducer % RING_SIZE];
        const size_t luma = static_cast<size_t>(mInfo.mWidth) * mInfo.mHeight;
        // Only a sample of exactly the opened planes' size is copied.
        const bool readable = (sample.mFlags & nMedia::SAMPLE_DATA_LOSS) == 0 && sample.mBytes.size() == luma + luma / 2;
        if (readable) {
            const u8* bytes = sample.mBytes.data();
            std::memcpy(slot.mpY, bytes, luma);
            std::memcpy(slot.mpV, bytes + luma, luma / 4);
            std::memcpy(slot.mpU, bytes + luma + luma / 4, luma / 4);
        }
        slot.mValid = readable;
        slot.mTime = time + mLoopOffset;
        ++mProducer;
    } else if (sample.mStream == mAudioStream) {
        if (mFirstAudioTime == NONE) mFirstAudioTime = time + mLoopOffset;
        if (mAudioEnabled && !sample.mBytes.empty())
            mpPcm->writePcmVoice(this, sample.mBytes.data(), static_cast<u32>(sample.mBytes.size()));
    }
    mDecodedEnd = static_cast<u32>((sample.mTime + sample.mDuration) / 10000);
}

void uMovie::Player::rewind() {
    if (mpReader->setRange(0, 0) != nMedia::RESULT_OK) return close();
    const u32 now = mpClock();
    MoviePlayerGuard guard(mLock);
    // A movie shorter than the ring rewinds while still prefetching: its clock
    // has not started, so no time has passed.
    const u32 elapsed = mClockStarted ? now - mClockOrigin : 0;
    for (u32 c = mConsumer; c != mProducer; ++c) {
        Slot& slot = mRing[c % RING_SIZE];
        slot.mTime = slot.mTime < elapsed ? 0 : slot.mTime - elapsed;
    }
    const s64 offset = static_cast<s64>(mDecodedEnd) + mLoopOffset - elapsed;
    mLoopOffset = offset < 0 ? 0 : static_cast<u32>(offset);
    mClockOrigin = now;
    mAwaitingCleanPoint = true;
}

bool uMovie::Player::fetchFrame(Frame& frame) {
    const u32 now = mpClock();
    MoviePlayerGuard guard(mLock);
    if (mState == STATE_PREFETCHED) {
        mState = STATE_PLAYING;
        mClockOrigin = now - static_cast<u32>(static_cast<f64>(mSeekTime) * 1000.0);
        mClockStarted = true;
    } else if (mState == STATE_PAUSED) {
        mState = STATE_PLAYING;
        mClockOrigin += now - mPauseTime;
    } else if (mState != STATE_PLAYING) {
        return false;
    }
    if (mAudioStream != NONE && !mAudioStarted && mFirstAudioTime != NONE && mFirstAudioTime < now - mClockOrigin) {
        if (mAudioEnabled) mpPcm->startPcmVoice(this);
        mAudioStarted = true;
    }
    if (mConsumer == mProducer) return false;
    const Slot& slot = mRing[mConsumer % RING_SIZE];
    const size_t luma = static_cast<size_t>(mInfo.mWidth) * mInfo.mHeight;
    if (slot.mValid) {
        std::memcpy(frame.mpY, slot.mpY, luma);
        std::memcpy(frame.mpU, slot.mpU, luma / 4);
        std::memcpy(frame.mpV, slot.mpV, luma / 4);
        frame.mDelay = static_cast<s32>(slot.mTime + mClockOrigin - now);
    } else {
        std::memset(frame.mpY, 0, luma);
        std::memset(frame.mpU, 0, luma / 4);
        std::memset(frame.mpV, 0, luma / 4);
        frame.mDelay = -1;
    }
    ++mConsumer;
    return true;
}

void uMovie::Player::pause() {
    MoviePlayerGuard guard(mLock);
    if (mState != STATE_PLAYING) return;
    // Queued audio is dropped; the voice starts again at the next first sample.
    closeVoice();
    reopenVoice();
    mState = STATE_PAUSING;
    mPauseTime = mpClock();
}

void uMovie::Player::resume() {
    const u32 now = mpClock();
    MoviePlayerGuard guard(mLock);
    if (mState != STATE_PAUSED) return;
    mState = STATE_PLAYING;
    mClockOrigin += now - mPauseTime;
}

void uMovie::Player::stop() {
    MoviePlayerGuard guard(mLock);
    if (mState != STATE_PLAYING && mState != STATE_PAUSED) return;
    closeVoice();
    mSeekTime = mStartTime;
    resetStream();
    mState = STATE_PREFETCHING;
}

void uMovie::Player::seek(f32 seconds) {
    MoviePlayerGuard guard(mLock);
    if (mState != STATE_PREFETCHED && mState != STATE_PLAYING && mState != STATE_PAUSED && mState != STATE_CLOSE_REQUESTED)
        return;
    closeVoice();
    mSeekTime = seconds;
    resetStream();
    if (mState != STATE_CLOSE_REQUESTED) mState = STATE_PREFETCHING;
}

void uMovie::Player::requestClose() {
    // An open in progress finishes first (a player without a thread never opens here).
    for (int i = 0; i < 10000 && mpThread && getState() == STATE_OPEN_REQUESTED; ++i) KxThread::sleep(1);
    MoviePlayerGuard guard(mLock);
    if (mState == STATE_PLAYING || mState == STATE_PAUSING || mState == STATE_PAUSED) closeVoice();
    if (mState != STATE_CLOSE_REQUESTED && mState != STATE_CLOSED) mState = STATE_CLOSE_REQUESTED;
}

void uMovie::Player::closeLocked() {
    if (mAudioStream != NONE && mpPcm != nullptr) mpPcm->closePcmVoice(this);
    if (mpReader) mpReader->close();
    mpReader.reset();
    mSource.close();
    freeRing();
    if (mpMovie != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(mpMovie);
    mpMovie = nullptr;
    mInfo = Info{};
    mState = STATE_CLOSED;
}

void uMovie::Player::setVolume(u32 volume) {
    MoviePlayerGuard guard(mLock);
    mVolume = volume > 127 ? 127 : volume;
    if (mAudioStream != NONE && mpPcm != nullptr) mpPcm->setPcmVoiceVolume(this, static_cast<f32>(mVolume) / 127.0f);
}

void uMovie::Player::setCategory(u32 category) {
    MoviePlayerGuard guard(mLock);
    mCategory = category;
}

u32 uMovie::Player::getCategory() const {
    MoviePlayerGuard guard(mLock);
    return mCategory;
}

void uMovie::Player::dropStaleFrames() {
    MoviePlayerGuard guard(mLock);
    if (mState != STATE_PREFETCHED) return;
    u32 previous = 0;
    for (u32 c = mConsumer; c != mProducer; ++c) {
        Slot& slot = mRing[c % RING_SIZE];
        if (!slot.mValid) continue;
        if (slot.mTime < previous) {
            for (u32 before = mConsumer; before != c; ++before) mRing[before % RING_SIZE].mValid = false;
            previous = 0;
        } else {
            previous = slot.mTime;
        }
    }
}
