#include "game/gui/investigation/uCourtRecordSampleGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

KX_DEFINE_CLASS(uCourtRecordGUI::cDetail::uSampleGUI, uAppGUI, 0);

using uSampleGUI = uCourtRecordGUI::cDetail::uSampleGUI;

const uSampleGUI::cRow uSampleGUI::ROWS[ROW_NUM] = {
    {53, 0, 6, 1, 9, 13, 1000005, 1000006},
    {49, 0, 5, 2, 11, 14, 1000001, 1000007},
    {56, 0, 4, 1, 10, 15, 1000000, 1000008},
    {67, 0, 6, 2, 12, 13, 1000005, 1000006},
};

namespace {

constexpr u32 kNameFlagged = 7, kNameBoth = 8, kNameDefault = 6;
constexpr s32 kFlagType = 5, kFlagFirst = 24, kFlagSecond = 26;

template <class T>
T* objectIn(cGUIInstAnimation* instance, const char* name, uSampleGUI& gui) {
    return instance != nullptr ? kxCast<T>(gui.findChild(instance, name)) : nullptr;
}

KxVector2 positionOf(const cGUIObject* object) {
    const auto* placed = kxCast<const cGUIObj2D>(object);
    return placed != nullptr ? KxVector2{placed->getPosX(), placed->getPosY()} : KxVector2{};
}

}  // namespace

uSampleGUI* uSampleGUI::create() { return kxNew<uSampleGUI>(); }

uSampleGUI::uSampleGUI() : uAppGUI(LAYOUT) {}

uSampleGUI::~uSampleGUI() { nAppMessageFile::release(mpMessage); }

void uSampleGUI::init() {
    uAppGUI::init();
    nAppMessageFile::release(mpMessage);
    mpMessage = nAppMessageFile::loadLocalised(MESSAGES);
    mpSample = kxCast<cGUIInstAnimation>(findInstance("i_sample"));
    mpFace = objectIn<cGUIObjChildAnimationRoot>(mpSample, "a_face_icon", *this);
    mpColor = objectIn<cGUIObjChildAnimationRoot>(mpSample, "a_color", *this);
    mpPageNumber = mpSample != nullptr ? findChild(mpSample, "a_page_no") : nullptr;
    const char* arrowNames[ARROW_NUM] = {"i_arrow_L", "i_arrow_R"};
    for (u32 n = 0; n < ARROW_NUM; ++n) {
        mpArrows[n] = kxCast<cGUIInstAnimation>(findInstance(arrowNames[n]));
        cGUIObjRoot* root = mpArrows[n] != nullptr ? mpArrows[n]->getRootObject() : nullptr;
        mpButtons[n] = root != nullptr ? root->findById(BUTTON_OBJECT) : nullptr;
    }
    hideArrows();
    mBusy = 0;
    if (mpMessage != nullptr && mpSample != nullptr) {
        showMessage("m_name_header", 0);
        showMessage("m_color_header", 3);
    }
    if (mpPageNumber != nullptr) mpPageNumber->setVisible(false);
    setShown(false);
    setPlay(true);
    mReady = 1;
}

const char* uSampleGUI::showMessage(const char* object, u32 message) {
    const char* text = mpMessage != nullptr && message < mpMessage->getMessageCount() ? mpMessage->getMessage(message) : nullptr;
    showMessageText(objectIn<cGUIObjMessage>(mpSample, object, *this), text);
    return text != nullptr ? text : "";
}

const uSampleGUI::cRow* uSampleGUI::findRow(u32 detailIndex) {
    const bool vx = nInvestigation::isVX();
    for (const cRow& row : ROWS)
        if ((vx ? row.mIndexVX : row.mIndexQK) == detailIndex) return &row;
    return nullptr;
}

u32 uSampleGUI::nameMessage(const cRow& row) {
    u32 name = row.mName;
    if (!nInvestigation::isVX()) return name;
    if (name == kNameDefault && nInvestigation::flag(kFlagType, kFlagFirst)) name = kNameFlagged;
    if (name == kNameFlagged && nInvestigation::flag(kFlagType, kFlagSecond)) name = kNameBoth;
    return name;
}

u32 uSampleGUI::faceSequence(const cRow& row) {
    const bool flagged = nInvestigation::isVX() && nInvestigation::flag(kFlagType, kFlagFirst);
    return row.mFace == 1000005 && flagged ? FACE_FLAGGED : row.mFace;
}

void uSampleGUI::setPage(u32 page) {
    if (page >= 4) return;
    const sAppGUI* gui = sAppGUI::getInstance();
    const auto* record = kxCast<uCourtRecordGUI>(gui != nullptr ? gui->peekCourtRecordGUI() : nullptr);
    const cRow* row = record != nullptr ? findRow(record->getDetailIndex(s32(page))) : nullptr;
    if (row == nullptr) return;
    if (mpMessage != nullptr && mpSample != nullptr) {
        mNameText = showMessage("m_name", nameMessage(*row));
        showMessage("m_place_header", row->mPlaceHeader);
        showMessage("m_place", row->mPlace);
        showMessage("m_color", row->mColor);
    }
    if (mpFace != nullptr) mpFace->setChildSequenceId(faceSequence(*row));
    if (mpColor != nullptr) mpColor->setChildSequenceId(row->mColorSequence);
}

void uSampleGUI::showArrows() {
    for (cGUIInstAnimation* arrow : mpArrows) {
        if (arrow == nullptr) continue;
        arrow->setVisible(true);
        setInstanceSequence(arrow, SEQ_IDLE);
    }
}

void uSampleGUI::hideArrows() {
    for (cGUIInstAnimation* arrow : mpArrows) {
        if (arrow == nullptr) continue;
        arrow->setVisible(false);
        setInstanceSequence(arrow, SEQ_HIDDEN);
    }
}

void uSampleGUI::move() {
    uAppGUI::move();
    for (cGUIInstAnimation* arrow : mpArrows)
        if (arrow != nullptr && arrow->getSequenceId() == SEQ_PRESSED && arrow->isFinished()) setInstanceSequence(arrow, SEQ_IDLE);
}

bool uSampleGUI::getPageNumberPlace(KxVector4& place) const {
    if (mpSample == nullptr || mpPageNumber == nullptr) return false;
    const KxVector2 offset = positionOf(mpPageNumber);
    place = {mpSample->getPosX() + offset.x, mpSample->getPosY() + offset.y, 0.0f, 0.0f};
    return true;
}

s32 uSampleGUI::hitTestArrows(const KxVector2& point) {
    for (u32 n = 0; n < ARROW_NUM; ++n) {
        if (mpArrows[n] == nullptr || mpButtons[n] == nullptr || mpArrows[n]->getSequenceId() != SEQ_IDLE) continue;
        if (hitTestInstance(mpArrows[n], point)) return s32(n);
    }
    return -1;
}
