#include "fx/movie/uMovie.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/movie/rMovie.h"
#include "fx/movie/uMoviePlayer.h"
#include "fx/screen/ScreenTarget.h"
#include "platform/os/Time.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"

KX_DEFINE_CLASS(uMovie, cUnit, 0);

namespace {

cMoviePcmOutput* gMoviePcmOutput = nullptr;
u32 (*gMovieClock)() = nullptr;

constexpr u32 kMoviePlaneFormat = 18;  // one 8-bit channel
constexpr u32 kMoviePlaneFlags = 0x10;
constexpr u32 kMovieBlitLayout = 0xABEE5001;
constexpr u32 kMovieClearAll = 15;
constexpr u32 kMoviePollMs = 10;
constexpr u32 kMovieCloseWaitPolls = 1000;
// How long a move under the caller's clock waits for its player; a player
// that hangs holds each frame this long at most.
constexpr u32 kMovieSettleWaitMs = 30000;
constexpr f32 kMovieIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

u32 movieSystemClock() { return nOs::millisecondClock(); }

// The unit's blocks come from its class allocator, 16-byte aligned.
void* movieAlloc(u64 size) {
    KxAllocator* allocator = kxAllocatorOf(&uMovie::DTI);
    return allocator != nullptr ? allocator->allocTagged(size, 16, uMovie::DTI.getId()) : kxGlobalAlloc(size);
}

void movieFree(void* block) {
    if (block == nullptr) return;
    KxAllocator* allocator = kxAllocatorOf(&uMovie::DTI);
    if (allocator != nullptr) {
        allocator->free(block);
    } else {
        kxGlobalFreeChecked(block);
    }
}

// Copies `rows` rows of `width` bytes into a locked plane, row pitch apart.
void movieCopyPlane(const nDraw::Texture::LockedRect& locked, const u8* source, u32 width, u32 rows) {
    if (locked.mpData == nullptr || locked.mRowPitch < width) return;
    u8* destination = static_cast<u8*>(locked.mpData);
    for (u32 row = 0; row < rows; ++row) {
        if (source != nullptr) {
            std::memcpy(destination + size_t(row) * locked.mRowPitch, source + size_t(row) * width, width);
        } else {
            std::memset(destination + size_t(row) * locked.mRowPitch, 0, width);
        }
    }
}

} // namespace

void uMovie::setPcmOutput(cMoviePcmOutput* output) { gMoviePcmOutput = output; }
cMoviePcmOutput* uMovie::getPcmOutput() { return gMoviePcmOutput; }
void uMovie::setClock(u32 (*clock)()) { gMovieClock = clock; }
u32 uMovie::now() { return gMovieClock != nullptr ? gMovieClock() : movieSystemClock(); }

uMovie::uMovie() = default;

uMovie::~uMovie() {
    releasePlayer();
    cResource* pending = mpPendingMovie;
    mpPendingMovie = nullptr;
    if (pending != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(pending);
    setRenderTarget(nullptr);
}

void uMovie::buildPropertyList(KxPropertyList& list) {
    using T = uMovie;
    constexpr u32 info = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPresentationMode", KX_PROP_TYPE_U32, &mPresentationMode));
    list.add(KxProperty::field(this, "mLoop", KX_PROP_TYPE_BOOL, &mLoop));
    list.add(KxProperty::field(this, "mAudioEnable", KX_PROP_TYPE_BOOL, &mAudioEnable));
    list.add(KxProperty::field(this, "mClear", KX_PROP_TYPE_BOOL, &mClear));
    list.add(KxProperty::field(this, "mDrawPass", KX_PROP_TYPE_U32, &mDrawPass));
    list.add(KxProperty::field(this, "mDrawPriority", KX_PROP_TYPE_U32, &mDrawPriority));
    KxProperty movie;
    list.add(KxProperty::initCustom<&T::getMovie, &T::setMovie>(movie, this, "Movie", "resource", 0));
    KxProperty target;
    list.add(KxProperty::initCustom<&T::getRenderTarget, &T::setRenderTarget>(target, this, "mpRenderTarget",
                                                                               "resource", 0));
    list.add(KxProperty::field(this, "mVideoWidth", KX_PROP_TYPE_U32, &mVideoWidth, info));
    list.add(KxProperty::field(this, "mVideoHeight", KX_PROP_TYPE_U32, &mVideoHeight, info));
    list.add(KxProperty::field(this, "mVideoFrameRate", KX_PROP_TYPE_F32, &mVideoFrameRate, info));
    list.add(KxProperty::field(this, "mAudioChannels", KX_PROP_TYPE_U32, &mAudioChannels, info));
    list.add(KxProperty::field(this, "mAudioSampleRate", KX_PROP_TYPE_U32, &mAudioSampleRate, info));
    list.add(KxProperty::field(this, "mAudioBitsPerSample", KX_PROP_TYPE_U32, &mAudioBitsPerSample, info));
    list.add(KxProperty::field(this, "mCurrentTime", KX_PROP_TYPE_F32, &mCurrentTime, info));
    list.add(KxProperty::field(this, "mDrawFrame", KX_PROP_TYPE_U32, &mDrawFrame, info));
    list.add(KxProperty::field(this, "mClipDuration", KX_PROP_TYPE_F32, &mClipDuration, info));
    list.add(KxProperty::field(this, "mStatus", KX_PROP_TYPE_U32, &mStatus, info));
    list.add(KxProperty::event<&T::play>(this, "Play"));
    list.add(KxProperty::event<&T::pause>(this, "Pause"));
    list.add(KxProperty::event<&T::stop>(this, "Stop"));
    list.add(KxProperty::event<&T::shutDown>(this, "ShutDown"));
    list.add(KxProperty::accessor<&T::getVolume, &T::setVolume>(this, "Volume", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getCategory, &T::setCategory>(this, "Category", KX_PROP_TYPE_U32));
    list.add(KxProperty::event<&T::seek>(this, "Seek"));
    list.add(KxProperty::field(this, "mSeekTime", KX_PROP_TYPE_F32, &mSeekTime, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mStartTime", KX_PROP_TYPE_F32, &mStartTime));
    list.add(KxProperty::accessor<&T::getPlayerStatus, &T::setPlayerStatus>(this, "PlayerStatus", KX_PROP_TYPE_U32,
                                                                             info));
    list.add(KxProperty::field(this, "mDelayVideo", KX_PROP_TYPE_BOOL, &mDelayVideo, info));
    list.add(KxProperty::accessor<&T::isDelaySound, &T::setDelaySound>(this, "DelaySound", KX_PROP_TYPE_BOOL, info));
}

// ---- Actions ----

cResource* uMovie::getMovie() const { return mpMovie; }

void uMovie::setMovie(cResource* movie) {
    if (mStatus != STATUS_NONE && mStatus != STATUS_READY && mStatus != STATUS_STOPPED) return;
    rMovie* next = kxCast<rMovie>(movie);
    cResource* held = mpPendingMovie;
    nScreenTarget::holdResource(held, next);
    mpPendingMovie = next;
    mStatus = STATUS_SET;
}

void uMovie::setRenderTarget(cResource* target) { nScreenTarget::holdResource(mpRenderTarget, target); }

void uMovie::play() {
    if (!hasMovie()) return;
    const u32 t = now();
    if (mStatus == STATUS_PAUSED) {
        // The pending frame keeps the wait it had left, and so does the player's clock.
        if (mFetchTime != NONE) mFetchTime += t - mPauseTime;
        if (mpPlayer != nullptr) mpPlayer->resume();
    } else if (mStatus == STATUS_READY || mStatus == STATUS_STOPPED || mStatus == STATUS_SEEK_READY) {
        mPendingDelay = -1;
        mDrawFrame = 0;
        mFetchTime = t;
        mFrameShown = mFramePending = mDelayVideo = mDelaySound = false;
    } else {
        return;
    }
    mStatus = STATUS_PLAYING;
}

void uMovie::pause() {
    if (!hasMovie() || mStatus != STATUS_PLAYING) return;
    mPauseTime = now();
    // Before its first frame the player stands prefetched with its clock not
    // started, which is paused already.
    if (getPlayerStatus() == Player::STATE_PREFETCHED) {
        mStatus = STATUS_PAUSED;
        return;
    }
    mStatus = STATUS_PAUSING;
    if (mpPlayer != nullptr) mpPlayer->pause();
}

void uMovie::stop() {
    if (!hasMovie() || (mStatus != STATUS_PLAYING && mStatus != STATUS_PAUSED)) return;
    mStatus = STATUS_STOPPING;
    if (mpPlayer != nullptr) mpPlayer->stop();
}

void uMovie::shutDown() {
    if (!hasMovie() || mStatus == STATUS_NONE || mStatus == STATUS_SHUTTING_DOWN) return;
    mStatus = STATUS_SHUTTING_DOWN;
    if (mpPlayer != nullptr) mpPlayer->requestClose();
}

void uMovie::seek() {
    if (!hasMovie()) return;
    if (mStatus != STATUS_READY && mStatus != STATUS_PLAYING && mStatus != STATUS_PAUSED &&
        mStatus != STATUS_STOPPED && mStatus != STATUS_SEEK_READY)
        return;
    mStatus = STATUS_SEEKING;
    if (mpPlayer != nullptr) mpPlayer->seek(mSeekTime);
    mCurrentTime = mSeekTime;
}

void uMovie::setVolume(u32 volume) {
    mVolume = volume;
    // The player hands the linear volume (value / 127) to the voice. While it
    // opens, its thread sets the voice up; moveOpening applies mVolume then.
    if (mpPlayer != nullptr && mStatus >= STATUS_READY) mpPlayer->setVolume(volume);
}

void uMovie::setCategory(u32 category) {
    mCategory = category;
    if (mpPlayer != nullptr) mpPlayer->setCategory(category);
}

u32 uMovie::getPlayerStatus() const { return mpPlayer != nullptr ? mpPlayer->getState() : 0; }

// ---- Move ----

void uMovie::move() {
    if (gMovieClock != nullptr && mpPlayer != nullptr) mpPlayer->waitSettled(kMovieSettleWaitMs);
    // Without a player (none could be made) the movie counts as closed.
    const u32 player = mpPlayer != nullptr ? mpPlayer->getState() : u32(Player::STATE_CLOSED);
    switch (mStatus) {
    case STATUS_SET:
        releasePlayer();
        mpMovie = mpPendingMovie;
        mpPendingMovie = nullptr;
        if (mpMovie != nullptr) {
            // Without a player the movie ends as one that did not open.
            if (!startPlayer()) return releasePlayer();
            mStatus = STATUS_OPENING;
        }
        return;
    case STATUS_OPENING:
        return moveOpening(player);
    case STATUS_PLAYING:
        if (!mDelaySound && mpPlayer != nullptr && gMoviePcmOutput != nullptr && mpPlayer->isAudioPlaying() &&
            !gMoviePcmOutput->isPcmVoicePlaying(mpPlayer))
            mDelaySound = true;
        if (player == Player::STATE_CLOSED) return releasePlayer();
        return updateVideo();
    case STATUS_PAUSING:
        if (player == Player::STATE_CLOSED) return releasePlayer();
        if (player == Player::STATE_PAUSED || player == Player::STATE_PREFETCHED) mStatus = STATUS_PAUSED;
        return;
    case STATUS_STOPPING:
    case STATUS_SEEKING:
        if (player == Player::STATE_CLOSED) return releasePlayer();
        if (player == Player::STATE_PREFETCHED) {
            mStatus = mStatus == STATUS_STOPPING ? STATUS_STOPPED : STATUS_SEEK_READY;
            mpPlayer->dropStaleFrames();
        }
        return;
    case STATUS_READY:
    case STATUS_PAUSED:
    case STATUS_STOPPED:
    case STATUS_SHUTTING_DOWN:
    case STATUS_SEEK_READY:
        if (player == Player::STATE_CLOSED) releasePlayer();
        return;
    default:
        return;
    }
}

void uMovie::moveOpening(u32 player) {
    if (player == Player::STATE_CLOSED) return releasePlayer();
    if (player != Player::STATE_PREFETCHED) return;
    const Player::Info& info = mpPlayer->getInfo();
    mVideoWidth = info.mWidth;
    mVideoHeight = info.mHeight;
    mVideoFrameRate = info.mFrameRate;
    mAudioChannels = info.mChannels;
    mAudioSampleRate = info.mSampleRate;
    mAudioBitsPerSample = info.mBitsPerSample;
    mClipDuration = info.mClipDuration;
    // Without planes nothing can be shown: the movie closes as one that did not open.
    if (!createTextures()) return releasePlayer();
    mStatus = STATUS_READY;
    mpPlayer->setVolume(mVolume);
}

bool uMovie::startPlayer() {
    cMoviePcmOutput* output = gMoviePcmOutput;
    Player::Setup setup;
    setup.mpMovie = mpMovie;
    setup.mpPcm = output;
    setup.mLoop = mLoop;
    setup.mAudioEnable = mAudioEnable && output != nullptr && output->isOutputWorking();
    setup.mVolume = 127;
    setup.mStartTime = mStartTime;
    setup.mpClock = now;
    void* block = movieAlloc(sizeof(Player));
    if (block == nullptr) return false;
    mpPlayer = ::new (block) Player(setup);
    mpPlayer->setCategory(mCategory);
    mpPlayer->startThread();
    return true;
}

void uMovie::releasePlayer() {
    if (mpPlayer != nullptr) {
        mpPlayer->requestClose();
        for (u32 i = 0; i < kMovieCloseWaitPolls && mpPlayer->getState() != Player::STATE_CLOSED; ++i)
            KxThread::sleep(kMoviePollMs);
        mpPlayer->shutDown();
        mpPlayer->~Player();
        movieFree(mpPlayer);
        mpPlayer = nullptr;
    }
    cResource* movie = mpMovie;
    mpMovie = nullptr;
    if (movie != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(movie);
    resetMedia();
    releaseTextures();
}

void uMovie::resetMedia() {
    mStatus = STATUS_NONE;
    mVideoWidth = mVideoHeight = mAudioChannels = mAudioSampleRate = mAudioBitsPerSample = 0;
    mVideoFrameRate = mClipDuration = 0.0f;
    mDrawFrame = NONE;
    mCurrentTime = 0.0f;
}

// ---- Planes ----

bool uMovie::createTextures() {
    releaseTextures();
    const u32 w = mVideoWidth, h = mVideoHeight;
    if (w == 0 || h == 0) return false;
    for (auto& triple : mTextures) {
        for (u32 plane = 0; plane < 3; ++plane) {
            const u32 pw = plane == 0 ? w : w / 2, ph = plane == 0 ? h : h / 2;
            triple[plane] = nDraw::allocate<nDraw::Texture>(pw, ph, 1u, 1u, kMoviePlaneFormat,
                                                            u32(nDraw::kUsageDynamic), kMoviePlaneFlags,
                                                            static_cast<nDraw::Texture*>(nullptr),
                                                            static_cast<const void*>(nullptr));
            if (triple[plane] == nullptr) return false;
        }
    }
    const u64 sizes[3] = {u64(w) * h, u64(w) * h / 4, u64(w) * h / 4};
    for (u32 plane = 0; plane < 3; ++plane) {
        mpStaging[plane] = static_cast<u8*>(movieAlloc(sizes[plane]));
        if (mpStaging[plane] == nullptr) return false;
    }
    return true;
}

void uMovie::releaseTextures() {
    for (auto& triple : mTextures) {
        for (nDraw::Texture*& texture : triple) {
            if (texture != nullptr) texture->release();
            texture = nullptr;
        }
    }
    for (u8*& plane : mpStaging) {
        movieFree(plane);
        plane = nullptr;
    }
    mCurrentTriple = 0;
}

// ---- Frames ----

void uMovie::updateVideo() {
    const u32 t = now();
    // Without a delivered frame nothing waits; else the pending frame may not be due yet.
    if (mFetchTime != NONE && !(mPendingDelay < s32(t - mFetchTime))) return;
    if (mFetchTime != NONE) uploadFrame(t);
    fetchFrames(t);
    mDelayVideo = mPendingDelay < 0;
}

void uMovie::uploadFrame(u32 t) {
    mCurrentTriple = (mCurrentTriple + 1) % TRIPLE_NUM;
    nDraw::Texture* const* triple = mTextures[mCurrentTriple];
    if (triple[0] == nullptr || triple[1] == nullptr || triple[2] == nullptr) return;
    const u32 w = mVideoWidth, h = mVideoHeight;
    const u32 widths[3] = {w, w / 2, w / 2}, rows[3] = {h, h / 2, h / 2};
    for (u32 plane = 0; plane < 3; ++plane) {
        const nDraw::Texture::LockedRect locked = triple[plane]->lock(0, nDraw::kLockWriteDiscard, nullptr);
        movieCopyPlane(locked, mFramePending ? mpStaging[plane] : nullptr, widths[plane], rows[plane]);
        if (locked.mpData != nullptr) triple[plane]->unlock(0);
    }
    if (!mFramePending) return;
    ++mDrawFrame;
    mFrameShown = true;
    mCurrentTime = f32(std::min(mpPlayer->getDecodedEnd(), t - mpPlayer->getClockOrigin())) * 0.001f;
}

void uMovie::fetchFrames(u32 t) {
    mPendingDelay = -1;
    bool delivered = false;
    for (u32 i = 0; i < FETCH_MAX; ++i) {
        Player::Frame frame{0, mpStaging[0], mpStaging[1], mpStaging[2]};
        if (mpStaging[0] == nullptr || !mpPlayer->fetchFrame(frame)) {
            noteEnd(t);
            if (!delivered) {
                mFetchTime = NONE;
                mPendingDelay = -1;
            }
            return;
        }
        delivered = true;
        mPendingDelay = mPresentationMode != 0 ? 0 : frame.mDelay;
        mFetchTime = t;
        mFramePending = true;
        if (mPendingDelay >= 0) return;
    }
}

void uMovie::noteEnd(u32 t) {
    u32 end = 0, elapsed = 0;
    if (!mpPlayer->hasPlayedToEnd(t, &end, &elapsed)) return;
    mpPlayer->stop();
    mStatus = STATUS_STOPPING;
    mFetchTime = NONE;
    mPendingDelay = -1;
    mCurrentTime = f32(std::min(end, elapsed)) * 0.001f;
}

// ---- Draw ----

void uMovie::draw(cDraw& draw) {
    nDraw::Texture* target = nScreenTarget::resourceTexture(mpRenderTarget);
    if (target == nullptr) return;
    draw.setSceneTarget(0, true);
    draw.setBasePriority(1);
    draw.beginBranch(1, "Movie");
    const cDraw::Rect viewport{0, 0, s32(target->getWidth()), s32(target->getHeight())};
    draw.setCamera(kMovieIdentity, kMovieIdentity, viewport, 100.0f);
    draw.setSceneTarget(1, true);
    draw.setBasePriority(1);
    draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
    if (hasMovie() && mStatus == STATUS_PLAYING) {
        if (mFrameShown) {
            clearTarget(draw);
            drawFrame(draw);
        }
    } else if (mStatus != STATUS_PAUSING && mStatus != STATUS_PAUSED && mClear) {
        clearTarget(draw);
    }
    draw.endBranch();
}

void uMovie::clearTarget(cDraw& draw) const {
    const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.clear(kMovieClearAll, black, 1.0f, 0);
}

void uMovie::drawFrame(cDraw& draw) const {
    nDraw::Texture* const* triple = mTextures[mCurrentTriple];
    if (triple[0] == nullptr || triple[1] == nullptr || triple[2] == nullptr) return;
    draw.setTechnique(draw.identityOf(YUV_TECHNIQUE), 0);
    draw.setTexture(Y_TEXTURE, triple[0]);
    draw.setTexture(U_TEXTURE, triple[1]);
    draw.setTexture(V_TEXTURE, triple[2]);
    nScreenTarget::drawBlitStrip(draw, kMovieBlitLayout);
}
