#include "game/gui/subpanel/uSubPanelButtonGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/sEffect.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstNull.h"

KX_DEFINE_CLASS(uSubPanelButtonGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

namespace {

// Button entry of each kind 0-31.
constexpr s8 kEntryOfKind[cSubPanelButton::KIND_NUM] = {
    0, 1, 2, 2, 5, 3, 6, 7, 5, 5, 0, 3, 5, 1, 1, 5, 1, 5, 2, 0, 5, 5, 2, 2, 5, 5, 8, 9, 10, 3, 3, 4,
};

// Each entry's instance and caption objects (Japanese, other languages; -1 none).
struct Entry {
    u32 instance;
    s32 captionJapanese;
    s32 captionOther;
};
constexpr Entry kEntries[uSubPanelButtonGUI::BUTTON_NUM] = {
    {9, 14, 25},  {20, 14, 28}, {19, 14, 23}, {21, 14, 22}, {22, 14, 22}, {23, 14, 22},
    {24, -1, -1}, {25, -1, -1}, {42, -1, -1}, {40, 14, 25}, {41, 35, 25},
};

bool japaneseText() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

bool examinationBusy() {
    const uInvestigationGUI* investigation = uInvestigationGUI::getInstance();
    return investigation != nullptr && investigation->isOwnWorkBusy();
}

}  // namespace

uSubPanelButtonGUI::uSubPanelButtonGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

void uSubPanelButtonGUI::buildPropertyList(KxPropertyList& list) {
    for (u32 i = 0; i < BUTTON_NUM; ++i) list.add(KxProperty::field(this, "mButton", KX_PROP_TYPE_CLASS, &mButton[i]));
    uSubPanelBaseGUI::buildPropertyList(list);
}

void uSubPanelButtonGUI::init() {
    uSubPanelBaseGUI::init();
    mpInstNull = findInstance(ROOT_INSTANCE);
    if (mpInstNull != nullptr && mpInstNull->isKindOf(&cGUIInstNull::DTI)) {
        static_cast<cGUIInstNull*>(mpInstNull)->setPosX(0.0f);
        static_cast<cGUIInstNull*>(mpInstNull)->setPosY(0.0f);
    }
    const bool japanese = japaneseText();
    const char* captions = japanese ? "msgCommon\\UI_jpn" : "msgCommon\\UI_eng";
    for (u32 i = 0; i < BUTTON_NUM; ++i) {
        cGUIInstance* instance = findInstance(kEntries[i].instance);
        const s32 caption = japanese ? kEntries[i].captionJapanese : kEntries[i].captionOther;
        if (caption >= 0)
            mButton[i].initWithCaption(this, instance, captions, caption, 0);
        else
            mButton[i].init(this, instance);
        mButton[i].mTouch.bind(this, instance);
    }
    setPriority(DRAW_PRIORITY);
    setShown(false);
    setPlay(true);
}

void uSubPanelButtonGUI::move() {
    uSubPanelBaseGUI::move();
    const bool busy = examinationBusy();
    for (cSubPanelButton& button : mButton) {
        if (busy)
            button.mTouch.clear();
        else
            button.mTouch.updateHit(false);
    }
    mpSparePointer = nullptr;
    for (u32 entry : USER_WORD_ENTRIES) {
        if (cGUIInstance* instance = mButton[entry].mpInst) instance->mUserWord = 0;
    }
}

void uSubPanelButtonGUI::update() {
    for (cSubPanelButton& button : mButton) button.stepAnimation();
    uSubPanelBaseGUI::update();
}

void uSubPanelButtonGUI::postMove() {
    uSubPanelBaseGUI::postMove();
    for (cSubPanelButton& button : mButton) button.update();
}

void uSubPanelButtonGUI::draw(cDraw& draw) {
    const sLauncher* launcher = sLauncher::getInstance();
    const sScenario* scenario = sScenario::getCurrent();
    if (launcher != nullptr && launcher->getEpisodeSet() == 1 && scenario != nullptr && scenario->mScenarioNo == 5) return;
    const sEffect* effects = sEffect::getInstance();
    const f32 zero[3] = {};
    const f32* offset = effects != nullptr ? effects->getScreenOffset() : zero;
    mPos.x += offset[0];
    mPos.y += offset[1];
    mPos.z += offset[2];
    uSubPanelBaseGUI::draw(draw);
    mPos.x -= offset[0];
    mPos.y -= offset[1];
    mPos.z -= offset[2];
}

s32 uSubPanelButtonGUI::entryOfKind(s32 kind) {
    return kind >= 0 && kind < KIND_NUM ? kEntryOfKind[kind] : -1;
}

cSubPanelButton* uSubPanelButtonGUI::getButtonOfKind(s32 kind) {
    const s32 entry = entryOfKind(kind);
    return entry >= 0 ? &mButton[entry] : nullptr;
}

void uSubPanelButtonGUI::setKindOf(s32 kind) {
    if (cSubPanelButton* button = getButtonOfKind(kind)) button->setKind(kind);
}

void uSubPanelButtonGUI::setKindDisabled(s32 kind, bool disabled) {
    if (cSubPanelButton* button = getButtonOfKind(kind)) button->setDisabled(disabled);
}

bool uSubPanelButtonGUI::isAnyButtonTouched() {
    for (cSubPanelButton& button : mButton)
        if (button.mTouch.isHeld()) return true;
    return false;
}

bool uSubPanelButtonGUI::isBusy() const {
    for (const cSubPanelButton& button : mButton)
        if (button.isBusy()) return true;
    return false;
}

void uSubPanelButtonGUI::storeState(u8* record) const {
    for (u32 i = 0; i < BUTTON_NUM; ++i) mButton[i].storeState(record + i * cSubPanelButton::RECORD_BYTES);
    storeRoutine(record + ROUTINE_OFFSET);
    std::memcpy(record + SPARE_OFFSET, mSpare, sizeof(mSpare));
}

void uSubPanelButtonGUI::restoreState(const u8* record) {
    for (u32 i = 0; i < BUTTON_NUM; ++i) mButton[i].restoreState(record + i * cSubPanelButton::RECORD_BYTES);
    restoreRoutine(record + ROUTINE_OFFSET);
    std::memcpy(mSpare, record + SPARE_OFFSET, sizeof(mSpare));
}
