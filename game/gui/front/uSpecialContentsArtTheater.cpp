// uSpecialContentsArtGUI's theater list: fifteen movies on seven rows with
// their wraps and one-row scrolls, the NEW marks and seen bits of decided
// movies, and the curtain that closes in the variant it opened with.
#include "game/app/sAppPad.h"
#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/system/sGUI.h"

namespace {

constexpr u32 kTheaterDownButton = 12;
constexpr u32 kTheaterUpButton = 10;
constexpr s32 kTheaterLastMovie = uSpecialContentsArtGUI::MOVIE_NUM - 1;

}  // namespace

// Row i shows movie index + i - row; `shift` keeps the movies of before a
// one-row scroll while its animation carries them on.
void uSpecialContentsArtGUI::fillMovieRows(s32 shift) {
    // The player's entry follows the movie under the cursor.
    mMovieCursor = mMovieIndex + 1;
    for (s32 row = 0; row < MOVIE_ROW_NUM; ++row) {
        const s32 movie = mMovieIndex + row - mMovieRow + shift;
        mMovieRowMovies[row] = movie >= 0 && movie <= kTheaterLastMovie ? movie : -1;
    }
    showMovieRows();
}

void uSpecialContentsArtGUI::showMovieList() {
    runFlow(FLOW_MOVIES);
    fillMovieRows(0);
}

bool uSpecialContentsArtGUI::stepMovie(bool down, bool repeating) {
    if (mDragging) return false;
    const s32 end = down ? kTheaterLastMovie : 0;
    if (repeating && mMovieIndex == end) return false;
    mMovieScrolling = false;
    if (mMovieIndex == end) {
        // The wrap jumps to the other end of the list with its bar.
        mMovieIndex = down ? 0 : kTheaterLastMovie;
        mMovieRow = down ? 1 : MOVIE_VISIBLE_ROWS;
        mMovieBarPos = down ? 0 : MOVIE_NUM - MOVIE_VISIBLE_ROWS;
        fillMovieRows(0);
        return true;
    }
    mMovieIndex += down ? 1 : -1;
    const s32 edgeRow = down ? MOVIE_VISIBLE_ROWS : 1;
    if (mMovieRow == edgeRow) {
        mMovieScrolling = true;
        mMovieBarPos += down ? 1 : -1;
        fillMovieRows(down ? -1 : 1);
    } else {
        mMovieRow += down ? 1 : -1;
        fillMovieRows(0);
    }
    return true;
}

bool uSpecialContentsArtGUI::moveMovieByPad(bool allowed) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr) return false;
    const bool down = pad->isOn(kTheaterDownButton) || pad->isTrigger(kTheaterDownButton);
    const bool up = pad->isOn(kTheaterUpButton) || pad->isTrigger(kTheaterUpButton);
    // A held direction keeps the pointer off both bars.
    mInputLock = down || up;
    if (!allowed || mDragging) return false;
    if (down) return stepMovie(true, pad->isOn(kTheaterDownButton) && pad->wasOn(kTheaterDownButton));
    if (up) return stepMovie(false, pad->isOn(kTheaterUpButton) && pad->wasOn(kTheaterUpButton));
    return false;
}

bool uSpecialContentsArtGUI::moveMovieToRow(s32 row) {
    if (mDragging || row < 1 || row > MOVIE_VISIBLE_ROWS) return false;
    const s32 movie = mMovieIndex + row - mMovieRow;
    if (movie < 0 || movie > kTheaterLastMovie) return false;
    mMovieIndex = movie;
    mMovieRow = row;
    mMovieScrolling = false;
    fillMovieRows(0);
    return true;
}

void uSpecialContentsArtGUI::decideMovie() {
    if (mMovieIndex < 0 || mMovieIndex > kTheaterLastMovie) return;
    const s32 index = MOVIE_NEW_BASE + mMovieIndex;
    mNewFlags[index] = 0;
    nSpecialContents::setSeen(nSpecialContents::WORD_ART, index, true);
    mMovieCursor = mMovieIndex + 1;
    showMovieRows();
    prepareMovie();
}

void uSpecialContentsArtGUI::playCurtain(u32 sequence) {
    // The list's close hid the screen; the theater is part of it.
    setShown(true);
    if (cGUIInstance* theater = findInstance(THEATER_NULL)) theater->setVisible(true);
    if (cGUIInstance* ribbon = findInstance("i_top_ribbon")) ribbon->setVisible(false);
    const sGUI* gui = sGUI::getInstance();
    // Japanese movies carry no subtitles of ours.
    if (gui == nullptr || gui->getLanguage(0) == 0) {
        showSubtitleWindow(false);
        showSubtitleWindow2(false);
    }
    if (sequence == SEQ_CURTAIN_OPEN) {
        static constexpr u32 kOpenings[] = {SEQ_CURTAIN_OPEN, SEQ_CURTAIN_OPEN_B, SEQ_CURTAIN_OPEN_C};
        mCurtainSequence = kOpenings[mRandom.next() % 3];
        mSubtitleSequence = SEQ_WINDOW_OPEN;
        return;
    }
    switch (mCurtainSequence) {
    case SEQ_CURTAIN_OPEN_B: mCurtainSequence = SEQ_CURTAIN_CLOSE_B; break;
    case SEQ_CURTAIN_OPEN_C: mCurtainSequence = SEQ_CURTAIN_CLOSE_C; break;
    default: mCurtainSequence = SEQ_CURTAIN_CLOSE; break;
    }
    // The window falls in the form it stands in: with the name plate or plain.
    if (mSubtitleSequence == SEQ_SUBTITLE_PLAIN || mSubtitleSequence == SEQ_WINDOW_OPEN_PLAIN)
        mSubtitleSequence = SEQ_WINDOW_CLOSE_PLAIN;
    else if (mSubtitleSequence == SEQ_SUBTITLE_NAME || mSubtitleSequence == SEQ_WINDOW_OPEN)
        mSubtitleSequence = SEQ_WINDOW_CLOSE;
}

void uSpecialContentsArtGUI::leaveCurtain() {
    if (cGUIInstance* theater = findInstance(THEATER_NULL)) theater->setVisible(false);
    if (cGUIInstance* ribbon = findInstance("i_top_ribbon")) ribbon->setVisible(true);
}
