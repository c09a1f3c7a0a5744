// uSpecialContentsArtGUI's picture list: the gallery constants, the NEW
// flags over the seen bits, the ten rows (rows 0 and 9 only carry the
// one-row scroll), the moves with their wraps and the preview picture.
#include <cstdio>

#include "app/resource/sResource.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "gui/system/sGUI.h"
#include "render/texture/rTexture.h"

namespace {

using Art = uSpecialContentsArtGUI;

struct ArtCategory {
    s32 mTitle;
    s32 mFirstItem;
    s32 mFirstNew;
};
// Categories 8 and 9 take their messages from the add-on file.
constexpr ArtCategory kArtCategories[Art::CATEGORY_NUM] = {
    {1, 9, 0},   {2, 17, 9},  {3, 25, 18}, {4, 33, 27}, {5, 41, 36},
    {6, 49, 45}, {7, 57, 54}, {8, 75, 73}, {0, 3, 96},  {1, 27, 119},
};
constexpr s32 kArtAddOnPictures = 25;
constexpr const char* kArtAddOnPicture = "UI\\4_menu\\49_dlc\\tex\\art_picture09_%02d_BM_NOMIP_HQ";
constexpr const char* kArtAddOnMessagesJpn = "msgCommon\\dlc\\special_contents_art_DLC_jpn";
constexpr const char* kArtAddOnMessagesEng = "msgCommon\\dlc\\special_contents_art_DLC_eng";
constexpr s32 kArtLockedCategory = 7;

bool isArtGuiJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

bool isArtSetCleared(s32 set) {
    const sAppSaveData* save = sAppSaveData::getInstance();
    return save != nullptr && save->isSetCleared(set);
}

bool artTextureExists(const char* path) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return false;
    cResource* texture = manager->getResource(&rTexture::DTI, path, sResource::OPTION_SYNC);
    if (texture == nullptr) return false;
    manager->release(texture);
    return true;
}

}  // namespace

// ---- Constants ----

s32 uSpecialContentsArtGUI::itemCount(s32 category) { return pictureCount(category); }

s32 uSpecialContentsArtGUI::titleMessage(s32 category) {
    return category >= 0 && category < CATEGORY_NUM ? kArtCategories[category].mTitle : -1;
}

s32 uSpecialContentsArtGUI::firstItemMessage(s32 category) {
    return category >= 0 && category < CATEGORY_NUM ? kArtCategories[category].mFirstItem : -1;
}

s32 uSpecialContentsArtGUI::newIndexOf(s32 category, s32 item) {
    if (item < 1 || item > itemCount(category)) return -1;
    return kArtCategories[category].mFirstNew + item - 1;
}

s32 uSpecialContentsArtGUI::categoryBefore(s32 category, bool addOn) {
    if (category <= 0) return addOn ? 9 : 7;
    return category - 1;
}

s32 uSpecialContentsArtGUI::categoryAfter(s32 category, bool addOn) {
    if (category == 7) return addOn ? 8 : 0;
    if (category >= 9 || category < 0) return 0;
    return category + 1;
}

// ---- NEW flags and the add-on ----

void uSpecialContentsArtGUI::loadNewFlags() {
    nSpecialContents::loadNewFlags(mNewFlags, ADD_ON_NEW_BASE, nSpecialContents::WORD_ART);
    nSpecialContents::loadNewFlags(mNewFlags + ADD_ON_NEW_BASE, NEW_NUM - ADD_ON_NEW_BASE,
                                   nSpecialContents::WORD_ART_ADD_ON);
}

void uSpecialContentsArtGUI::storeNewFlags() {
    nSpecialContents::storeNewFlags(mNewFlags, ADD_ON_NEW_BASE, nSpecialContents::WORD_ART);
    nSpecialContents::storeNewFlags(mNewFlags + ADD_ON_NEW_BASE, NEW_NUM - ADD_ON_NEW_BASE,
                                    nSpecialContents::WORD_ART_ADD_ON);
}

void uSpecialContentsArtGUI::checkAddOn() {
    mAddOnIncomplete = false;
    mAddOnAvailable = false;
    for (s32 i = 0; i < kArtAddOnPictures && !mAddOnIncomplete; ++i) {
        char path[PATH_SIZE];
        std::snprintf(path, sizeof path, kArtAddOnPicture, i);
        if (!artTextureExists(path)) mAddOnIncomplete = true;
    }
    char path[PATH_SIZE];
    mAddOnArtMessages.release();
    if (nAddOnContent::makePath(path, sizeof path, isArtGuiJapanese() ? kArtAddOnMessagesJpn : kArtAddOnMessagesEng))
        mAddOnArtMessages.loadAsNamed(path);
    if (!mAddOnArtMessages.isLoaded()) {
        mAddOnIncomplete = true;
        return;
    }
    mAddOnAvailable = !mAddOnIncomplete;
}

// ---- Rows ----

void uSpecialContentsArtGUI::fillRow(s32 row, s32 item) {
    mRowItems[row] = item >= 1 && item <= itemCount(mPictureCategory) ? item : 0;
}

void uSpecialContentsArtGUI::openPictureListRows() {
    mCursorRow = 1;
    mPictureCategory = 0;
    mPicture = 1;
    mTopItem = 1;
    mScrolling = false;
    mScrollDirection = false;
    for (s32 row = 0; row < ROW_NUM; ++row) {
        fillRow(row, row);
        mRowNew[row] = false;
    }
    mBarPos = 0;
    showCategoryName();
    showPicturePreview();
    showRowParts();
    playRows(SEQ_PART_OPEN, SEQ_PART_OPEN);
}

void uSpecialContentsArtGUI::selectCategory(s32 previous) {
    showCategoryName();
    mCursorRow = 1;
    mPicture = 1;
    mTopItem = 1;
    mScrolling = false;
    // Only a list longer than its rows has a bar to drag.
    if (itemCount(previous) > VISIBLE_ROWS) mBarShown = false;
    if (itemCount(mPictureCategory) > VISIBLE_ROWS) mBarShown = true;
    mBarPos = 0;
    for (s32 row = 0; row < ROW_NUM; ++row) fillRow(row, row);
    showPicturePreview();
    applyLockedRule();
    refreshNewMarks();
    showRowParts();
    playRows(SEQ_ROW_CURSOR, SEQ_ROW_NORMAL);
}

void uSpecialContentsArtGUI::prevCategory() {
    const s32 previous = mPictureCategory;
    mPictureCategory = categoryBefore(mPictureCategory, mAddOnAvailable);
    selectCategory(previous);
}

void uSpecialContentsArtGUI::nextCategory() {
    const s32 previous = mPictureCategory;
    mPictureCategory = categoryAfter(mPictureCategory, mAddOnAvailable);
    selectCategory(previous);
}

bool uSpecialContentsArtGUI::moveDown(bool holding, bool force) {
    const s32 items = itemCount(mPictureCategory);
    if (mDragging || (mBarAppearing && !force) || items <= 0) return false;
    const bool noWrapCategory = mPictureCategory == 6 || mPictureCategory == 8;
    if (holding && noWrapCategory && mPicture == items) return false;
    ++mPicture;
    const s32 lastRow = items < VISIBLE_ROWS ? items : VISIBLE_ROWS;
    if (mCursorRow != lastRow) {
        ++mCursorRow;
        mScrolling = false;
        mScrollDirection = false;
        refreshRows();
        return true;
    }
    if (mPicture <= items) {
        ++mTopItem;
        mScrolling = true;
        mScrollDirection = false;
        ++mBarPos;
        showPicturePreview();
        showRowParts();
        playRowScroll(true);
        return true;
    }
    mPicture = 1;
    mCursorRow = 1;
    mTopItem = 1;
    mBarPos = 0;
    if (items > VISIBLE_ROWS) {
        // The jump waits for the refill the area asks for once the rows rest.
        mScrolling = true;
        mScrollDirection = true;
        showPicturePreview();
        playRows(SEQ_ROW_CURSOR, SEQ_ROW_NORMAL);
        return true;
    }
    mScrolling = false;
    mScrollDirection = false;
    refreshRows();
    return true;
}

bool uSpecialContentsArtGUI::moveUp(bool holding, bool force) {
    const s32 items = itemCount(mPictureCategory);
    if (mDragging || (mBarAppearing && !force) || items <= 0) return false;
    const bool noWrapCategory = mPictureCategory == 6 || mPictureCategory == 8;
    if (holding && noWrapCategory && mPicture == 1) return false;
    const bool wasFirst = mPicture == 1;
    --mPicture;
    if (mCursorRow != 1) {
        mScrolling = false;
        mScrollDirection = true;
        --mCursorRow;
        refreshRows();
    } else if (wasFirst) {
        mPicture = items;
        if (items <= VISIBLE_ROWS) {
            mScrolling = false;
            mCursorRow = items;
            refreshRows();
        } else {
            mCursorRow = VISIBLE_ROWS;
            mScrolling = true;
            mTopItem = items - VISIBLE_ROWS + 1;
            mBarPos = items - VISIBLE_ROWS;
            showPicturePreview();
            playRows(SEQ_ROW_CURSOR, SEQ_ROW_NORMAL);
        }
    } else {
        mScrolling = true;
        mScrollDirection = true;
        --mBarPos;
        showPicturePreview();
        mTopItem = mPicture;
        showRowParts();
        playRowScroll(false);
    }
    return true;
}

bool uSpecialContentsArtGUI::moveToRow(s32 row) {
    if (mDragging || row < 1 || row > VISIBLE_ROWS) return false;
    const s32 items = itemCount(mPictureCategory);
    const s32 item = items > VISIBLE_ROWS ? row + mTopItem - 1 : row;
    if (item > items) return false;
    mCursorRow = row;
    mPicture = item;
    mScrolling = false;
    mScrollDirection = false;
    refreshRows();
    return true;
}

// The rows keep the items of before the step while their scroll runs; the
// area asks for this once they rest.
void uSpecialContentsArtGUI::refreshRows() {
    if (mScrolling && (mCursorRow == 1 || mCursorRow == VISIBLE_ROWS)) refillRows();
    showPicturePreview();
    applyLockedRule();
    refreshNewMarks();
    showRowParts();
    playRows(SEQ_ROW_CURSOR, SEQ_ROW_NORMAL);
}

void uSpecialContentsArtGUI::refillRows() {
    if (itemCount(mPictureCategory) <= VISIBLE_ROWS) return;
    for (s32 row = 0; row < ROW_NUM; ++row) fillRow(row, mPicture - mCursorRow + row);
    showPicturePreview();
    mScrolling = false;
}

void uSpecialContentsArtGUI::refreshNewMarks() {
    s32 shift = 0;
    if (mScrolling) shift = mScrollDirection ? 1 : -1;
    for (s32 row = 0; row < ROW_NUM; ++row) {
        const s32 item = mPicture - mCursorRow + row + shift;
        const bool rowShowsMarks = row != 0 || mPictureCategory == 6;
        mRowNew[row] = rowShowsMarks && isNew(newIndexOf(mPictureCategory, item));
    }
}

void uSpecialContentsArtGUI::showPicturePreview() {
    char path[uSpecialContentsArtViewGUI::PATH_LIMIT + 1];
    if (!uSpecialContentsArtViewGUI::picturePathOf(path, mPictureCategory, mPicture - 1, isArtGuiJapanese(),
                                                   isArtSetCleared(1), isArtSetCleared(2)))
        return;
    mPreviewPath = path;
    nSpecialContents::swapTexture(*this, PREVIEW_SLOT, path);
}

// A locked picture of the last base category loses its NEW mark as soon as
// the cursor rests on it: there is nothing more to see until its set is
// cleared.
void uSpecialContentsArtGUI::applyLockedRule() {
    if (mPictureCategory != kArtLockedCategory || isArtSetCleared(mPicture) || mViewerOpen) return;
    const s32 index = newIndexOf(mPictureCategory, mPicture);
    if (index < 0) return;
    mNewFlags[index] = 0;
    nSpecialContents::setSeen(nSpecialContents::WORD_ART, index, true);
}

void uSpecialContentsArtGUI::markPictureSeen() {
    const s32 index = newIndexOf(mPictureCategory, mPicture);
    if (index < 0) return;
    mNewFlags[index] = 0;
    if (mCursorRow >= 0 && mCursorRow < ROW_NUM) mRowNew[mCursorRow] = false;
    showRowParts();
    setRowSequence(mCursorRow, SEQ_PART_DECIDED);
    if (index < ADD_ON_NEW_BASE)
        nSpecialContents::setSeen(nSpecialContents::WORD_ART, index, true);
    else
        nSpecialContents::setSeen(nSpecialContents::WORD_ART_ADD_ON, index - ADD_ON_NEW_BASE, true);
}
