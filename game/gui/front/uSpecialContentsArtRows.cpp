// uSpecialContentsArtGUI's picture list on its layout: the face nulls, the
// ten rows with their names, numbers and new marks, and the sequences the
// rows play for each move, which the area waits on before the next step.
#include <cstdio>
#include <iterator>

#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/gui/front/SpecialContentsListRows.h"
#include "game/gui/front/RibbonIcon.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

namespace {

using Art = uSpecialContentsArtGUI;
namespace nRows = nSpecialContentsRows;

bool isBound(const Art::cPictureRow& row) { return row.mpInstance != nullptr; }
bool isPresent(const Art::cPictureRow& row) { return isBound(row) && row.mpInstance->getVisible(); }

}  // namespace

void uSpecialContentsArtGUI::bindPictureRows() {
    mArtMessages.load(ART_MESSAGES);
    const char* const nulls[3] = {"Null_artMenu", "Null_artPicture", "Null_movie"};
    for (s32 face = 0; face < 3; ++face) mpFaceNulls[face] = kxCast<cGUIInstNull>(findInstance(nulls[face]));
    char name[32];
    for (s32 row = 0; row < ROW_NUM; ++row) {
        std::snprintf(name, sizeof name, "i_artPicList_%02d", int(row));
        cPictureRow& parts = mPictureRows[row];
        parts.mpInstance = kxCast<cGUIInstAnimation>(findInstance(name));
        parts.mpName = kxCast<cGUIObjMessage>(findChild(parts.mpInstance, "m_name"));
        parts.mpNumber = kxCast<cGUIObjMessage>(findChild(parts.mpInstance, "m_number"));
        parts.mpNewMark = nRows::markOf(parts.mpInstance, NEW_MARK_ID);
        if (parts.mpNewMark != nullptr) parts.mpNewMark->setVisible(false);
    }
    mMovieTitles.load(MOVIE_TITLES);
    for (s32 row = 0; row < MOVIE_ROW_NUM; ++row) {
        std::snprintf(name, sizeof name, "i_artPicList_big_%03d", int(10 * row));
        cPictureRow& parts = mMovieRows[row];
        parts.mpInstance = kxCast<cGUIInstAnimation>(findInstance(name));
        parts.mpName = kxCast<cGUIObjMessage>(findChild(parts.mpInstance, "m_name2"));
        parts.mpNewMark = nRows::markOf(parts.mpInstance, NEW_MARK_ID);
        if (parts.mpNewMark != nullptr) parts.mpNewMark->setVisible(false);
    }
    if (cGUIInstNull* theater = kxCast<cGUIInstNull>(findInstance("Null_theaterAll"))) theater->setVisible(false);
    cGUIInstance* ribbon = findInstance("i_top_ribbon");
    mpTitleText = kxCast<cGUIObjMessage>(findChild(ribbon, "m_top"));
    mpTitleIcon = findChild(ribbon, "t_icon");
    mpPlateText = kxCast<cGUIObjMessage>(findChild(findInstance("i_listName_a"), "m_name_list"));
    if (getLayout() != nullptr) {
        nSpecialContents::showText(mpTitleText, mArtMessages.text(0));
        nSpecialContents::showText(mpPlateText, mArtMessages.text(1));
    }
    // The screen shows once the area opens it.
    if (mpFaceNulls[FACE_MENU] != nullptr) setShown(false);
    showFace(FACE_MENU);
}

void uSpecialContentsArtGUI::showFace(s32 face) {
    for (s32 i = 0; i < 3; ++i)
        if (mpFaceNulls[i] != nullptr) mpFaceNulls[i]->setVisible(i == face);
}

void uSpecialContentsArtGUI::setRowSequence(s32 row, u32 sequence) {
    if (row < 0 || row >= ROW_NUM || !isBound(mPictureRows[row])) return;
    cPictureRow& parts = mPictureRows[row];
    const f32 frame = nRows::markFrame(parts.mpNewMark);
    nRows::playFromStart(parts.mpInstance, sequence);
    for (cPictureRow& other : mPictureRows) nRows::keepInStep(other.mpNewMark, frame);
}

void uSpecialContentsArtGUI::playRows(u32 cursor, u32 rest) {
    for (s32 row = 0; row < ROW_NUM; ++row) setRowSequence(row, row == mCursorRow ? cursor : rest);
}

void uSpecialContentsArtGUI::playRowScroll(bool down) {
    for (s32 row = 0; row < ROW_NUM; ++row) setRowSequence(row, nRows::scrollSequence(row, ROW_NUM, down));
}

void uSpecialContentsArtGUI::showRowParts() {
    for (s32 row = 0; row < ROW_NUM; ++row) {
        cPictureRow& parts = mPictureRows[row];
        const s32 item = mRowItems[row];
        if (parts.mpInstance != nullptr) parts.mpInstance->setVisible(item != 0 && nRows::isInSight(row, VISIBLE_ROWS, mScrolling));
        nRows::showNumber(parts.mpNumber, item, item != 0);
        const s32 message = item != 0 ? firstItemMessage(mPictureCategory) + item - 1 : -1;
        nSpecialContents::showText(parts.mpName, categoryText(mPictureCategory, message));
        if (parts.mpNewMark != nullptr) parts.mpNewMark->setVisible(item != 0 && mRowNew[row]);
    }
}

bool uSpecialContentsArtGUI::arePictureRowsIdle() {
    for (cPictureRow& row : mPictureRows)
        if (isPresent(row) && !row.mpInstance->isFinished()) return false;
    return true;
}

bool uSpecialContentsArtGUI::arePictureRowsInSequence(u32 sequence) {
    bool bound = false;
    for (cPictureRow& row : mPictureRows) {
        if (!isBound(row)) continue;
        bound = true;
        if (row.mpInstance->getSequenceId() != sequence || !row.mpInstance->isFinished()) return false;
    }
    return bound;
}

static_assert(std::size(decltype(uSpecialContentsArtGUI::mMovieRows){}) == uSpecialContentsArtGUI::MOVIE_ROW_NUM);

void uSpecialContentsArtGUI::showMovieRows() {
    const f32 frame = nRows::markFrame(mMovieRows[mMovieRow >= 0 && mMovieRow < MOVIE_ROW_NUM ? mMovieRow : 1].mpNewMark);
    for (s32 row = 0; row < MOVIE_ROW_NUM; ++row) {
        cPictureRow& parts = mMovieRows[row];
        if (parts.mpInstance == nullptr) continue;
        // The rows show the list at rest: the movie under the cursor on its row.
        const s32 movie = mMovieIndex + row - mMovieRow;
        const bool hasMovie = movie >= 0 && movie < MOVIE_NUM;
        const bool shown = hasMovie && nRows::isInSight(row, MOVIE_VISIBLE_ROWS, false);
        parts.mpInstance->setVisible(shown);
        nSpecialContents::showText(parts.mpName, hasMovie ? mMovieTitles.text(movie) : "");
        nRows::playFromStart(parts.mpInstance, row == mMovieRow ? SEQ_ROW_CURSOR : SEQ_ROW_NORMAL);
        if (parts.mpNewMark == nullptr) continue;
        parts.mpNewMark->setVisible(shown && isNew(MOVIE_NEW_BASE + movie));
        nRows::keepInStep(parts.mpNewMark, frame);
    }
}

// ---- The title ribbon and the list-name plate ----

void uSpecialContentsArtGUI::setTitle(s32 mode) {
    const s32 message = mode == TITLE_MENU ? 0 : mode == TITLE_PICTURES ? PICTURE_LIST_TITLE : mode == TITLE_THEATER ? THEATER_TITLE : -1;
    if (message < 0) return;
    nSpecialContents::showText(mpTitleText, mArtMessages.text(message));
    nSpecialContents::fixFrame(mpTitleIcon, mode);
    mTitleMode = mode;
}

void uSpecialContentsArtGUI::placeTitleIcon() {
    // Under the first text language, under the other: the theater's face
    // stands apart, the menu's and the pictures' alike.
    static constexpr f32 kTheaterHeights[2] = {133.0f, 130.0f}, kOtherHeights[2] = {133.0f, 133.0f};
    const f32(&heights)[2] = mTitleMode == TITLE_THEATER ? kTheaterHeights : kOtherHeights;
    nRibbonIcon::place(kxCast<cGUIObj2D>(mpTitleIcon), mpTitleText, heights);
}

void uSpecialContentsArtGUI::showCategoryName() {
    nSpecialContents::showText(mpPlateText, categoryText(mPictureCategory, titleMessage(mPictureCategory)));
}

const char* uSpecialContentsArtGUI::categoryText(s32 category, s32 message) const {
    // The add-on names its categories and pictures in its own file.
    return (category >= ADD_ON_CATEGORY ? mAddOnArtMessages : mArtMessages).text(message);
}
