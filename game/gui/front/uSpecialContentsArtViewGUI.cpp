#include "game/gui/front/uSpecialContentsArtViewGUI.h"

#include <cstdio>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/system/sGUI.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uSpecialContentsArtViewGUI, uAppGUI, 0);

namespace {

using View = uSpecialContentsArtViewGUI;

// Page counts by group and index, for the Japanese and the English texts;
// 0 where a group has no picture.
constexpr u8 kArtViewPagesJpn[View::GROUP_NUM][View::INDEX_NUM] = {
    {2, 2, 1, 1, 1, 2, 1, 2},
    {2, 3, 1, 2, 1, 1, 1, 1},
    {2, 4, 1, 3, 2, 2, 2, 2},
    {2, 4, 3, 3, 2, 1, 1, 2},
    {2, 2, 2, 3, 2, 1, 1, 2},
    {2, 2, 2, 2, 1, 2, 1, 2},
    {3, 1, 4, 3, 2, 3, 3, 3, 2, 3, 5, 2, 3, 3, 3, 5, 5, 6},
    {4, 5},
    {8, 5, 9, 5, 5, 10, 10, 6, 9, 9, 9, 10, 9, 9, 8, 9, 9, 9, 9, 9, 8, 8, 10},
    {5, 4},
};
constexpr u8 kArtViewPagesEng[View::GROUP_NUM][View::INDEX_NUM] = {
    {3, 2, 1, 1, 1, 2, 1, 2},
    {2, 3, 1, 2, 1, 1, 1, 1},
    {2, 4, 1, 3, 2, 2, 2, 2},
    {2, 4, 4, 3, 2, 1, 1, 2},
    {2, 2, 2, 3, 2, 1, 1, 2},
    {2, 2, 2, 2, 1, 2, 1, 2},
    {3, 1, 4, 3, 3, 3, 4, 3, 3, 3, 5, 2, 4, 3, 3, 5, 5, 6},
    {5, 5},
    {9, 5, 9, 5, 5, 11, 10, 7, 10, 11, 12, 12, 9, 11, 8, 12, 12, 12, 10, 11, 9, 9, 12},
    {6, 2},
};

constexpr const char* kArtViewMessagesJpn = "msgCommon\\special_contents_art_jpn";
constexpr const char* kArtViewMessagesEng = "msgCommon\\special_contents_art_eng";
constexpr const char* kArtViewAddOnJpn = "msgCommon\\dlc\\special_contents_art_DLC_jpn";
constexpr const char* kArtViewAddOnEng = "msgCommon\\dlc\\special_contents_art_DLC_eng";
constexpr const char* kArtPicture = "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture%02d_%02d_BM_NOMIP_HQ";
constexpr const char* kArtPictureJpn = "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture%02d_%02d_BM_NOMIP_HQ_jpn";
constexpr const char* kArtPictureEng = "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture%02d_%02d_BM_NOMIP_HQ_eng";
constexpr const char* kArtPictureCleared = "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture%02d_%02d_1_BM_NOMIP_HQ";
constexpr const char* kArtPictureAddOn = "UI\\4_menu\\49_dlc\\tex\\art_picture09_%02d_BM_NOMIP_HQ";
constexpr s32 kArtViewGuideActions[] = {39, 40, 38, 36, 35, 1};
constexpr s32 kArtViewSetVX = 1;
constexpr s32 kArtViewSetQK = 2;

bool isArtViewSetCleared(s32 set) {
    const sAppSaveData* save = sAppSaveData::getInstance();
    return save != nullptr && save->isSetCleared(set);
}

}  // namespace

uSpecialContentsArtViewGUI::uSpecialContentsArtViewGUI() : cSpecialContentsGUI(nGameGUILayout::EXTRA_ART_VIEW) {}

uSpecialContentsArtViewGUI::~uSpecialContentsArtViewGUI() {
    nAppMessageFile::release(mpMessages);
    nAppMessageFile::release(mpAddOnMessages);
}

bool uSpecialContentsArtViewGUI::isJapanese() const {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

void uSpecialContentsArtViewGUI::init() {
    cSpecialContentsGUI::init();
    loadMessageFiles();
    bindParts();
    mTextShown = true;
    mTestimonyFrame = isJapanese() ? 0 : 1;
    setLanguageFrames(mTestimonyFrame);
    setShown(false);
    mMode = MODE_IDLE;
    setPlay(false);
    setPriority(15);
    const sInputAction* input = sInputAction::getInstance();
    const s32 style = input != nullptr && !input->isPadMode() ? 4 : 3;
    mGuide = cButtonGuideRequest{};
    for (s32 action : kArtViewGuideActions) mGuide.addItem(action, -1, style);
}

// The base file in the text language; the add-on file only where the
// add-on folder holds it (its path must fit).
void uSpecialContentsArtViewGUI::loadMessageFiles() {
    const bool japanese = isJapanese();
    nAppMessageFile::release(mpMessages);
    mpMessages = nAppMessageFile::loadLocalised(japanese ? kArtViewMessagesJpn : kArtViewMessagesEng);
    nAppMessageFile::release(mpAddOnMessages);
    char path[PATH_SIZE];
    if (nAddOnContent::makePath(path, sizeof path, japanese ? kArtViewAddOnJpn : kArtViewAddOnEng))
        mpAddOnMessages = nAppMessageFile::load(path);
}

void uSpecialContentsArtViewGUI::bindParts() {
    cGUIInstance* picture = findInstance("i_artPicture");
    mpPicture = kxCast<cGUIInstNull>(picture);
    mpTextWindow = findInstance("i_artTextWindow");
    auto message = [this](const char* name) -> cGUIObjMessage* {
        cGUIObject* object = mpTextWindow != nullptr ? findChild(mpTextWindow, name) : nullptr;
        return kxCast<cGUIObjMessage>(object);
    };
    mpTextJpn = message("m_text_jpn");
    mpTextEng = message("m_text_eng");
    auto* window = kxCast<cGUIInstAnimation>(mpTextWindow);
    cGUIObject* root = window != nullptr ? window->getRootObject() : nullptr;
    mpPaging = root != nullptr ? kxCast<cGUIObjChildAnimationRoot>(root->findById(PAGING_OBJECT)) : nullptr;
    mpPagingScale = window != nullptr ? findChild(window, "Null_scale") : nullptr;
    mpPageCount = root != nullptr ? kxCast<cGUIObjChildAnimationRoot>(root->findById(PAGE_COUNT_OBJECT)) : nullptr;
    for (s32 k = 0; k < PAGE_MAX; ++k) {
        cGUIObject* marker = mpPageCount != nullptr ? mpPageCount->findById(FIRST_MARKER_OBJECT + u32(k)) : nullptr;
        mpMarkers[k] = kxCast<cGUIObjChildAnimationRoot>(marker);
    }
    mpTestimony = window != nullptr ? findChild(window, "Null_testimony") : nullptr;
    if (mpTextWindow != nullptr) mpTextWindow->setMouseReaction(true);
}

// "Null_testimony" and "Null_scale" keep their language's frame.
void uSpecialContentsArtViewGUI::setLanguageFrames(u32 frame) {
    for (cGUIObject* object : {mpTestimony, mpPagingScale})
        if (object != nullptr) object->setFrame(f32(frame), true);
}

void uSpecialContentsArtViewGUI::applyIndicator() {
    if (mpPaging != nullptr) {
        mpPaging->setVisible(mPagingVisible);
        mpPaging->setChildSequenceId(mPagingSequence);
    }
    if (mpPageCount != nullptr && mPageCountSequence != 0) mpPageCount->setChildSequenceId(mPageCountSequence);
    if (mpTestimony != nullptr) {
        mpTestimony->setVisible(mTestimonyVisible);
        // Its frame stays where it is forced: the variant, not the timeline.
        mpTestimony->setFixFrame(true);
        mpTestimony->setFrame(f32(mTestimonyFrame), true);
    }
}

void uSpecialContentsArtViewGUI::applyMarkers() {
    for (s32 k = 0; k < PAGE_MAX; ++k)
        if (mpMarkers[k] != nullptr) mpMarkers[k]->setChildSequenceId(mMarkerSequences[k]);
}

void uSpecialContentsArtViewGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    cSpecialContentsGUI::setInstanceSequence(instance, sequenceId);
    if (instance == nullptr) return;
    if (cGUIObject* other = findChild(instance, isJapanese() ? "Null_eng" : "Null_jpn")) other->setVisible(false);
}

// ---- Tables ----

s32 uSpecialContentsArtViewGUI::pageCountOf(s32 group, s32 index, bool japanese) {
    if (group < 0 || group >= GROUP_NUM || index < 0 || index >= INDEX_NUM) return 0;
    return (japanese ? kArtViewPagesJpn : kArtViewPagesEng)[group][index];
}

s32 uSpecialContentsArtViewGUI::firstMessageOf(s32 group, s32 index) {
    switch (group) {
    case 7: return 870 + MESSAGES_PER_PICTURE * index;
    case 8: return 30 + MESSAGES_PER_PICTURE * index;
    case 9: return 306 + MESSAGES_PER_PICTURE * index;
    default: return group >= 0 && group < GROUP_NUM ? 78 + 96 * group + MESSAGES_PER_PICTURE * index : -1;
    }
}

bool uSpecialContentsArtViewGUI::picturePathOf(char (&out)[PATH_LIMIT + 1], s32 group, s32 index, bool japanese,
                                               bool vxCleared, bool qkCleared) {
    out[0] = '\0';
    const char* variant = japanese ? kArtPictureJpn : kArtPictureEng;
    auto format = [&out](const char* pattern, s32 a, s32 b) { std::snprintf(out, sizeof out, pattern, a, b); };
    if (group >= 0 && group <= 5) {
        const bool language = (group == 2 && index == 7) || (group == 3 && index == 3);
        format(language ? variant : kArtPicture, group + 1, index);
    } else if (group == 6) {
        if (index <= 1) format(kArtPicture, 0, index);
        else if (index <= 9) format(kArtPicture, 7, index - 2);
        else format(kArtPicture, 8, index - 10);
    } else if (group == 7) {
        const bool cleared = index == 0 ? vxCleared : qkCleared;
        format(cleared ? kArtPictureCleared : variant, 8, 8 + index);
    } else if (group == 8 || group == 9) {
        std::snprintf(out, sizeof out, kArtPictureAddOn, group == 8 ? index : index + 23);
    } else {
        return false;
    }
    return true;
}

s32 uSpecialContentsArtViewGUI::pageCount() const { return pageCountOf(mGroup, mIndex, isJapanese()); }

const rGUIMessage* uSpecialContentsArtViewGUI::messagesOf(s32 group) const {
    return group == 8 || group == 9 ? mpAddOnMessages : mpMessages;
}

const char* uSpecialContentsArtViewGUI::currentText() const {
    const rGUIMessage* messages = messagesOf(mGroup);
    if (messages == nullptr || mMessage < 0 || u32(mMessage) >= messages->getMessageCount()) return nullptr;
    return messages->getMessage(u32(mMessage));
}

// ---- Opening and closing ----

void uSpecialContentsArtViewGUI::playFlow(u32 flow) {
    const nGUI::FlowRecord* record = findFlow(flow);
    if (record == nullptr) return;
    setShown(true);
    setPlay(true);
    gotoFlow(record, false);
}

void uSpecialContentsArtViewGUI::openPicture(bool animate) {
    mMode = animate ? MODE_OPEN_ANIMATED : MODE_OPEN;
    setShown(true);
    playFlow(u32(mMode));
    mTextSequence = SEQ_TEXT_SHOWN;
    setInstanceSequence(mpTextWindow, SEQ_TEXT_SHOWN);
    mTextShown = true;
    mMessage = firstMessageOf(mGroup, mIndex);
    const bool japanese = isJapanese();
    if (mpTextWindow != nullptr) {
        if (cGUIObject* shown = findChild(mpTextWindow, japanese ? "Null_jpn" : "Null_eng")) shown->setVisible(true);
        if (cGUIObject* hidden = findChild(mpTextWindow, japanese ? "Null_eng" : "Null_jpn")) hidden->setVisible(false);
    }
    mTestimonyFrame = japanese ? 0 : 1;
    setLanguageFrames(mTestimonyFrame);
    mPage = 1;
    showPage();
    mPanX = mPanY = 0.0f;
    mHalfX = mWidth * 0.5f;
    mHalfY = mHeight * 0.5f;
    refreshPageIndicator();
    loadPictureTexture();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mGuide);
}

void uSpecialContentsArtViewGUI::closePicture() {
    mMode = MODE_CLOSED;
    playFlow(FLOW_CLOSE);
    mTextSequence = SEQ_TEXT_HIDDEN;
    setInstanceSequence(mpTextWindow, SEQ_TEXT_HIDDEN);
    refreshPageIndicator();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

bool uSpecialContentsArtViewGUI::isClosingDone() {
    if (mMode != MODE_CLOSED) return false;
    const nGUI::FlowRecord* flow = getCurrentFlow();
    return flow == nullptr || (flow->mId != FLOW_OPEN && flow->mId != FLOW_CLOSE);
}

// A picture part that is not an animation has nothing left to play.
bool uSpecialContentsArtViewGUI::isPictureIdle() {
    cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(mpPicture);
    return animation == nullptr || animation->isFinished();
}

void uSpecialContentsArtViewGUI::clearText() {
    uAppGUI::showMessageText(isJapanese() ? mpTextJpn : mpTextEng, nullptr);
}

void uSpecialContentsArtViewGUI::pushButtonGuide() {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr || gui->getShownButtonGuide().showsSameAs(mGuide)) return;
    gui->setButtonGuide(this, mGuide);
}

// A picture whose path cannot be found keeps the texture shown before.
void uSpecialContentsArtViewGUI::loadPictureTexture() {
    char path[PATH_LIMIT + 1];
    if (!picturePathOf(path, mGroup, mIndex, isJapanese(), isArtViewSetCleared(kArtViewSetVX),
                       isArtViewSetCleared(kArtViewSetQK)))
        return;
    rTexture* previous = replaceTexture(PICTURE_TEXTURE, path);
    if (previous != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(previous);
    // A texture object binds its entry only while the entry holds a loaded
    // texture: the first picture would otherwise never be drawn.
    const cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(mpPicture);
    const cGUIObjRoot* root = animation != nullptr ? animation->getRootObject() : nullptr;
    for (u32 k = 0; root != nullptr && k < root->getObjectCount(); ++k)
        if (cGUIObjTexture* textured = kxCast<cGUIObjTexture>(root->getObject(k))) textured->refreshTexture();
}

// ---- Pages ----

void uSpecialContentsArtViewGUI::showPage() { uAppGUI::showMessageText(isJapanese() ? mpTextJpn : mpTextEng, currentText()); }

void uSpecialContentsArtViewGUI::refreshPageIndicator() {
    const s32 pages = pageCount();
    mPagingVisible = pages != 1;
    mPagingSequence = pages == 1 ? SEQ_ONE_PAGE : SEQ_PAGES;
    mTestimonyVisible = true;
    if (pages >= 1 && pages <= PAGE_MAX) {
        mPageCountSequence = SEQ_PAGE_COUNT_BASE + u32(pages);
        if (pages == 1) mTestimonyVisible = false;
    }
    const bool japanese = isJapanese();
    mTestimonyFrame = pages < 8 ? (japanese ? 0 : 1) : (japanese ? 2 : 3);
    applyIndicator();
    refreshMarkers();
}

void uSpecialContentsArtViewGUI::refreshMarkers() {
    for (s32 k = 0; k < PAGE_MAX; ++k) mMarkerSequences[k] = k == mPage - 1 ? SEQ_MARKER_CURRENT : SEQ_MARKER_OTHER;
    applyMarkers();
}

bool uSpecialContentsArtViewGUI::prevPage() {
    const s32 pages = pageCount();
    if (pages <= 0) return false;
    if (mPage < 2) {
        mMessage += pages - 1;
        mPage = pages;
    } else {
        --mMessage;
        --mPage;
    }
    showPage();
    refreshMarkers();
    return pages != 1;
}

bool uSpecialContentsArtViewGUI::nextPage() {
    const s32 pages = pageCount();
    if (pages <= 0) return false;
    if (mPage < pages) {
        ++mMessage;
        ++mPage;
    } else {
        mMessage += 1 - pages;
        mPage = 1;
    }
    showPage();
    refreshMarkers();
    return pages != 1;
}

void uSpecialContentsArtViewGUI::toggleTextWindow() {
    mTextSequence = mTextShown ? SEQ_TEXT_HIDDEN : SEQ_TEXT_SHOWN;
    setInstanceSequence(mpTextWindow, mTextSequence);
    mTextShown = !mTextShown;
    refreshPageIndicator();
}

// ---- Zoom and pan ----

void uSpecialContentsArtViewGUI::halfOffsets() {
    mHalfX = mWidth * mSclX * 0.5f - mWidth * 0.5f;
    mHalfY = mHeight * mSclY * 0.5f - mHeight * 0.5f;
}

void uSpecialContentsArtViewGUI::zoom(s32 direction) {
    const f32 step = ZOOM_STEP * mDeltaTime;
    if (direction > 0 && mSclX < SCALE_MAX) {
        mSclX += step;
        mSclY += step;
    } else if (direction < 0 && mSclX > SCALE_MIN) {
        mSclX -= step;
        mSclY -= step;
    }
    // Both axes follow SclX, so they stop together.
    if (mSclX >= SCALE_MAX) mSclX = mSclY = SCALE_MAX;
    if (mSclX <= SCALE_MIN) mSclX = mSclY = SCALE_MIN;
    halfOffsets();
    placePicture();
}

void uSpecialContentsArtViewGUI::pan(s32 x, s32 y, s32 speed, s32 deadX, s32 deadY) {
    if (mSclX < PAN_THRESHOLD || mSclY < PAN_THRESHOLD) return;
    const f32 step = f32(speed) * mDeltaTime;
    if (x > deadX && mPosX > -2.0f * mHalfX) mPanX += step;
    else if (x < -deadX && mPosX < 0.0f) mPanX -= step;
    if (y > deadY && mPosY < 0.0f) mPanY -= step;
    else if (y < -deadY && mPosY > -2.0f * mHalfY) mPanY += step;
    clampPan();
    placePicture();
}

void uSpecialContentsArtViewGUI::clampPan() {
    auto clamp = [](f32& pos, f32 scale, f32 size) {
        const f32 lowest = -(scale - 1.0f) * size;
        if (pos > 0.0f) pos = 0.0f;
        else if (pos < lowest - CLAMP_TOLERANCE) pos = lowest;
    };
    clamp(mPosX, mSclX, mWidth);
    clamp(mPosY, mSclY, mHeight);
}

void uSpecialContentsArtViewGUI::resetView() {
    mPosX = mPosY = 0.0f;
    mSclX = mSclY = 1.0f;
    mPanX = mPanY = 0.0f;
    halfOffsets();
    placePicture();
}

void uSpecialContentsArtViewGUI::placePicture() {
    if (mpPicture == nullptr) return;
    mpPicture->setSclX(mSclX);
    mpPicture->setSclY(mSclY);
    mpPicture->setPosX(mPosX);
    mpPicture->setPosY(mPosY);
}

void uSpecialContentsArtViewGUI::move() {
    cSpecialContentsGUI::move();
    if (!isOpen()) return;
    mPosX = -mHalfX - 2.0f * (mSclX - 1.0f) * mPanX;
    mPosY = -mHalfY - 2.0f * (mSclY - 1.0f) * mPanY;
    clampPan();
    placePicture();
}
