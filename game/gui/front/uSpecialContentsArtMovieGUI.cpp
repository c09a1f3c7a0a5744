#include "game/gui/front/uSpecialContentsArtMovieGUI.h"

#include <cmath>

#include "app/main/sMain.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/movie/rMovie.h"
#include "fx/movie/uMovie.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/MoviePlayback.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "game/unit/sAppUnit.h"
#include "gui/message/rGUIMessage.h"
#include "gui/system/sGUI.h"
#include "render/texture/rRenderTargetTexture.h"
#include "sound/system/sSound.h"

KX_DEFINE_CLASS(uSpecialContentsArtMovieGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uArtMovieSubtitlesGUI, uAppGUI, 0);
KX_DEFINE_CLASS_NAMED(uArtMovieSubtitlesGUI::cOperation, "uArtMovieSubtitlesGUI::cOperation", KxObject, 0);


namespace {

constexpr s32 kArtMovieSetVX = 1;
constexpr s32 kArtMovieSetQK = 2;
constexpr f32 kArtMovieSilentDb = -96.0f;

f32 artMovieDecibels(f32 gain) { return gain == 0.0f ? kArtMovieSilentDb : 20.0f * std::log10(gain); }

// The two master volumes together, as the movie's 0-127.
u32 artMovieVolume() {
    const sSound* sound = sSound::getInstance();
    if (sound == nullptr) return 127;
    const f32 db = artMovieDecibels(sound->getMasterVolume(sSound::TOTAL)) + artMovieDecibels(sound->getMasterVolume(sSound::SYSTEM));
    const f32 gain = db > kArtMovieSilentDb ? std::pow(10.0f, db * 0.05f) : 0.0f;
    return u32(std::fmin(gain, 1.0f) * 127.0f);
}

// The script players set the bit while a story movie plays; the collection
// level has no flag word of its own to clear.
void clearArtMovieFlag() {
    const sLauncher* launcher = sLauncher::getInstance();
    sAppFlag* flags = sAppFlag::getInstance();
    if (launcher == nullptr || flags == nullptr) return;
    const u32 bit = uSpecialContentsArtMovieGUI::MOVIE_FLAG_BIT;
    if (launcher->getEpisodeSet() == kArtMovieSetVX) flags->mSysFlagVX.assign(bit, false);
    if (launcher->getEpisodeSet() == kArtMovieSetQK) flags->mSysFlagQK.assign(bit, false);
}

sMain* artMovieMain() { return sMain::getInstance(); }

template <class Unit>
Unit* artMovieUnit(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return kxCast<Unit>(unit);
}

// A filed unit deletes itself at the next update; one never filed is ours.
void letArtMovieUnitGo(cUnitRef& ref) {
    cUnit* unit = ref.get();
    ref.set(nullptr);
    if (unit == nullptr) return;
    if (unit->getMoveLine() == cUnit::MOVE_LINE_NONE)
        kxDelete(unit);
    else
        unit->requestDelete();
}

bool isArtMovieStatusIn(u32 status, std::initializer_list<u32> values) {
    for (u32 value : values)
        if (status == value) return true;
    return false;
}

// Stopping, stopped, or without a movie: one that fails to open drops its
// resource and goes back to status 0.
bool hasArtMovieEnded(u32 status) {
    return isArtMovieStatusIn(status, {uMovie::STATUS_NONE, uMovie::STATUS_STOPPING, uMovie::STATUS_STOPPED});
}

}  // namespace

// ---- uSpecialContentsArtMovieGUI ----

uSpecialContentsArtMovieGUI::uSpecialContentsArtMovieGUI() {
    nMoviePlayback::attachClock(this);
    if (uMovie* movie = nMoviePlayback::newMovieUnit(MOVIE_DRAW_PASS, MOVIE_DRAW_PRIORITY)) mMovie.set(movie);
    mpRenderTarget = nMoviePlayback::loadResource<rRenderTargetTexture>(RENDER_TARGET);
    if (uScheduler* timeline = kxNew<uScheduler>()) {
        timeline->setDrawView(TIMELINE_DRAW_VIEW);
        mTimeline.set(timeline);
    }
    if (uMovie* movie = getMovie()) movie->setVolume(artMovieVolume());
    mRno = 0;
}

uSpecialContentsArtMovieGUI::~uSpecialContentsArtMovieGUI() {
    cleanUp();
    releaseUnits();
    nMoviePlayback::dropResource(mpRenderTarget);
    mpRenderTarget = nullptr;
    nMoviePlayback::detachClock(this);
}

void uSpecialContentsArtMovieGUI::buildPropertyList(KxPropertyList& list) {
    using T = uSpecialContentsArtMovieGUI;
    list.add(KxProperty::accessor<&T::isPlaying>(this, "Playing?", KX_PROP_TYPE_BOOL, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    uAppGUI::buildPropertyList(list);
}

void uSpecialContentsArtMovieGUI::init() {
    uAppGUI::init();
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return;
    const u64 none = 0;
    uMovie* movie = getMovie();
    if (movie != nullptr && movie->getMoveLine() == cUnit::MOVE_LINE_NONE) units->addUnit(sAppUnit::LINE_MOVIE, movie, &none);
    uScheduler* timeline = getTimeline();
    if (timeline != nullptr && timeline->getMoveLine() == cUnit::MOVE_LINE_NONE)
        units->addUnit(sAppUnit::LINE_SCHEDULER, timeline, &none);
}

uMovie* uSpecialContentsArtMovieGUI::getMovie() const { return artMovieUnit<uMovie>(mMovie); }

uScheduler* uSpecialContentsArtMovieGUI::getTimeline() const { return artMovieUnit<uScheduler>(mTimeline); }

bool uSpecialContentsArtMovieGUI::isPlaying() const {
    return routine() == ROUTINE_PLAY && (step() == STEP_PLAYING || (step() == STEP_START && hasWaited()));
}

bool uSpecialContentsArtMovieGUI::isStarting() const {
    return routine() == ROUTINE_PLAY && (step() == STEP_SHOW || step() == STEP_WAIT_OPEN || step() == STEP_READY);
}

// ---- Operations ----

void uSpecialContentsArtMovieGUI::startMovie(const char* path) {
    mPlayRequested = true;
    if (uScheduler* timeline = getTimeline()) {
        rScheduler* schedule = nMoviePlayback::loadResource<rScheduler>(path);
        timeline->setScheduler(schedule);
        timeline->setPause(true);
        timeline->mLoop = false;
        if (schedule != nullptr) timeline->setFrameF(0.0f);
        nMoviePlayback::dropResource(schedule);
    }
    rMovieOnDisk* clip = nMoviePlayback::loadResource<rMovieOnDisk>(path);
    if (clip == nullptr) return;
    if (uMovie* movie = getMovie()) {
        movie->setRenderTarget(mpRenderTarget);
        movie->setMovie(clip);
    }
    setRoutine(ROUTINE_PLAY, STEP_SHOW);
    nMoviePlayback::dropResource(clip);
}

void uSpecialContentsArtMovieGUI::pauseMovie() {
    mPlayRequested = false;
    if (uMovie* movie = getMovie()) movie->pause();
}

void uSpecialContentsArtMovieGUI::resumeMovie() {
    mPlayRequested = true;
    if (uMovie* movie = getMovie()) movie->play();
}

void uSpecialContentsArtMovieGUI::stopMovie() {
    setRoutine(ROUTINE_STOP, 0);
    endMovie();
}

void uSpecialContentsArtMovieGUI::setAntiAlias(bool on) {
    if (on && !nMoviePlayback::isAntiAliasOption()) return;
    nMoviePlayback::setAntiAlias(on ? nMoviePlayback::ANTI_ALIAS_ON : nMoviePlayback::ANTI_ALIAS_OFF);
}

// ---- Frames ----

void uSpecialContentsArtMovieGUI::move() {
    uAppGUI::move();
    nMoviePlayback::advanceClock(this);
    switch (routine()) {
    case ROUTINE_PLAY:
        runStep();
        // The end of the movie may have cleaned up already.
        if (routine() == ROUTINE_PLAY) followMovie();
        break;
    case ROUTINE_STOP:
    case ROUTINE_STOP + 1:
        endMovie();
        break;
    default:
        break;
    }
}

void uSpecialContentsArtMovieGUI::runStep() {
    uMovie* movie = getMovie();
    const u32 status = movie != nullptr ? movie->mStatus : u32(uMovie::STATUS_NONE);
    switch (step()) {
    case STEP_SHOW:
        if (movie != nullptr) movie->setDraw(true);
        setStep(STEP_WAIT_OPEN);
        break;
    case STEP_WAIT_OPEN:
        if (!isArtMovieStatusIn(status, {uMovie::STATUS_OPENING, uMovie::STATUS_READY, uMovie::STATUS_STOPPED})) return;
        nMoviePlayback::setAntiAlias(nMoviePlayback::ANTI_ALIAS_OFF);
        if (sMain* main = artMovieMain()) {
            mSavedMaxFps = main->mMaxFps;
            main->mMaxFps = PLAYING_MAX_FPS;
        }
        setStep(STEP_READY);
        break;
    case STEP_READY:
        setWaited(false);
        setStep(STEP_START);
        break;
    case STEP_START:
        if (!hasWaited()) {
            setWaited(true);
        } else if (status == uMovie::STATUS_READY) {
            movie->play();
            setStep(STEP_PLAYING);
        } else if (hasArtMovieEnded(status)) {
            // A movie that failed to open never becomes ready: it ends as
            // one that played to its end.
            setStep(STEP_PLAYING);
        }
        break;
    case STEP_PLAYING:
        if (!hasArtMovieEnded(status)) return;
        if (movie != nullptr) movie->setDraw(false);
        endMovie();
        break;
    default:
        break;
    }
}

// The timeline never moves back and stands while the movie is paused or
// has not begun.
void uSpecialContentsArtMovieGUI::followMovie() {
    const uMovie* movie = getMovie();
    uScheduler* timeline = getTimeline();
    if (movie == nullptr || timeline == nullptr || !mPlayRequested || !(movie->mCurrentTime > 0.0f)) return;
    const f32 frame = movie->mCurrentTime * TIMELINE_RATE;
    if (frame > timeline->getFrameF()) timeline->setFrameF(frame);
}

void uSpecialContentsArtMovieGUI::endMovie() {
    if (uMovie* movie = getMovie()) {
        movie->stop();
        movie->shutDown();
    }
    cleanUp();
}

void uSpecialContentsArtMovieGUI::cleanUp() {
    if (mSavedMaxFps > 0.0f) {
        if (sMain* main = artMovieMain()) main->mMaxFps = mSavedMaxFps;
        mSavedMaxFps = NO_SAVED_FPS;
    }
    clearArtMovieFlag();
    // Detaching asks the subtitle unit of the unit track to delete itself.
    if (uScheduler* timeline = getTimeline()) timeline->setScheduler(nullptr);
    mRno = 0;
}

void uSpecialContentsArtMovieGUI::releaseUnits() {
    letArtMovieUnitGo(mTimeline);
    letArtMovieUnitGo(mMovie);
}

void uSpecialContentsArtMovieGUI::draw(cDraw& draw) {
    if (uMovie* movie = getMovie()) movie->draw(draw);
    uAppGUI::draw(draw);
}

void uSpecialContentsArtMovieGUI::requestDelete() {
    releaseUnits();
    uAppGUI::requestDelete();
    clearArtMovieFlag();
    nMoviePlayback::restoreAntiAlias();
    nMoviePlayback::dropResource(mpRenderTarget);
    mpRenderTarget = nullptr;
}

// ---- uArtMovieSubtitlesGUI ----

void uArtMovieSubtitlesGUI::cOperation::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    using T = cOperation;
    list.add(KxProperty::accessor<&T::getUseName, &T::setUseName>(this, "UseName", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getVisible, &T::setVisible>(this, "Visible", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getMsgID, &T::setMsgID>(this, "MsgID", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getNameID, &T::setNameID>(this, "NameID", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getSpecialWindowVisible, &T::setSpecialWindowVisible>(this, "SpecialWindowVisible",
                                                                                            KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getSpecialMsgID, &T::setSpecialMsgID>(this, "SpecialMsgID", KX_PROP_TYPE_U32));
}

uArtMovieSubtitlesGUI::uArtMovieSubtitlesGUI() {
    sAppUnit* units = sAppUnit::getInstance();
    cUnit* gallery = units != nullptr ? units->findUnitOfClass(sAppUnit::LINE_GUI_01, &uSpecialContentsArtGUI::DTI, 0) : nullptr;
    if (gallery == nullptr) return;
    mGallery.set(gallery);
    const auto* row = static_cast<uSpecialContentsArtGUI*>(gallery)->getSelectedMovieRow();
    nAppMessageFile::release(mpWindowMessages);
    mpWindowMessages = nAppMessageFile::load(row != nullptr ? row->windowMsgPath.text() : "");
    nAppMessageFile::release(mpNameMessages);
    mpNameMessages = nAppMessageFile::load(row != nullptr ? row->nameMsgPath.text() : "");
}

uArtMovieSubtitlesGUI::~uArtMovieSubtitlesGUI() {
    nAppMessageFile::release(mpWindowMessages);
    nAppMessageFile::release(mpNameMessages);
    mGallery.set(nullptr);
}

void uArtMovieSubtitlesGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mOperationData", KX_PROP_TYPE_CLASS, &mOperationData));
    uAppGUI::buildPropertyList(list);
}

uSpecialContentsArtGUI* uArtMovieSubtitlesGUI::getGallery() const { return artMovieUnit<uSpecialContentsArtGUI>(mGallery); }

// Numbers are unsigned: anything at or past the count is no text.
const char* uArtMovieSubtitlesGUI::messageText(const rGUIMessage* messages, u32 id) {
    if (messages == nullptr || id >= messages->getMessageCount()) return "";
    const char* text = messages->getMessage(id);
    return text != nullptr ? text : "";
}

const char* uArtMovieSubtitlesGUI::getName() { return messageText(mpNameMessages, mOperationData.mNameID); }

void uArtMovieSubtitlesGUI::move() {
    uAppGUI::move();
    const sGUI* gui = sGUI::getInstance();
    if (gui == nullptr || gui->getLanguage(0) == 0) return;
    uSpecialContentsArtGUI* gallery = getGallery();
    if (gallery == nullptr || !gallery->isMovieActive()) return;
    const cOperation& op = mOperationData;
    gallery->setSubtitleName(getName());
    gallery->setSubtitleWindowState(op.mUseName ? 1 : 0);
    gallery->setSubtitleLine1(op.mMsgID == cOperation::NO_LINE ? "" : messageText(mpWindowMessages, op.mMsgID));
    gallery->showSubtitleWindow(op.mVisible);
    gallery->setSubtitleLine2(messageText(mpWindowMessages, op.mSpecialMsgID));
    gallery->showSubtitleWindow2(op.mSpecialWindowVisible);
}
