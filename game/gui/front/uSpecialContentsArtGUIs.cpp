#include "game/gui/front/uSpecialContentsArtGUIs.h"

#include <algorithm>
#include <string>

#include <new>

#include "app/main/sMain.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "game/app/cAppMainLink.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/front/uSpecialContentsArtMovieGUI.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uSpecialContentsArtGUI, uAppGUI, 0);

namespace {

constexpr f32 kPrepareFrames = 2.0f;
constexpr f32 kSequenceFrames = 2.0f;

std::string indexedName(const char* prefix, s32 index) { return prefix + std::to_string(index); }

}  // namespace

// ---- uSpecialContentsArtGUI ----

uSpecialContentsArtGUI::uSpecialContentsArtGUI() : cSpecialContentsGUI(nGameGUILayout::EXTRA_ART) {
    KxAllocator* allocator = kxAllocatorOf(&uSpecialContentsArtMovieGUI::DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(sizeof(uSpecialContentsArtMovieGUI), 16,
                                                                uSpecialContentsArtMovieGUI::DTI.getId())
                                       : nullptr;
    if (block == nullptr) return;
    auto* player = ::new (block) uSpecialContentsArtMovieGUI();
    mPlayer.set(player);
    sAppUnit* units = sAppUnit::getInstance();
    const u64 attributes = PLAYER_ATTRIBUTES;
    if (units != nullptr) units->addUnit(sAppUnit::LINE_GUI_01, player, &attributes);
}

uSpecialContentsArtGUI::~uSpecialContentsArtGUI() {
    unbindMovieTarget();
    cUnit* player = mPlayer.get();
    mPlayer.set(nullptr);
    if (player == nullptr) return;
    // A filed player goes with the unit lines; one never filed is ours.
    if (player->getMoveLine() == cUnit::MOVE_LINE_NONE)
        kxDelete(player);
    else
        player->requestDelete();
}

void uSpecialContentsArtGUI::init() {
    cSpecialContentsGUI::init();
    bindPictureRows();
    loadNewFlags();
    checkAddOn();
    bindMovieScreen();
    // The curtain's variant changes from visit to visit.
    if (const sMain* main = sMain::getInstance()) seedCurtain(main->mFrameTimer);
}

void uSpecialContentsArtGUI::openCategoryScreen() {
    runFlow(FLOW_OPEN);
    setShown(true);
    showFace(FACE_MENU);
    // Back from a list, the ribbon names the gallery again.
    setTitle(TITLE_MENU);
}

void uSpecialContentsArtGUI::closeScreen() {
    storeNewFlags();
    runFlow(FLOW_CLOSE);
    if (mpFaceNulls[FACE_MENU] != nullptr) setShown(false);
}

void uSpecialContentsArtGUI::move() {
    cSpecialContentsGUI::move();
    tick(mDecideTimer);
    tick(mPrepareTimer);
    tick(mSequenceTimer);
    refreshMovieScreen();
}

void uSpecialContentsArtGUI::rebuildCategoryScreen() {
    mCategoryListBuilt = true;
    runFlow(FLOW_OPEN);
    showFace(FACE_MENU);
    setTitle(TITLE_MENU);
}

bool uSpecialContentsArtGUI::moveMenuTo(s32 category) {
    if (category < SCREEN_PICTURES || category > SCREEN_MOVIES || category == mCategoryCursor) return false;
    mCategoryCursor = category;
    return true;
}

bool uSpecialContentsArtGUI::hitCategory(s32 category) { return isPointerOn(indexedName("i_category", category).c_str()); }

bool uSpecialContentsArtGUI::selectMovie(s32 entry) {
    if (entry < 1 || entry > MOVIE_NUM || entry == mMovieCursor) return false;
    mMovieCursor = entry;
    return true;
}

bool uSpecialContentsArtGUI::hitMovie(s32 entry) { return isPointerOn(indexedName("i_movie", entry).c_str()); }

bool uSpecialContentsArtGUI::prepareMovie() {
    if (mMovieCursor < 1 || mMovieCursor > MOVIE_NUM) return false;
    mMovie = mMovieCursor;
    mPrepareTimer = kPrepareFrames;
    mMoviePaused = false;
    return true;
}

uSpecialContentsArtMovieGUI* uSpecialContentsArtGUI::getMoviePlayer() const {
    cUnit* unit = mPlayer.get();
    return kxCast<uSpecialContentsArtMovieGUI>(unit);
}

// Entries count from 1, rows from 0; the gallery works at the collection
// level, whose table set is the main system's there.
const nVask::APP_TABLE_SPECIAL_CONTENTS_MOVIE::LIST* uSpecialContentsArtGUI::getSelectedMovieRow() const {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* set = main != nullptr ? main->getAppTable() : nullptr;
    if (mMovie < 1 || set == nullptr || !set->isKindOf(&nVask::sAppTable::DTI)) return nullptr;
    return kxTableRow(static_cast<const nVask::sAppTable*>(set)->mSPECIAL_CONTENTS_MOVIE, u32(mMovie - 1));
}

void uSpecialContentsArtGUI::startSelectedMovie() {
    uSpecialContentsArtMovieGUI* player = getMoviePlayer();
    const auto* row = getSelectedMovieRow();
    // A row without a file has nothing to play: the theater goes back to
    // its list as after a movie's end.
    if (player == nullptr || row == nullptr || row->path.text() == nullptr || row->path.text()[0] == '\0') return;
    player->startMovie(row->path.text());
    mMovieActive = true;
    mMoviePaused = false;
}

void uSpecialContentsArtGUI::pauseSelectedMovie() {
    mMoviePaused = true;
    if (uSpecialContentsArtMovieGUI* player = getMoviePlayer()) player->pauseMovie();
}

void uSpecialContentsArtGUI::resumeSelectedMovie() {
    mMoviePaused = false;
    if (uSpecialContentsArtMovieGUI* player = getMoviePlayer()) player->resumeMovie();
}

void uSpecialContentsArtGUI::stopSelectedMovie() {
    if (uSpecialContentsArtMovieGUI* player = getMoviePlayer()) player->stopMovie();
    mMovieActive = false;
    mMoviePaused = false;
}

bool uSpecialContentsArtGUI::isMovieStarting() const {
    const uSpecialContentsArtMovieGUI* player = getMoviePlayer();
    return player != nullptr && player->isStarting();
}

bool uSpecialContentsArtGUI::isMovieFinished() const {
    const uSpecialContentsArtMovieGUI* player = getMoviePlayer();
    return player == nullptr || player->routine() == uSpecialContentsArtMovieGUI::ROUTINE_IDLE;
}

void uSpecialContentsArtGUI::setSubtitleWindowState(u8 state) {
    mSubtitleSequence = mSubtitleWindowState != 0 ? SEQ_SUBTITLE_NAME : SEQ_SUBTITLE_PLAIN;
    mSubtitleWindowState = state;
}

void uSpecialContentsArtGUI::enterSequence(u32 sequence) {
    mSequence = sequence;
    mSequenceTimer = kSequenceFrames;
    if (sequence == SEQ_MOVIE_OUT) {
        mMovieActive = false;
        mMovie = 0;
    }
}

void uSpecialContentsArtGUI::showPictureList() {
    mPictureListShown = true;
    runFlow(FLOW_PICTURES);
    showFace(FACE_PICTURES);
}

void uSpecialContentsArtGUI::closePictureList() {
    mPictureListShown = false;
    runFlow(FLOW_CLOSE);
    playRows(SEQ_PART_CLOSE, SEQ_PART_CLOSE);
}

s32 uSpecialContentsArtGUI::pictureCount(s32 category) {
    return category >= 0 && category < CATEGORY_NUM ? PICTURE_COUNTS[category] : 0;
}

bool uSpecialContentsArtGUI::isPictureAvailable(s32 category, s32 picture) const {
    return picture >= 1 && picture <= pictureCount(category);
}

bool uSpecialContentsArtGUI::movePicture(s32 step) {
    s32 category = mPictureCategory;
    s32 picture = mPicture + step;
    if (picture < 1) {
        category = (category + CATEGORY_NUM - 1) % CATEGORY_NUM;
        picture = pictureCount(category);
    } else if (picture > pictureCount(category)) {
        category = (category + 1) % CATEGORY_NUM;
        picture = 1;
    }
    const bool moved = category != mPictureCategory || picture != mPicture;
    mPictureCategory = category;
    mPicture = picture;
    return moved;
}

bool uSpecialContentsArtGUI::switchCategory(s32 step) {
    if (step == 0) return false;
    mPictureCategory = ((mPictureCategory + step) % CATEGORY_NUM + CATEGORY_NUM) % CATEGORY_NUM;
    mPicture = 1;
    mScroll = 0;
    return true;
}

bool uSpecialContentsArtGUI::selectPicture(s32 picture) {
    if (!isPictureAvailable(mPictureCategory, picture) || picture == mPicture) return false;
    mPicture = picture;
    return true;
}

bool uSpecialContentsArtGUI::hitPicture(s32 picture) { return isPointerOn(indexedName("i_picture", picture).c_str()); }

s32 uSpecialContentsArtGUI::hitArrow() {
    if (isPointerOn("i_arrow_R")) return 0;
    if (isPointerOn("i_arrow_L")) return 1;
    return -1;
}
