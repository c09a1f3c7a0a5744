#include "game/gui/story/uMoviecutGUI.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/area/sResume.h"
#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/object/KxDefineClass.h"
#include "fx/movie/rMovie.h"
#include "fx/movie/uMovie.h"
#include "game/app/cAppMainLink.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sOption.h"
#include "game/gui/framework/MoviePlayback.h"
#include "game/gui/framework/uMovieSubtitleGUI.h"
#include "game/gui/front/uCreditGUIs.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppFade.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/SceneSkipQuestion.h"
#include "game/unit/sAppUnit.h"
#include "gui/system/sGUI.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/texture/rRenderTargetTexture.h"
#include "sound/system/sSound.h"

KX_DEFINE_CLASS(uMoviecutGUI, uAppGUI, 0);

namespace {

constexpr s32 SET_VX = 1;
constexpr s32 SET_QK = 2;
constexpr u32 CREDITS_VX = 50;
constexpr u32 CREDITS_QK = 53;
constexpr u32 MOVIE_CUT_STATUS_BIT = 15;
constexpr u32 SYSTEM_FLAG_MOVIE = 2;
constexpr u32 MOVIE_DRAW_PASS = 23;
constexpr u32 MOVIE_DRAW_PRIORITY = 10000;
// One screen layer's span of base priorities, as GUIs sort their layers.
constexpr u32 SCREEN_LAYER_SPAN = 1u << 20;
constexpr u32 QK_MOVIE_DRAW_VIEW = 4;
constexpr u32 SUBTITLE_DRAW_VIEW = 0x100;
constexpr s32 QK_MOVIE_DEMO = 28;
constexpr u32 QK_DEMO_SLOT = 1;
constexpr f32 SUBTITLE_RATE = 0.8f;
// Milliseconds of a stop's track fade per frame of its picture fade.
constexpr f32 TRACK_FADE_MS_PER_FRAME = 33.3f;
constexpr u32 FIRST_SCENE_VIEWPORT = 1;
constexpr u32 LAST_SCENE_VIEWPORT = 3;
constexpr u32 PATH_LIMIT = 259;

struct EndingPosition {
    u32 scenario;
    u32 chapter;
    u32 scene;
};
constexpr EndingPosition ENDING_VX{4, 310, 1};
constexpr EndingPosition ENDING_QK{4, 600, 10};

s32 trackOf(s32 value) { return value == uMoviecutGUI::NO_TRACK ? -1 : value; }

using nMoviePlayback::dropResource;
using nMoviePlayback::loadResource;
using nMoviePlayback::restoreAntiAlias;
using nMoviePlayback::setAntiAlias;

// The path with the language code of the game's language.
void localise(char (&out)[uAppGUI::PATH_SIZE], const char* path) {
    if (const sGUI* gui = sGUI::getInstance())
        gui->replaceLanguageCode(out, path, 0);
    else
        std::snprintf(out, sizeof out, "%s", path);
}

void setSceneViewports(bool visible) {
    sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr) return;
    for (u32 index = FIRST_SCENE_VIEWPORT; index <= LAST_SCENE_VIEWPORT; ++index)
        cameras->setViewportVisible(index, visible);
}

uMasterFader* masterFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

void fadeMasterToBlack(f32 frames) {
    if (sAppFade* fade = sAppFade::getInstance()) fade->fadeOutMaster(frames);
}

void freezeMaster(bool freeze) {
    if (uMasterFader* master = masterFader()) master->setPause(freeze);
}

// The screen fader: covered in black, or clear, at once.
void coverScreen(bool cover) {
    const sAppFade* fade = sAppFade::getInstance();
    uScrnFader* screen = fade != nullptr ? fade->getModelFader() : nullptr;
    if (screen == nullptr) return;
    const f32 level = cover ? 1.0f : 0.0f;
    screen->start(level, level, 0.0f, KxColor{0, 0, 0, 255});
}

void setMovieCutFlag(s32 set, bool on) {
    if (set == SET_VX || set == SET_QK) nSubPanel::setStatusBit(MOVIE_CUT_STATUS_BIT, on);
}

void clearSystemMovieFlag(s32 set) {
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr) return;
    if (set == SET_VX) flags->mSysFlagVX.assign(SYSTEM_FLAG_MOVIE, false);
    if (set == SET_QK) flags->mSysFlagQK.assign(SYSTEM_FLAG_MOVIE, false);
}

void markMovieSeen(s32 set, s32 movie) {
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr || movie < 0 || movie >= uMoviecutGUI::MOVIE_NUM) return;
    if (set == SET_VX) flags->mMovieFlagVX.assign(movie, true);
    if (set == SET_QK) flags->mMovieFlagQK.assign(movie, true);
}

sAppSound* sound() { return sAppSound::getInstance(); }

bool noAudioEngine() {
    const sSound* system = sSound::getInstance();
    return system == nullptr || system->isTerminated();
}

const sAppPad::cPad* pad() { return sAppPad::getReader(); }

}  // namespace

// What a start takes from the set's movie row.
struct uMoviecutGUI::PlayRow {
    const char* path;
    f32 fadeIn;
    f32 fadeInSub;
};

uMoviecutGUI::uMoviecutGUI() {
    nMoviePlayback::attachClock(this);
    if (uMovie* movie = nMoviePlayback::newMovieUnit(MOVIE_DRAW_PASS, MOVIE_DRAW_PRIORITY)) mMovie.set(movie);
    if (uScheduler* subtitles = kxNew<uScheduler>()) {
        subtitles->setDrawView(SUBTITLE_DRAW_VIEW);
        mSubtitles.set(subtitles);
    }
    mRno = 0;
    sResume::addCallback(this, &uMoviecutGUI::onSuspend, sResume::KIND_SUSPEND);
}

uMoviecutGUI::~uMoviecutGUI() {
    sResume::removeCallback(this, sResume::KIND_SUSPEND);
    finish();
    nMoviePlayback::detachClock(this);
    // Units never filed belong to the GUI alone.
    for (cUnitRef* ref : {&mMovie, &mSubtitles}) {
        cUnit* unit = ref->get();
        ref->set(nullptr);
        if (unit != nullptr && unit->getMoveLine() == cUnit::MOVE_LINE_NONE) kxDelete(unit);
    }
    mTextureDraw.set(nullptr);
    dropResource(mpRenderTarget);
    mpRenderTarget = nullptr;
}

void uMoviecutGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    using T = uMoviecutGUI;
    list.add(KxProperty::accessor<&T::isPlaying>(this, "Playing?", KX_PROP_TYPE_BOOL, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mSubTitleTime", KX_PROP_TYPE_F32, &mSubTitleTime));
}

void uMoviecutGUI::init() {
    uAppGUI::init();
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return;
    const u64 keep = sAppUnit::GROUP_KEEP;
    const u64 none = 0;
    if (uMovie* movie = getMovie()) {
        movie->setAudioEnable(false);
        if (movie->getMoveLine() == cUnit::MOVE_LINE_NONE) units->addUnit(sAppUnit::LINE_MOVIE, movie, &keep);
    }
    if (uScheduler* subtitles = getSubtitles(); subtitles != nullptr && subtitles->getMoveLine() == cUnit::MOVE_LINE_NONE)
        units->addUnit(sAppUnit::LINE_SCHEDULER, subtitles, &none);
}

// ---- Lookups ----

uMovie* uMoviecutGUI::getMovie() const {
    cUnit* unit = mMovie.get();
    return kxCast<uMovie>(unit);
}

uScheduler* uMoviecutGUI::getSubtitles() const {
    cUnit* unit = mSubtitles.get();
    return kxCast<uScheduler>(unit);
}

uMovieTextureDraw* uMoviecutGUI::getTextureDraw() const {
    cUnit* unit = mTextureDraw.get();
    return kxCast<uMovieTextureDraw>(unit);
}

s32 uMoviecutGUI::getMovieId(s32 set) const {
    return set == SET_VX ? mMovieIdVX : set == SET_QK ? mMovieIdQK : NO_MOVIE;
}

s32& uMoviecutGUI::currentMovie() { return mPlaySet == SET_QK ? mMovieIdQK : mMovieIdVX; }

s32 uMoviecutGUI::playSet() const { return mPlaySet; }

uAppGUI* uMoviecutGUI::credits() const {
    const sAppGUI* gui = sAppGUI::getInstance();
    if (!mCreditsTakePart || gui == nullptr) return nullptr;
    cUnit* unit = gui->peekGUI(mPlaySet == SET_QK ? CREDITS_QK : CREDITS_VX);
    return kxCast<uAppGUI>(unit);
}

void uMoviecutGUI::pauseCredits(bool pause) {
    uAppGUI* gui = credits();
    if (gui != nullptr && gui->isKindOf(&uCreditSecondGUI::DTI)) {
        static_cast<uCreditSecondGUI*>(gui)->pause(pause);
    } else if (gui != nullptr && gui->isKindOf(&uQKCreditSecondGUI::DTI)) {
        static_cast<uQKCreditSecondGUI*>(gui)->setPaused(pause);
    }
}

bool uMoviecutGUI::isPlaying() const {
    return routine() == ROUTINE_PLAY && (step() == STEP_PLAYING || (step() == STEP_START && hasStartDelay()));
}

void uMoviecutGUI::setRoutine(u32 routine, u32 step) { mRno = (routine & 0xFFu) | (step & 0xFFu) << 8; }

// ---- Starts ----


namespace {

// What a start takes from the set's movie row; found is false when the
// tables or the row are missing.
struct MovieRowValues {
    bool found;
    const char* path;
    f32 fadeIn;
    f32 fadeInSub;
};

template <class Tables>
MovieRowValues movieRowValues(s32 movie) {
    const Tables* tables = nScriptPlayerServices::liveTablesOf<Tables>();
    const auto* row = tables != nullptr && movie >= 0 ? kxTableRow(tables->mID_MOVIE, u32(movie)) : nullptr;
    if (row == nullptr) return {false, nullptr, 0.0f, 0.0f};
    return {true, row->path.text(), row->fadeInFrame, row->fadeInFrameSub};
}

}  // namespace

void uMoviecutGUI::playMovieVX(s32 movie, s32 music, s32 effects, s32 voice) {
    const MovieRowValues row = movieRowValues<nVX::sAppTable>(movie);
    if (row.found) playMovie(SET_VX, movie, {row.path, row.fadeIn, row.fadeInSub}, {music, effects, voice});
}

void uMoviecutGUI::playMovieQK(s32 movie, s32 music, s32 effects, s32 voice) {
    const MovieRowValues row = movieRowValues<nQK::sAppTable>(movie);
    if (row.found) playMovie(SET_QK, movie, {row.path, row.fadeIn, row.fadeInSub}, {music, effects, voice});
}

void uMoviecutGUI::playMovie(s32 set, s32 movie, const PlayRow& row, const s32 (&tracks)[TRACK_NUM]) {
    char path[PATH_SIZE] = {};
    const char* name = row.path != nullptr ? row.path : "";
    if (std::strlen(name) + std::strlen("movie\\") >= PATH_LIMIT) return;
    char written[PATH_SIZE] = {};
    std::snprintf(written, sizeof written, "movie\\%s", name);
    localise(path, written);
    uScheduler* subtitles = getSubtitles();
    if (movie != LASTING_TRACKS_MOVIE && subtitles != nullptr) {
        char schedule[PATH_SIZE] = {};
        char scheduleWritten[PATH_SIZE + 4] = {};
        std::snprintf(scheduleWritten, sizeof scheduleWritten, "%s_jpn", written);
        localise(schedule, scheduleWritten);
        rScheduler* timeline = loadResource<rScheduler>(schedule);
        subtitles->setScheduler(timeline);
        dropResource(timeline);
        subtitles->setPause(true);
        subtitles->setFrameF(0.0f);
        subtitles->mLoop = false;
        mSubTitleTime = 0.0f;
    }
    for (u32 channel = 0; channel < TRACK_NUM; ++channel) mTrackIds[channel] = trackOf(tracks[channel]);
    mTracksRunning = false;
    rMovieOnDisk* clip = loadResource<rMovieOnDisk>(path);
    if (clip == nullptr) return;
    setAntiAlias(nMoviePlayback::ANTI_ALIAS_OFF);
    if (mpRenderTarget == nullptr) mpRenderTarget = loadResource<rRenderTargetTexture>(RENDER_TARGET);
    if (getTextureDraw() == nullptr) showTexture(mpRenderTarget);
    if (uMovie* unit = getMovie()) {
        unit->setRenderTarget(mpRenderTarget);
        unit->setMovie(clip);
    }
    dropResource(clip);
    mPlaySet = set;
    currentMovie() = movie;
    mFadeInFrames = row.fadeIn;
    mFadeInFramesSub = row.fadeInSub;
    mCreditsTakePart = false;
    setRoutine(ROUTINE_PLAY, STEP_REQUEST_TRACKS);
}

uMovieTextureDraw* uMoviecutGUI::showTexture(rTexture* texture) {
    if (uMovieTextureDraw* old = getTextureDraw()) old->requestDelete();
    mTextureDraw.set(nullptr);
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return nullptr;
    KxAllocator* allocator = kxAllocatorOf(&uMovieTextureDraw::DTI);
    void* block = allocator != nullptr
                      ? allocator->allocTagged(sizeof(uMovieTextureDraw), 16, uMovieTextureDraw::DTI.getId())
                      : nullptr;
    if (block == nullptr) return nullptr;
    auto* quad = ::new (block) uMovieTextureDraw(texture);
    const u64 none = 0;
    if (!units->addUnit(sAppUnit::LINE_GUI, quad, &none)) {
        kxDelete(quad);
        return nullptr;
    }
    mTextureDraw.set(quad);
    return quad;
}

// ---- Tracks ----

bool uMoviecutGUI::hasTracks() const {
    for (s32 id : mTrackIds)
        if (id != -1) return true;
    return false;
}

void uMoviecutGUI::pauseTracks() {
    if (sAppSound* front = sound()) front->pauseAnimeBgm();
}

void uMoviecutGUI::resumeTracks() {
    if (sAppSound* front = sound()) front->resumeAnimeBgm();
}

void uMoviecutGUI::stopTracks(s32 ms) {
    if (sAppSound* front = sound()) front->fadeOutAnimeBgm(ms);
}

// ---- Routine 1 ----

void uMoviecutGUI::move() {
    uAppGUI::move();
    nMoviePlayback::advanceClock(this);
    switch (routine()) {
    case ROUTINE_PLAY: return stepPlay();
    case ROUTINE_END_FADE: return stepEndFade();
    default: return;
    }
}

void uMoviecutGUI::stepPlay() {
    switch (step()) {
    case STEP_REQUEST_TRACKS: requestTracks(); break;
    case STEP_WAIT_TRACKS: waitTracks(); break;
    case STEP_WAIT_OPEN: waitOpen(); break;
    case STEP_COVERED: setStep(STEP_START); break;
    case STEP_START: startPlayback(); break;
    case STEP_PLAYING: stepPlaying(); break;
    default: break;
    }
    followSubtitles();
}

void uMoviecutGUI::followSubtitles() {
    const uMovie* movie = getMovie();
    uScheduler* subtitles = getSubtitles();
    if (movie == nullptr || subtitles == nullptr || subtitles->getScheduler() == nullptr) return;
    if (movie->mDrawFrame != 0 && movie->mDrawFrame != uMovie::NONE) subtitles->setFrameF(mSubTitleTime);
}

void uMoviecutGUI::requestTracks() {
    uMovie* movie = getMovie();
    if (mTracksRunning || !hasTracks()) {
        if (movie != nullptr) movie->setDraw(true);
        setStep(STEP_WAIT_OPEN);
        return;
    }
    if (sAppSound* front = sound()) {
        for (u32 channel = 0; channel < TRACK_NUM; ++channel) {
            front->clearAnimeBgm(channel);
            if (mTrackIds[channel] != -1) front->playAnimeBgm(mTrackIds[channel], nullptr, 0, channel);
        }
    }
    pauseTracks();
    setStep(STEP_WAIT_TRACKS);
}

void uMoviecutGUI::waitTracks() {
    sAppSound* front = sound();
    bool ready = true;
    for (u32 channel = 0; channel < TRACK_NUM && front != nullptr; ++channel)
        ready = ready && front->getAnimeState(channel) == 2;
    if (ready || front == nullptr || noAudioEngine()) setStep(STEP_WAIT_OPEN);
}

void uMoviecutGUI::waitOpen() {
    const uMovie* movie = getMovie();
    const u32 status = movie != nullptr ? movie->mStatus : uMovie::STATUS_NONE;
    if (status != uMovie::STATUS_OPENING && status != uMovie::STATUS_READY && status != uMovie::STATUS_STOPPED) return;
    setAntiAlias(nMoviePlayback::ANTI_ALIAS_OFF);
    setSceneViewports(false);
    coverScreen(true);
    setMovieCutFlag(nSubPanel::episodeSet(), true);
    mScreenTaken = true;
    if (sMain* main = sMain::getInstance()) {
        mSavedMaxFps = main->mMaxFps;
        main->mMaxFps = MOVIE_MAX_FPS;
    }
    setStep(STEP_COVERED);
}

void uMoviecutGUI::startPlayback() {
    if (!hasStartDelay()) {
        mRno |= 1u << 16;
        return;
    }
    const uScheduler* subtitles = getSubtitles();
    const bool subtitled = subtitles != nullptr && subtitles->getScheduler() != nullptr;
    if (uMasterFader* master = masterFader())
        master->start(1.0f, 0.0f, subtitled ? mFadeInFramesSub : mFadeInFrames, master->mColor);
    if (mPlaySet == SET_QK) {
        const sScenario* scenario = sScenario::getCurrent();
        cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
        if (scene != nullptr && scene->isKindOf(&nQK::uScene::DTI))
            static_cast<nQK::uScene*>(scene)->playTimeline(QK_MOVIE_DEMO, false, false, QK_DEMO_SLOT);
    }
    uMovie* movie = getMovie();
    if (movie == nullptr || movie->mStatus != uMovie::STATUS_READY) return;
    if (mPlaySet == SET_QK) {
        movie->setDrawView(QK_MOVIE_DRAW_VIEW);
        movie->setPropertyU32("mDrawPass", MOVIE_DRAW_PASS, 0);
        movie->setPropertyU32("mDrawPriority", 0, 0);
    }
    movie->play();
    if (hasTracks()) {
        resumeTracks();
        mTracksRunning = true;
    }
    setStep(STEP_PLAYING);
}

// ---- Step 5 ----

void uMoviecutGUI::askSkip() {
    if (nSkipQuestion::openQuestion() == false) return;
    if (uMovie* movie = getMovie()) movie->pause();
    pauseTracks();
    pauseCredits(true);
    if (mPlaySet == SET_VX) freezeMaster(true);
}

void uMoviecutGUI::stepPlaying() {
    const EndingPosition& ending = mPlaySet == SET_QK ? ENDING_QK : ENDING_VX;
    if (nSubPanel::atPosition(ending.scenario, ending.chapter, ending.scene)) mCreditsTakePart = true;
    uMovie* movie = getMovie();
    const u32 status = movie != nullptr ? movie->mStatus : uMovie::STATUS_STOPPED;
    if (status == uMovie::STATUS_PLAYING) {
        const sAppPad::cPad* reader = pad();
        if (reader != nullptr && reader->isTrigger(SKIP_BUTTON)) askSkip();
        if (reader != nullptr && reader->isAnyTrigger(true, false))
            if (uSubPanelCtrlGUI* panel = nSkipQuestion::subPanel()) panel->pushButtonGuide();
        const sMain* main = sMain::getInstance();
        mSubTitleTime += (main != nullptr ? main->mDeltaTime : 1.0f) * SUBTITLE_RATE;
        if (uScheduler* subtitles = getSubtitles(); subtitles != nullptr && subtitles->getScheduler() != nullptr)
            subtitles->setFrameF(mSubTitleTime);
        return;
    }
    if (status == uMovie::STATUS_PAUSING || status == uMovie::STATUS_PAUSED) {
        pauseTracks();
        const s32 answer = nSkipQuestion::skipAnswer();
        if (answer == 0 || answer == 1) answerSkip(answer);
        return;
    }
    if (status == uMovie::STATUS_STOPPING || status == uMovie::STATUS_STOPPED) endPlaying();
}

void uMoviecutGUI::answerSkip(s32 answer) {
    uMovie* movie = getMovie();
    if (mPlaySet == SET_VX) freezeMaster(false);
    if (answer == 0) {
        if (movie != nullptr) movie->stop();
        resumeTracks();
        if (uScheduler* subtitles = getSubtitles(); subtitles != nullptr && subtitles->getScheduler() != nullptr) {
            mSubTitleTime = f32(subtitles->getFrameNum());
            subtitles->setFrameF(mSubTitleTime);
        }
        if (uAppGUI* roll = credits()) {
            roll->setShown(false);
            if (roll->isKindOf(&uCreditSecondGUI::DTI)) static_cast<uCreditSecondGUI*>(roll)->finish();
            if (roll->isKindOf(&uQKCreditSecondGUI::DTI)) static_cast<uQKCreditSecondGUI*>(roll)->finish();
            stopTracks(0);
        }
        nSkipQuestion::closeQuestion();
        if (uSubPanelCtrlGUI* panel = nSkipQuestion::subPanel()) panel->removeButtonGuide();
        return;
    }
    if (movie != nullptr) movie->play();
    resumeTracks();
    pauseCredits(false);
    nSkipQuestion::closeQuestion();
}

void uMoviecutGUI::endPlaying() {
    markMovieSeen(mPlaySet, currentMovie());
    if (currentMovie() != LASTING_TRACKS_MOVIE) stopTracks(0);
    fadeMasterToBlack(END_FADE_FRAMES);
    mFadeTime = 0.0f;
    mFadeLength = END_FADE_FRAMES;
    setRoutine(ROUTINE_END_FADE, 0);
}

void uMoviecutGUI::onSuspend(void* gui) {
    auto* self = static_cast<uMoviecutGUI*>(gui);
    const uMovie* movie = self != nullptr ? self->getMovie() : nullptr;
    if (movie != nullptr && movie->mStatus == uMovie::STATUS_PLAYING) self->askSkip();
}

// ---- Routine 2 and the end ----

void uMoviecutGUI::stepEndFade() {
    if (step() == 0) {
        if (mFadeTime < mFadeLength) mFadeTime = std::fmin(mFadeTime + mDeltaTime, mFadeLength);
        const uMasterFader* master = masterFader();
        if (master == nullptr || !master->isMoving()) setStep(1);
        return;
    }
    runEnd();
}

void uMoviecutGUI::runEnd() {
    if (uMovie* movie = getMovie()) {
        movie->stop();
        movie->shutDown();
    }
    giveScreenBack();
    if (currentMovie() != LASTING_TRACKS_MOVIE) {
        stopTracks(0);
        for (s32& id : mTrackIds) id = -1;
        mTracksRunning = false;
    }
    finish();
}

void uMoviecutGUI::giveScreenBack() {
    setSceneViewports(true);
    coverScreen(false);
    setMovieCutFlag(nSubPanel::episodeSet(), false);
    mScreenTaken = false;
}

void uMoviecutGUI::stopMovie(f32 frames) {
    const s32 set = nSubPanel::episodeSet();
    const bool episode = set == SET_VX || set == SET_QK;
    if (episode && getMovieId(set) > LASTING_TRACKS_MOVIE) return;
    if (frames > 0.0f) {
        fadeMasterToBlack(frames);
        mFadeLength = frames;
        mFadeTime = 0.0f;
        if (episode && currentMovie() != LASTING_TRACKS_MOVIE) stopTracks(s32(frames * TRACK_FADE_MS_PER_FRAME));
        setRoutine(ROUTINE_END_FADE, 0);
        return;
    }
    if (uMovie* movie = getMovie()) {
        movie->stop();
        movie->shutDown();
    }
    stopTracks(0);
    // A stop at once skips the end: a screen the movie took would stay black
    // with the scene switched off.
    if (mScreenTaken) giveScreenBack();
    finish();
}

void uMoviecutGUI::finish() {
    if (mSavedMaxFps > 0.0f) {
        if (sMain* main = sMain::getInstance()) main->mMaxFps = mSavedMaxFps;
        mSavedMaxFps = -1.0f;
    }
    clearSystemMovieFlag(nSubPanel::episodeSet());
    restoreAntiAlias();
    if (uScheduler* subtitles = getSubtitles()) subtitles->setScheduler(nullptr);
    currentMovie() = NO_MOVIE;
    mCreditsTakePart = false;
    setRoutine(ROUTINE_IDLE, 0);
}

// ---- Draw and deletion ----

void uMoviecutGUI::draw(cDraw& draw) {
    // The movie and its screen quad have no draw mode of their own: the unit
    // system never draws them, the GUI does, the movie into its target first.
    // The movie leaves the lowest priority behind; the quad sorts at the
    // movie's pass (a screen layer) and priority, over the page and stage,
    // under the subtitles and faders.
    if (uMovie* movie = getMovie(); movie != nullptr && movie->getDraw()) {
        movie->draw(draw);
        if (uMovieTextureDraw* quad = getTextureDraw()) {
            draw.setBasePriority(movie->mDrawPass * SCREEN_LAYER_SPAN + movie->mDrawPriority);
            quad->draw(draw);
        }
    }
    uAppGUI::draw(draw);
}

void uMoviecutGUI::requestDelete() {
    for (cUnitRef* ref : {&mSubtitles, &mMovie}) {
        cUnit* unit = ref->get();
        ref->set(nullptr);
        if (unit == nullptr) continue;
        if (unit->getMoveLine() == cUnit::MOVE_LINE_NONE)
            kxDelete(unit);
        else
            unit->requestDelete();
    }
    if (!getFix()) uAppGUI::requestDelete();
    clearSystemMovieFlag(nSubPanel::episodeSet());
    restoreAntiAlias();
    dropResource(mpRenderTarget);
    mpRenderTarget = nullptr;
}
