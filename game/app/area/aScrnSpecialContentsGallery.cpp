// The extras' two longest screens: routine 3, the gallery of pictures and
// movies with its picture viewer, and routine 4, the music player.
#include "game/app/area/AreaServices.h"
#include "game/app/area/SpecialContentsParts.h"
#include "game/app/area/aScrnSpecialContents.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "game/gui/front/uSpecialContentsArtMovieGUI.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/sound/sAppSound.h"

namespace {

using namespace nAreaService;
using namespace nSpecialContents;

constexpr f32 kBgmFadeFrames = 60.0f;
constexpr s32 kLockedQuestion = 89;
constexpr s32 kAddOnQuestion = 92;
constexpr s32 kMoviePauseQuestion = 2;
constexpr s32 kFirstAddOnCategory = 8;
constexpr s32 kDressedCategory = 6;
constexpr s32 kClearedCategory = 7;
constexpr s32 kDressedLastPicture = 18;
constexpr s32 kSetVX = 1;
constexpr s32 kSetQK = 2;

bool isSetCleared(s32 set) {
    const sAppSaveData* save = sAppSaveData::getInstance();
    return save != nullptr && save->isSetCleared(set);
}

bool anyTrigger(std::initializer_list<u32> buttons) {
    for (u32 button : buttons)
        if (isTrigger(button)) return true;
    return false;
}

bool anyOn(std::initializer_list<u32> buttons) {
    for (u32 button : buttons)
        if (isOn(button) || isTrigger(button)) return true;
    return false;
}

const sInputAction* input() { return sInputAction::getInstance(); }

// The render device's anti-aliasing is off while a movie plays and comes
// back (when the user wants it) after it ended.
void setMovieAntiAlias(uSpecialContentsArtGUI& art, bool on) {
    if (uSpecialContentsArtMovieGUI* player = art.getMoviePlayer()) player->setAntiAlias(on);
}

// The viewer shows the grid's picture: its group and its index from 0.
void choosePicture(uSpecialContentsArtViewGUI& view, const uSpecialContentsArtGUI& art) {
    view.mGroup = art.mPictureCategory;
    view.mIndex = art.mPicture - 1;
}

}  // namespace

// ---- Routine 3: the gallery ----

bool aScrnSpecialContents::canOpenPicture(const uSpecialContentsArtGUI& art, s32 category, s32 picture) {
    if (category == kClearedCategory) {
        switch (picture) {
        case 1:
            return isSetCleared(kSetVX);
        case 2:
            return isSetCleared(kSetQK);
        case 3:
            return isSetCleared(kSetVX) && isSetCleared(kSetQK);
        default:
            return false;
        }
    }
    if (category == kDressedCategory && picture == kDressedLastPicture)
        return (isSetCleared(kSetVX) || isSetCleared(kSetQK)) && art.isPictureAvailable(category, picture);
    return art.isPictureAvailable(category, picture);
}

s32 aScrnSpecialContents::nextViewable(const uSpecialContentsArtGUI& art, s32 category, s32 picture, s32 step) {
    const s32 count = uSpecialContentsArtGUI::pictureCount(category);
    for (s32 next = picture + step; next >= 1 && next <= count; next += step)
        if (canOpenPicture(art, category, next)) return next;
    return 0;
}

void aScrnSpecialContents::askAddOn(u32 nextStep) {
    ask(kAddOnQuestion, 1, 1);
    showGuideBar(false);
    setStep(nextStep);
}

void aScrnSpecialContents::stepGallery() {
    uSpecialContentsArtGUI* art = artGUI();
    uSpecialContentsArtViewGUI* view = artViewGUI();
    if (art == nullptr || view == nullptr) {
        setRoutine(ROUTINE_MENU);
        return;
    }
    const u32 step = getStep();
    if (step <= 5) stepGalleryCategories(*art);
    else if (step <= 15) stepGalleryMovies(*art);
    else if (step <= 21) stepGalleryGrid(*art);
    else if (step <= 24) stepGalleryViewer(*art, *view);
    else stepGalleryLeaveViewer(*art, *view);
}

void aScrnSpecialContents::stepGalleryCategories(uSpecialContentsArtGUI& art) {
    switch (getStep()) {
    case 0:
        if (art.isFlowBusy()) return;
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        art.openCategoryScreen();
        mTouch.clear();
        setStep(1);
        break;
    case 1:
        if (!art.isCategoryListReady()) {
            art.buildCategoryList();
        } else if (!mSetupDone) {
            mSetupDone = true;
            art.mCurrentCategory = -1;
            setStep(3);
        }
        break;
    case 2:
        if (!art.isFlowEnded(uSpecialContentsArtGUI::FLOW_OPEN)) return;
        art.rebuildCategoryScreen();
        art.mCurrentCategory = -1;
        mTouch.clear();
        setStep(3);
        break;
    case 3: {
        uSpecialContentsArtViewGUI* view = artViewGUI();
        if (view != nullptr && view->isFlowBusy()) return;
        countDownTimers();
        if (isTrigger(BUTTON_BACK)) {
            playSystemSe(SE_BACK);
            mBackTimer = mBackDelay;
            art.closeScreen();
            setStep(27);
            return;
        }
        const bool key = keyHeld(BUTTON_UP) || keyHeld(BUTTON_DOWN) || keyHeld(BUTTON_LEFT) || keyHeld(BUTTON_RIGHT);
        if (key && art.moveMenuTo(1 - art.mCategoryCursor)) playSystemSe(SE_MOVE);
        if (mTouch.updateHeld()) {
            for (s32 category = 0; category <= 1; ++category) {
                if (!art.hitCategory(category)) continue;
                if (category == art.mCategoryCursor) mTouch.setBit(u32(category));
                else if (art.moveMenuTo(category)) playSystemSe(SE_MOVE);
            }
        }
        if (isTrigger(BUTTON_DECIDE) || mTouch.isClicked(u32(art.mCategoryCursor))) {
            playSystemSe(SE_DECIDE);
            art.decideCategory();
            setStep(4);
        }
        break;
    }
    case 4:
        if (!art.isDecisionDone()) return;
        art.closeScreen();
        setStep(5);
        break;
    default:
        if (!art.isFlowEnded(uSpecialContentsArtGUI::FLOW_CLOSE)) return;
        if (art.mCategoryCursor == uSpecialContentsArtGUI::SCREEN_MOVIES) {
            art.openMovieList();
            setStep(6);
        } else if (art.mMovieLock) {
            ask(kLockedQuestion, 1, 0);
            setStep(16);
        } else {
            art.openPictureList();
            setStep(19);
        }
        break;
    }
}

void aScrnSpecialContents::stepGalleryMovies(uSpecialContentsArtGUI& art) {
    switch (getStep()) {
    case 6:
        if (!art.isFlowEnded(uSpecialContentsArtGUI::FLOW_OPEN)) return;
        art.showMovieList();
        art.setTitle(uSpecialContentsArtGUI::TITLE_THEATER);
        art.placeTitleIcon();
        art.mCurrentCategory = uSpecialContentsArtGUI::SCREEN_MOVIES;
        mTouch.clear();
        setStep(7);
        break;
    case 7:
        stepGalleryMovieList(art);
        break;
    case 8:
        if (!art.isMovieReady()) return;
        art.closeScreen();
        setStep(10);
        break;
    case 9:
        if (!art.isFlowEnded(uSpecialContentsArtGUI::FLOW_CLOSE)) return;
        art.openCategoryScreen();
        setStep(2);
        break;
    case 10:
        if (!art.isFlowEnded(uSpecialContentsArtGUI::FLOW_CLOSE)) return;
        if (sAppSound* front = sound()) front->fadeOutBgmCommon(sAppArea::framesToMs(kBgmFadeFrames), 1, 1);
        art.startSelectedMovie();
        setStep(11);
        break;
    case 11:
        if (art.isMovieStarting()) return;
        setMovieAntiAlias(art, false);
        art.setSubtitles(false);
        art.playCurtain(uSpecialContentsArtGUI::SEQ_CURTAIN_OPEN);
        art.enterSequence(uSpecialContentsArtGUI::SEQ_MOVIE_IN);
        setStep(12);
        break;
    case 12:
        if (art.isSequenceShown(uSpecialContentsArtGUI::SEQ_MOVIE_IN)) setStep(MOVIE_PLAY_STEP);
        break;
    case MOVIE_PLAY_STEP:
    case MOVIE_PAUSE_STEP:
        stepGalleryMoviePlay(art);
        break;
    default:
        if (!art.isSequenceShown(uSpecialContentsArtGUI::SEQ_MOVIE_OUT)) return;
        setMovieAntiAlias(art, true);
        art.setSubtitles(true);
        art.leaveCurtain();
        art.openMovieList();
        if (sAppSound* front = sound()) front->requestBgmCommon(1, 1, 1.0f, false);
        setStep(6);
        break;
    }
}

void aScrnSpecialContents::stepGalleryMovieList(uSpecialContentsArtGUI& art) {
    countDownTimers();
    // A held key stops at either end of the list; a fresh press wraps.
    const bool up = keyHeld(BUTTON_UP);
    const bool down = !up && keyHeld(BUTTON_DOWN);
    if ((up && art.stepMovie(false, isOn(BUTTON_UP) && !isTrigger(BUTTON_UP))) ||
        (down && art.stepMovie(true, isOn(BUTTON_DOWN) && !isTrigger(BUTTON_DOWN))))
        playSystemSe(SE_MOVE);
    if (mTouch.updateHeld()) {
        for (s32 row = 1; row <= uSpecialContentsArtGUI::MOVIE_VISIBLE_ROWS; ++row) {
            const s32 entry = art.getMovieRowMovie(row) + 1;
            if (entry < 1 || !art.hitMovie(entry)) continue;
            if (entry == art.mMovieCursor) mTouch.setBit(u32(entry));
            else if (art.moveMovieToRow(row)) playSystemSe(SE_MOVE);
        }
    }
    if (isTrigger(BUTTON_BACK)) {
        playSystemSe(SE_BACK);
        mBackTimer = mBackDelay;
        art.closeScreen();
        setStep(9);
        return;
    }
    if (anyTrigger({BUTTON_PLAY, BUTTON_DECIDE}) || mTouch.isClicked(u32(art.mMovieCursor))) {
        art.decideMovie();
        if (!art.prepareMovie()) return;
        playSystemSe(SE_DECIDE);
        mBackTimer = mBackDelay;
        setStep(8);
    }
}

void aScrnSpecialContents::openMoviePause(uSpecialContentsArtGUI& art) {
    if (getRoutine() != ROUTINE_GALLERY || getStep() != MOVIE_PLAY_STEP) return;
    ask(kMoviePauseQuestion, 8, 1);
    art.pauseSelectedMovie();
    mBackTimer = mBackDelay;
    setStep(MOVIE_PAUSE_STEP);
}

void aScrnSpecialContents::stepGalleryMoviePlay(uSpecialContentsArtGUI& art) {
    if (getStep() == MOVIE_PAUSE_STEP) {
        const s32 result = answer();
        if (result == 0) {
            closeDialog();
            art.stopSelectedMovie();
            art.playCurtain(uSpecialContentsArtGUI::SEQ_CURTAIN_CLOSE);
            art.enterSequence(uSpecialContentsArtGUI::SEQ_MOVIE_OUT);
            setStep(15);
        } else if (result == 1) {
            closeDialog();
            art.resumeSelectedMovie();
            setStep(MOVIE_PLAY_STEP);
        }
        return;
    }
    if (isTrigger(BUTTON_PAUSE)) {
        openMoviePause(art);
        return;
    }
    const sAppGUI* guides = sAppGUI::getInstance();
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (guides != nullptr && !guides->isGuideButtonShown(&art, BUTTON_PAUSE) && pad != nullptr &&
        pad->isAnyTrigger(false, false)) {
        cButtonGuideRequest request;
        request.mItems[0].mAction = BUTTON_PAUSE;
        request.mCount = 1;
        nTitleGUI::pushButtonGuide(&art, request);
    }
    if (art.isMovieFinished()) {
        art.playCurtain(uSpecialContentsArtGUI::SEQ_CURTAIN_CLOSE);
        art.enterSequence(uSpecialContentsArtGUI::SEQ_MOVIE_OUT);
        setStep(15);
    }
}

void aScrnSpecialContents::stepGalleryGrid(uSpecialContentsArtGUI& art) {
    switch (getStep()) {
    case 16:
        if (answer() != 2) return;
        closeDialog();
        art.openPictureList();
        setStep(19);
        break;
    case 17:
    case 18:
        if (answer() != 2) return;
        closeDialog();
        setStep(getStep() == 17 ? 20 : 24);
        showGuideBar(true);
        art.mAsked = true;
        break;
    case 19:
        if (!art.isFlowEnded(uSpecialContentsArtGUI::FLOW_OPEN)) return;
        art.showPictureList();
        art.openPictureListRows();
        art.mCurrentCategory = uSpecialContentsArtGUI::SCREEN_PICTURES;
        mTouch.clear();
        setStep(20);
        break;
    case 20: {
        art.stepGrid();
        countDownTimers();
        const s32 category = art.mPictureCategory;
        // The opened rows take their rest and cursor looks once they have
        // played their opening.
        if (art.arePictureRowsInSequence(uSpecialContentsArtGUI::SEQ_PART_OPEN)) {
            art.setTitle(uSpecialContentsArtGUI::TITLE_PICTURES);
            art.resetRowSequences();
            art.refreshNewMarks();
            art.showRowParts();
            art.placeTitleIcon();
        }
        // A one-row scroll has carried the rows on: once it has run they
        // take their new items, and only then the next step.
        if (art.mScrolling && art.arePictureRowsIdle()) art.refreshRows();
        bool moved = false;
        const bool keysWait = art.mScrolling;
        if (keysWait) {
            // The keys wait for the scroll's refill.
        } else if (keyHeld(BUTTON_UP)) {
            moved = art.moveUp(isOn(BUTTON_UP) && !isTrigger(BUTTON_UP), false);
        } else if (keyHeld(BUTTON_DOWN)) {
            moved = art.moveDown(isOn(BUTTON_DOWN) && !isTrigger(BUTTON_DOWN), false);
        } else if (keyHeld(BUTTON_LEFT) || keyHeld(BUTTON_RIGHT)) {
            if (isOn(BUTTON_LEFT) || isTrigger(BUTTON_LEFT)) art.prevCategory();
            else art.nextCategory();
            moved = true;
        }
        if (mTouch.updateHeld()) {
            const s32 arrow = art.hitArrow();
            if (arrow == 0) art.nextCategory();
            else if (arrow == 1) art.prevCategory();
            moved = arrow >= 0 || moved;
            for (s32 picture = 1; picture <= uSpecialContentsArtGUI::pictureCount(art.mPictureCategory); ++picture) {
                if (!art.hitPicture(picture)) continue;
                if (picture == art.mPicture) mTouch.setBit(u32(picture));
                else moved = art.selectPicture(picture) || moved;
            }
        }
        if (moved) {
            playSystemSe(SE_MOVE);
            if (art.mPictureCategory != category && art.mPictureCategory >= kFirstAddOnCategory && !art.mAsked) {
                askAddOn(17);
                return;
            }
        }
        if (isTrigger(BUTTON_BACK)) {
            playSystemSe(SE_BACK);
            mBackTimer = mBackDelay;
            art.closePictureList();
            setStep(21);
            return;
        }
        const bool open = isTrigger(BUTTON_DECIDE) || mTouch.isClicked(u32(art.mPicture));
        if (open && canOpenPicture(art, art.mPictureCategory, art.mPicture)) {
            playSystemSe(SE_DECIDE);
            if (uSpecialContentsArtViewGUI* view = artViewGUI()) choosePicture(*view, art);
            setStep(22);
        }
        break;
    }
    default:
        if (!art.isFlowEnded(uSpecialContentsArtGUI::FLOW_CLOSE)) return;
        art.openCategoryScreen();
        setStep(2);
        break;
    }
}

void aScrnSpecialContents::stepGalleryViewer(uSpecialContentsArtGUI& art, uSpecialContentsArtViewGUI& view) {
    switch (getStep()) {
    case 22:
        if (!art.isPictureListReady()) return;
        choosePicture(view, art);
        view.openPicture(true);
        setStep(23);
        break;
    case 23:
        if (art.isFlowBusy() || view.isFlowBusy()) return;
        mTouch.clear();
        view.pushButtonGuide();
        if (art.mPictureCategory >= kFirstAddOnCategory && !art.mAsked) askAddOn(18);
        else setStep(24);
        break;
    default:
        countDownTimers();
        if (isTrigger(BUTTON_BACK)) {
            playSystemSe(SE_BACK);
            mBackTimer = mBackDelay;
            view.closePicture();
            mViewerTimer = 0.1f;
            setStep(25);
            return;
        }
        stepViewerMoves(view);
        for (s32 direction : {-1, 1}) {
            const bool pressed = direction < 0 ? anyTrigger({BUTTON_PREVIOUS, BUTTON_PREVIOUS_ALT})
                                               : anyTrigger({BUTTON_NEXT, BUTTON_NEXT_ALT});
            if (!pressed) continue;
            const s32 next = nextViewable(art, art.mPictureCategory, art.mPicture, direction);
            if (next == 0) continue;
            const s32 page = (art.mPicture - 1) / uSpecialContentsArtGUI::PAGE_PICTURES;
            if ((next - 1) / uSpecialContentsArtGUI::PAGE_PICTURES != page) ++mGalleryCounters[direction < 0 ? 0 : 1];
            art.mPicture = next;
            playSystemSe(SE_MOVE);
            view.resetView();
            setStep(22);
            return;
        }
        break;
    }
}

// Pages while the text window is shown, zoom while held, pan by the stick,
// the direction buttons or a pointer drag that did not start on the text.
void aScrnSpecialContents::stepViewerMoves(uSpecialContentsArtViewGUI& view) {
    using View = uSpecialContentsArtViewGUI;
    const sInputAction* pointer = input();
    if (isTrigger(BUTTON_DISPLAY)) view.toggleTextWindow();
    if (view.mTextShown) {
        const bool back = isTrigger(BUTTON_PAGE_BACK) || (pointer != nullptr && pointer->isWheelUp());
        const bool forward = isTrigger(BUTTON_PAGE_FORWARD) || (pointer != nullptr && pointer->isWheelDown());
        if ((back && view.prevPage()) || (forward && view.nextPage())) playSystemSe(SE_MOVE);
    }
    if (isOn(BUTTON_ZOOM_IN)) view.zoom(1);
    else if (isOn(BUTTON_ZOOM_OUT)) view.zoom(-1);
    const s32 speed = s32(View::STICK_PAN_SPEED);
    const s32 push = View::STICK_DEAD_ZONE + 1;
    const s32 x = (isOn(BUTTON_MOVE_RIGHT) ? push : 0) - (isOn(BUTTON_MOVE_LEFT) ? push : 0);
    // The pan takes y as a stick gives it, up positive.
    const s32 y = (isOn(BUTTON_MOVE_UP) || isOn(BUTTON_MOVE) ? push : 0) - (isOn(BUTTON_MOVE_DOWN) ? push : 0);
    if (x != 0 || y != 0) view.pan(x, y, speed, View::STICK_DEAD_ZONE, View::STICK_DEAD_ZONE);
    const bool drag = isOn(BUTTON_POINTER) && pointer != nullptr && !view.mPointerOnText;
    const f32 px = pointer != nullptr ? pointer->getTouchPosX() : 0.0f;
    const f32 py = pointer != nullptr ? pointer->getTouchPosY() : 0.0f;
    if (drag && mViewerDrag) {
        const f32 dx = (mDragX - px) * f32(mViewerDragFactor);
        const f32 dy = (mDragY - py) * f32(mViewerDragFactor);
        if (dx > -1.0e9f && dx < 1.0e9f && dy > -1.0e9f && dy < 1.0e9f)
            view.pan(s32(dx), s32(dy), s32(View::POINTER_PAN_SPEED), View::STICK_DEAD_ZONE, View::POINTER_DEAD_ZONE);
    }
    mViewerDrag = drag;
    mDragX = px;
    mDragY = py;
}

void aScrnSpecialContents::stepGalleryLeaveViewer(uSpecialContentsArtGUI& art, uSpecialContentsArtViewGUI& view) {
    switch (getStep()) {
    case 25: {
        if (view.isFlowBusy() || isFading()) return;
        art.mEnteredFromMenu = false;
        mSetupDone = false;
        const s32 count = uSpecialContentsArtGUI::pictureCount(art.mPictureCategory);
        if (count > uSpecialContentsArtGUI::PAGE_PICTURES) {
            if (mGalleryCounters[0] != 0) art.scrollList(-10);
            else if (mGalleryCounters[1] != 0) art.scrollList(count - uSpecialContentsArtGUI::PAGE_PICTURES);
        }
        mGalleryCounters[0] = mGalleryCounters[1] = 0;
        setStep(26);
        break;
    }
    case 26:
        if (view.isClosingDone() && mViewerTimer < 0.0f) {
            art.resumeList();
            setStep(20);
        } else {
            mViewerTimer -= frameSeconds();
        }
        break;
    default:
        if (art.isFlowBusy() || isFading()) return;
        mSetupDone = false;
        setRoutine(ROUTINE_MENU);
        break;
    }
}

// ---- Routine 4: the music player ----

// The step numbers of one track list.
struct aScrnSpecialContents::TrackSteps {
    u32 touch;
    u32 build;
    u32 list;
    u32 play;
    u32 question;
    u32 back;
};

namespace {
constexpr u32 kVoiceQuestionStep = 8;
// The songs wait here for the answer about a half-installed add-on.
constexpr u32 kAddOnIncompleteStep = 19;
// The stop key beside the play key.
constexpr u32 kStopButton = 51;
// The pointer items of the voice arrows, beyond the rows'.
constexpr u32 kVoiceArrowItem = uSpecialContentsMusicGUI::VOICE_ITEM_MAX;
}

void aScrnSpecialContents::stepMusic() {
    static constexpr TrackSteps kVoice = {9, 10, 11, 12, kVoiceQuestionStep, 13};
    static constexpr TrackSteps kTracks = {14, 15, 16, 17, 18, 21};
    uSpecialContentsMusicGUI* music = musicGUI();
    if (music == nullptr) {
        setRoutine(ROUTINE_MENU);
        return;
    }
    const u32 step = getStep();
    if (step == kAddOnIncompleteStep) {
        if (answer() != 2) return;
        closeDialog();
        music->openPages(uSpecialContentsMusicGUI::KIND_TRACKS);
        setStep(14);
    } else if (step <= 7) {
        stepMusicCategories(*music);
    } else if (step <= 13) {
        stepTrackList(*music, kVoice);
    } else {
        stepTrackList(*music, kTracks);
    }
}

void aScrnSpecialContents::stepMusicCategories(uSpecialContentsMusicGUI& music) {
    switch (getStep()) {
    case 0:
        if (music.isFlowBusy()) return;
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        setStep(1);
        break;
    case 1:
        music.showCategoryScreen();
        setStep(2);
        break;
    case 2:
        // A return from a list finds the set-up done: it goes on as well.
        if (!music.isCategoryScreenReady()) return;
        mSetupDone = true;
        setStep(3);
        break;
    case 3:
        countDownTimers();
        if (isTrigger(BUTTON_BACK)) {
            mBackTimer = mBackDelay;
            music.leave();
            playSystemSe(SE_BACK);
            setStep(6);
            return;
        }
        if ((keyHeld(BUTTON_UP) && music.moveCursor(-1)) || (keyHeld(BUTTON_DOWN) && music.moveCursor(1)))
            playSystemSe(SE_MOVE);
        if (mTouch.updateHeld()) {
            for (s32 entry = 0; entry <= 1; ++entry) {
                if (!music.hitTestMenuEntry(entry)) continue;
                if (entry == music.mCursor) mTouch.setBit(u32(entry));
                else if (music.selectEntry(entry)) playSystemSe(SE_MOVE);
            }
        }
        if (isTrigger(BUTTON_DECIDE) || mTouch.isClicked(u32(music.mCursor))) {
            if (music.mChosenKind == uSpecialContentsMusicGUI::KIND_NONE) playSystemSe(SE_DECIDE);
            music.decide();
            setStep(4);
        }
        break;
    case 4:
        if (music.mCursor >= 2) {
            fadeMaster(0.0f, 1.0f, kFadeFrames);
            fadeMaster(0.0f, 1.0f, kFadeFrames);
            music.closeCategoryScreen();
            setStep(6);
        } else if (music.isReady()) {
            music.closeCategoryScreen();
            setStep(5);
        }
        break;
    case 5:
        if (!music.isReady()) return;
        if (music.mChosenKind == uSpecialContentsMusicGUI::KIND_VOICE) {
            if (music.mVoiceLocked) {
                ask(kLockedQuestion, 1, 0);
                setStep(7);
            } else {
                music.openPages(uSpecialContentsMusicGUI::KIND_VOICE);
                setStep(9);
            }
        } else if (music.mChosenKind == uSpecialContentsMusicGUI::KIND_TRACKS) {
            // A half-installed add-on is explained before the songs open
            // without it.
            music.loadSoundResources();
            if (music.mAddOnSongsIncomplete) {
                ask(kLockedQuestion, 1, 0);
                setStep(kAddOnIncompleteStep);
            } else {
                music.openPages(uSpecialContentsMusicGUI::KIND_TRACKS);
                setStep(14);
            }
        } else {
            setStep(6);
        }
        break;
    case 6: {
        if (music.isFlowBusy() || isFading()) return;
        mSetupDone = false;
        // Left through the back entry the screen is still black: the menu
        // comes back in sight.
        const uMasterFader* fader = masterFader();
        if (fader != nullptr && fader->isCovering()) fadeMaster(1.0f, 0.0f, kFadeFrames);
        setRoutine(ROUTINE_MENU);
        break;
    }
    default:
        if (answer() != 2) return;
        closeDialog();
        music.openPages(uSpecialContentsMusicGUI::KIND_VOICE);
        setStep(9);
        break;
    }
}

void aScrnSpecialContents::stepTrackList(uSpecialContentsMusicGUI& music, const TrackSteps& steps) {
    const u32 step = getStep();
    if (step == steps.touch) {
        mTouch.clear();
        setStep(steps.build);
    } else if (step == steps.build) {
        // The rows take their rest and cursor looks once their opening has
        // run six frames; the voices then make their first character.
        if (music.getKind() == uSpecialContentsMusicGUI::KIND_TRACKS) {
            if (!music.arePanelRowsSettled(uSpecialContentsMusicGUI::PANEL_SONGS)) return;
            music.playSongRows(uSpecialContentsMusicGUI::SEQ_CURSOR, uSpecialContentsMusicGUI::SEQ_REST);
        } else if (music.getKind() == uSpecialContentsMusicGUI::KIND_VOICE) {
            if (!music.arePanelRowsSettled(uSpecialContentsMusicGUI::PANEL_VOICES)) return;
            music.showPanel();
            music.showVoiceArrows();
            changeVoiceCharacter(music);
        }
        music.buildTrackList();
        music.showTrackList();
        setStep(steps.list);
    } else if (step == steps.list) {
        stepTrackInput(music, steps);
    } else if (step == steps.play) {
        if (!music.isListReady()) return;
        const s32 index = music.mPage * uSpecialContentsMusicGUI::PAGE_TRACKS + music.mTrack;
        if (index > 8) {
            music.scrollList(1);
            setStep(steps.back);
        } else {
            setStep(steps.list);
        }
    } else if (step == steps.question) {
        if (answer() != 2) return;
        closeDialog();
        showGuideBar(true);
        music.mAsked = true;
        setStep(steps.list);
    } else if (step == steps.back) {
        music.returnToCategoryScreen();
        setStep(1);
    }
}

// The song list: each frame the guide and the menu music are looked after
// and the bar is locked while a key acts; up and down on their repeat pulse
// with the rows refilled once a scroll has run; left and right step the
// category and stop the track (the add-on's question the first time its
// songs show); the play keys start or stop the selected song once the menu
// music has faded; the track keys move a playing track to its neighbour.
void aScrnSpecialContents::stepSongInput(uSpecialContentsMusicGUI& music, const TrackSteps& steps) {
    countDownTimers();
    countDown(mMusicTimer);
    music.updateButtonGuide();
    music.restoreMenuMusic(false);
    music.setScrollLock(anyOn({BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_DECIDE, BUTTON_PLAY, kStopButton,
                               BUTTON_BACK, BUTTON_NEXT, BUTTON_NEXT_ALT, BUTTON_PREVIOUS, BUTTON_PREVIOUS_ALT}));
    music.refreshSongRows();
    stepSongMoves(music);
    const bool left = keyHeld(BUTTON_LEFT);
    if (left || keyHeld(BUTTON_RIGHT)) {
        if (left) music.prevSongCategory(false);
        else music.nextSongCategory(false);
        if (music.mSongPlaying) music.stopSong();
        playSystemSe(SE_MOVE);
        if (music.mSongCategory == 2 && !music.mAsked) {
            askAddOn(steps.question);
            return;
        }
    }
    if (isTrigger(BUTTON_BACK)) {
        playSystemSe(SE_BACK);
        music.closeSongs();
        setStep(steps.back);
        return;
    }
    // The play and stop keys, or a click on the cursor row, once the rows
    // have settled and the menu music has faded.
    if (mTouch.updateHeld() && music.hitTestSongRow(music.mCursorRow)) mTouch.setBit(u32(music.mCursorRow));
    const bool play = anyTrigger({BUTTON_PLAY, kStopButton}) || mTouch.isClicked(u32(music.mCursorRow));
    if (play && mMusicTimer < 0.0f && !music.isMenuMusicFading() &&
        music.arePanelRowsSettled(uSpecialContentsMusicGUI::PANEL_SONGS)) {
        mMusicTimer = mMusicRepeatInterval;
        playSystemSe(SE_DECIDE);
        music.decideSong();
        return;
    }
    stepSongTrackKeys(music);
}

// A playing track goes on to the song after or before it: over the end of a
// category into the first song of the next, before the first song into the
// last of the previous one. A selection moved away from the playing song
// jumps back beside it.
void aScrnSpecialContents::stepSongTrackKeys(uSpecialContentsMusicGUI& music) {
    const bool next = anyTrigger({BUTTON_NEXT, BUTTON_NEXT_ALT});
    const bool previous = !next && anyTrigger({BUTTON_PREVIOUS, BUTTON_PREVIOUS_ALT});
    if ((!next && !previous) || !music.mSongPlaying || music.mSongScrolling ||
        !music.arePanelRowsSettled(uSpecialContentsMusicGUI::PANEL_SONGS))
        return;
    const s32 count = uSpecialContentsMusicGUI::songCount(music.mSongCategory);
    const bool onPlaying =
        music.mSongCategory == music.mPlayingCategory && music.mSelectedSong == music.mPlayingListNumber;
    if (next && onPlaying && music.mPlayingListNumber >= count) {
        music.moveSongDown(false, true);
        music.nextSongCategory(false);
    } else if (previous && onPlaying && music.mPlayingListNumber <= 1) {
        music.moveSongUp(false, true);
        music.prevSongCategory(true);
        music.jumpToNeighbour(true);
    } else if (onPlaying) {
        if (next) music.moveSongDown(false, true);
        else music.moveSongUp(false, true);
    } else if (!music.jumpToNeighbour(previous)) {
        return;
    }
    playSystemSe(SE_MOVE);
    music.playSelected();
}

// Up and down on their repeat pulse, while no scroll of the same direction
// runs its first frames and, after a change of direction, once a row rests.
void aScrnSpecialContents::stepSongMoves(uSpecialContentsMusicGUI& music) {
    const bool down = keyHeld(BUTTON_DOWN);
    const bool up = !down && keyHeld(BUTTON_UP);
    if (!down && !up) return;
    if (down ? music.isScrollingDown() : music.isScrollingUp()) return;
    if (down != music.mSongMoveDown && !music.areRowsAtRest()) return;
    if ((down && music.moveSongDown(isOn(BUTTON_DOWN) && !isTrigger(BUTTON_DOWN), false)) ||
        (up && music.moveSongUp(isOn(BUTTON_UP) && !isTrigger(BUTTON_UP), false)))
        playSystemSe(SE_MOVE);
}

// The voice panel, once its character is made: up and down move over the
// items, left and right change the character, the play key or a click on the
// cursor row decides, the next and previous voice keys go on from a playing
// line, back closes the panel.
void aScrnSpecialContents::stepVoiceInput(uSpecialContentsMusicGUI& music, const TrackSteps& steps) {
    countDownTimers();
    countDown(mMusicTimer);
    music.updateButtonGuide();
    music.restoreMenuMusic(false);
    music.showPreview(true);
    if (music.isCharacterChanging()) return;
    if (mPreviewFadedOut) {
        if (uScrnFader* fader = previewFader()) fader->fadeIn(kPreviewFadeInFrames);
        mPreviewFadedOut = false;
    }
    if (isTrigger(BUTTON_BACK)) {
        playSystemSe(SE_BACK);
        music.closeVoice();
        setStep(steps.back);
        return;
    }
    if ((keyHeld(BUTTON_UP) && music.moveVoiceUp()) || (keyHeld(BUTTON_DOWN) && music.moveVoiceDown()))
        playSystemSe(SE_MOVE);
    const bool held = mTouch.updateHeld();
    const s32 arrow = clickedVoiceArrow(music, held);
    const bool left = keyHeld(BUTTON_LEFT) || arrow == 0;
    if (left || keyHeld(BUTTON_RIGHT) || arrow == 1) {
        if (left) music.prevCharacter(false);
        else music.nextCharacter(false);
        playSystemSe(SE_MOVE);
        changeVoiceCharacter(music);
        return;
    }
    if (held && music.hitTestVoiceRow(music.mVoiceCursor)) mTouch.setBit(u32(music.mVoiceCursor));
    // The voices play on the play key or a click only: the decide key is
    // the category screen's, and a press held over from it would play.
    const bool play = isTrigger(BUTTON_PLAY) || mTouch.isClicked(u32(music.mVoiceCursor));
    if (play && mMusicTimer < 0.0f) {
        mMusicTimer = mMusicRepeatInterval;
        music.decideVoice();
        return;
    }
    const bool next = anyTrigger({BUTTON_NEXT, BUTTON_NEXT_ALT});
    const bool previous = !next && anyTrigger({BUTTON_PREVIOUS, BUTTON_PREVIOUS_ALT});
    if ((next || previous) && music.mVoicePlaying) stepVoiceKeys(music, next);
}

// A voice arrow is clicked as a row is: pressed on it, then released; the
// left (0) or right (1) arrow, or -1.
s32 aScrnSpecialContents::clickedVoiceArrow(uSpecialContentsMusicGUI& music, bool held) {
    s32 clicked = -1;
    for (s32 arrow = 0; arrow < 2; ++arrow) {
        const u32 item = kVoiceArrowItem + u32(arrow);
        if (held && music.hitTestVoiceArrow(arrow)) mTouch.setBit(item);
        if (!mTouch.isClicked(item)) continue;
        mTouch.clearBit(item);
        clicked = arrow;
    }
    return clicked;
}

// The line after or before the playing one plays; past the character's last
// item (next) or before its first (previous) the character changes instead.
// Until a line of the new character has played there is no item before the
// playing one: the next key plays item 0, the previous key does nothing.
void aScrnSpecialContents::stepVoiceKeys(uSpecialContentsMusicGUI& music, bool next) {
    const s32 playing = music.mPlayingItem;
    if (playing < 0 && !next) return;
    music.mKeepPlaying = true;
    music.stopVoice();
    playSystemSe(SE_MOVE);
    if (playing < 0) {
        music.jumpToNeighbourVoice(false);
        music.playSelected();
        return;
    }
    if (next && playing >= music.voiceItemCount() - 1) {
        music.nextCharacter(true);
        changeVoiceCharacter(music);
        return;
    }
    if (!next && playing <= 0) {
        music.prevCharacter(true);
        music.moveVoiceUp();
        changeVoiceCharacter(music);
        return;
    }
    if (music.mVoiceCursor != playing) music.jumpToNeighbourVoice(!next);
    else if (next) music.moveVoiceDown();
    else music.moveVoiceUp();
    music.playSelected();
}

void aScrnSpecialContents::changeVoiceCharacter(uSpecialContentsMusicGUI& music) {
    music.changeCharacter();
    uScrnFader* fader = previewFader();
    if (fader == nullptr) return;
    fader->start(0.0f, 1.0f, kPreviewFadeOutFrames, OPAQUE_BLACK);
    mPreviewFadedOut = true;
}

void aScrnSpecialContents::stepTrackInput(uSpecialContentsMusicGUI& music, const TrackSteps& steps) {
    if (music.getKind() == uSpecialContentsMusicGUI::KIND_TRACKS) {
        stepSongInput(music, steps);
        return;
    }
    if (music.getKind() == uSpecialContentsMusicGUI::KIND_VOICE) {
        stepVoiceInput(music, steps);
        return;
    }
    countDownTimers();
    countDown(mMusicTimer);
    if ((keyHeld(BUTTON_UP) && music.moveTrack(-1)) || (keyHeld(BUTTON_DOWN) && music.moveTrack(1)))
        playSystemSe(SE_MOVE);
    s32 page = 0;
    if (keyHeld(BUTTON_LEFT) || anyTrigger({BUTTON_PREVIOUS, BUTTON_PREVIOUS_ALT})) page = -1;
    else if (keyHeld(BUTTON_RIGHT) || anyTrigger({BUTTON_NEXT, BUTTON_NEXT_ALT})) page = 1;
    if (page != 0 && music.movePage(page)) {
        playSystemSe(SE_MOVE);
        if (music.isAddOnPage(music.mPage) && !music.mAsked) {
            askAddOn(steps.question);
            return;
        }
    }
    if (isTrigger(BUTTON_BACK)) {
        playSystemSe(SE_BACK);
        music.leave();
        setStep(steps.back);
        return;
    }
    // The voices play on the play key or a click only: the decide key is
    // the category screen's, and a press held over from it would play.
    const bool play = isTrigger(BUTTON_PLAY) || mTouch.isClicked(u32(music.mTrack));
    if (mTouch.updateHeld()) {
        for (s32 track = 0; track < uSpecialContentsMusicGUI::PAGE_TRACKS; ++track)
            if (track == music.mTrack && music.hitTrack(track)) mTouch.setBit(u32(track));
    }
    if (play && mMusicTimer < 0.0f && music.playTrack()) {
        mMusicTimer = mMusicRepeatInterval;
        setStep(steps.play);
    }
}
