#include "game/gui/message/uMsgCaptionGUI.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/MessageWindowServices.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/sGUI.h"

// Made only by its message window.
KX_DEFINE_CLASS(uMsgCaptionGUI, uAppGUI, 0);

using namespace nMsgWnd;

namespace {

constexpr const char* LAYOUT = "UI\\0_system\\02_common\\caption";
constexpr u32 CAPTION_ID = 3;
constexpr u32 FRAME_ID = 5;
constexpr u32 TEXT_JPN = 4;
constexpr u32 TEXT_OTHER = 26;
constexpr u32 COURT_RECORD_GUI = 34;

const sScenario* captionScenario() { return sScenario::getCurrent(); }
// The flag in the story sets only.
bool isStoryFlagSet(u32 type, s32 index) { return isStorySet() && isFlagSet(type, index); }
// The court record hides the message window: status bit 5 and the record
// not in its state 2.
bool isHiddenByCourtRecord() {
    const uCourtRecordGUI* record = nMsgWnd::guiOf<uCourtRecordGUI>(COURT_RECORD_GUI);
    return record != nullptr ? record->hidesMessageWindow() : testStatus(STATUS_MAIN_HIDDEN);
}

}  // namespace

uMsgCaptionGUI::uMsgCaptionGUI(uMsgWndGUI* owner) : uAppGUI(LAYOUT), mOwner(owner) {
    setPriority(DRAW_PRIORITY);
    if (sResource* manager = sResource::getInstance())
        mpCaptions = manager->getResource(&rGUIMessage::DTI, isJapanese() ? "msg\\Caption_jpn" : "msg\\Caption_eng",
                                          sResource::OPTION_SYNC);
}

uMsgCaptionGUI::~uMsgCaptionGUI() {
    if (sResource* manager = sResource::getInstance()) {
        if (mpCaptions != nullptr) manager->release(mpCaptions);
    }
}

void uMsgCaptionGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpInstAnim", KX_PROP_TYPE_CLASSREF, &mpInstAnim, KX_PROP_REFERENCE));
}

void uMsgCaptionGUI::init() {
    uAppGUI::init();
    mpInstFrame = findInstance(FRAME_ID);
    cGUIInstance* caption = findInstance(CAPTION_ID);
    mpInstAnim = kxCast<cGUIInstAnimation>(caption);
    if (mpInstAnim != nullptr) {
        mpInstAnim->setSequenceId(1);
        mpInstAnim->setVisible(false);
    }
}

void uMsgCaptionGUI::findText() {
    cGUIObjRoot* root = mpInstAnim != nullptr ? mpInstAnim->getRootObject() : nullptr;
    cGUIObject* text = root != nullptr ? root->findById(isJapanese() ? TEXT_JPN : TEXT_OTHER) : nullptr;
    mpObjText = kxCast<cGUIObjMessage>(text);
}

void uMsgCaptionGUI::setText(s32 id) {
    mCaptionId = id;
    findText();
    if (mpObjText == nullptr || mpCaptions == nullptr || !mpCaptions->isKindOf(&rGUIMessage::DTI)) return;
    const char* text = id >= 0 ? static_cast<rGUIMessage*>(mpCaptions)->getMessage(u32(id)) : nullptr;
    if (text == nullptr || text[0] == '\0')
        mpObjText->clearMessage();
    else
        mpObjText->setText(text);
}

void uMsgCaptionGUI::setTopPosition(bool top) {
    if (mpInstAnim != nullptr) mpInstAnim->setPosY(top ? mUpperPosY : mLowerPosY);
}

bool uMsgCaptionGUI::isVisibleByWindow() const {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(0) : nullptr;
    bool visible = unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI) && static_cast<uMsgWndGUI*>(unit)->mTextShown != 0;
    const sScenario* s = captionScenario();
    if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX && s != nullptr && s->mScenarioNo == 1 && s->mChapterNo == 5 &&
        (s->mSceneNo == 5 || s->mSceneNo == 8 || s->mSceneNo == 10))
        visible = true;
    return visible || subPanelState() == 18;
}

void uMsgCaptionGUI::move() {
    if (mpInstAnim != nullptr) mpInstAnim->setSequenceId(1);
    if (testStatus(STATUS_BACKLOG)) return;
    uAppGUI::move();
    if (mpInstAnim == nullptr) return;
    bool visible = isVisibleByWindow();
    if (mShown == 0)
        visible = false;
    else if (subPanelState() == 17)
        visible = true;
    mpInstAnim->setVisible(visible);
}

void uMsgCaptionGUI::draw(cDraw& draw) {
    if (testStatus(STATUS_BACKLOG) || isHiddenByCourtRecord() || isStoryFlagSet(0, 2)) return;
    const sOption* option = sOption::getInstance();
    if (option != nullptr && option->mOptionOpen) return;
    const s32 state = subPanelState();
    if (state == 2 || state == 3 || state == 26) return;
    uAppGUI::draw(draw);
}

void uMsgCaptionGUI::storeState(u8* record) const {
    std::memcpy(record, &mCaptionId, sizeof(s32));
    std::memcpy(record + sizeof(s32), &mShown, sizeof(s32));
}

void uMsgCaptionGUI::restoreState(const u8* record) {
    s32 id = NO_CAPTION, shown = 0;
    std::memcpy(&id, record, sizeof(s32));
    std::memcpy(&shown, record + sizeof(s32), sizeof(s32));
    setText(id);
    mShown = shown != 0 ? 1 : 0;
}
