#include "game/gui/trial/uSubPanelBattleWindowGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPlayerCore.h"
#include "game/script/ScriptPlayerServices.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"

// Abstract in the class tree, as every jury panel; the controller's set-up
// creates it through its class record.
KX_DEFINE_CLASS(uSubPanelBattleWindowGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

namespace {

// The message number of the `index`-th enabled statement; -1 without one.
s32 battleWindowStatementMessage(s32 index) {
    nQK::sScenario* scenario = nSubPanel::setScenario();
    if (scenario == nullptr || index < 0) return -1;
    s32 seen = 0;
    for (u32 n = 0; n < nQK::sScenario::STATEMENT_COUNT; ++n) {
        if (!scenario->isStatementEnabled(n)) continue;
        if (seen++ == index) return s32(scenario->getStatement(n)->mLabel);
    }
    return -1;
}

}  // namespace

uSubPanelBattleWindowGUI::uSubPanelBattleWindowGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

void uSubPanelBattleWindowGUI::init() {
    uSubPanelBaseGUI::init();
    cGUIInstance* window = findInstance("i_window");
    cGUIInstance* null = findInstance("Null");
    if (window == nullptr || !window->isKindOf(&cGUIInstAnimation::DTI) || null == nullptr ||
        !null->isKindOf(&cGUIInstNull::DTI))
        return;
    mpWindow = static_cast<cGUIInstAnimation*>(window);
    mpNull = static_cast<cGUIInstNull*>(null);
    cGUIObject* text = findChild(mpWindow, cScriptPlayerCore::isJapaneseText() ? "m_window_jpn" : "m_window_eng");
    mpText = kxCast<cGUIObjMessage>(text);
    setInstanceSequence(mpWindow, SEQ_OFF);
    cUnit::setShown(false);
    setPriority(DRAW_PRIORITY);
}

void uSubPanelBattleWindowGUI::hideOtherLanguage(cGUIInstance* instance) {
    cGUIObject* other = findChild(instance, cScriptPlayerCore::isJapaneseText() ? "Null_window_eng" : "Null_window");
    if (other != nullptr) other->setVisible(false);
}

void uSubPanelBattleWindowGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    uSubPanelBaseGUI::setInstanceSequence(instance, sequenceId);
    if (instance != nullptr) hideOtherLanguage(instance);
}

void uSubPanelBattleWindowGUI::appear() {
    if (mpWindow != nullptr) setInstanceSequence(mpWindow, SEQ_APPEAR);
    cUnit::setShown(true);
    mRoutine = ROUTINE_ANIMATION_END;
}

void uSubPanelBattleWindowGUI::leave() {
    if (mpWindow != nullptr) setInstanceSequence(mpWindow, SEQ_LEAVE);
    cUnit::setShown(true);
    mRoutine = ROUTINE_ANIMATION_END;
}

void uSubPanelBattleWindowGUI::move() {
    if (mRoutine == ROUTINE_ANIMATION_END) stepAnimationEnd();
    else if (mRoutine == ROUTINE_IDLE) refreshText();
    uSubPanelBaseGUI::move();
}

// Without its window part the window's sequences end at once.
void uSubPanelBattleWindowGUI::stepAnimationEnd() {
    if (mpWindow != nullptr && !mpWindow->isFinished()) return;
    const u32 sequence = mpWindow != nullptr ? mpWindow->getSequenceId() : SEQ_OFF;
    if (sequence == SEQ_APPEAR) {
        refreshText();
        mRoutine = ROUTINE_IDLE;
        return;
    }
    if (mpWindow != nullptr && sequence != SEQ_LEAVE) return;
    if (mpWindow != nullptr) setInstanceSequence(mpWindow, SEQ_OFF);
    cUnit::setShown(false);
    mRoutine = ROUTINE_NONE;
}

// The text of the statement of the juror under the battle cursor, put in
// only when the statement's message or the script's file changed.
void uSubPanelBattleWindowGUI::refreshText() {
    const uSubPanelBattleGUI* battle = mpCtrl != nullptr ? mpCtrl->getBattleGUI() : nullptr;
    const s32 cursor = battle != nullptr ? battle->getCursorPos() : -1;
    if (cursor < 0 || cursor >= JUROR_NUM) return;
    if (mpWindow != nullptr) setInstanceSequence(mpWindow, SEQ_JUROR + u32(cursor));
    const s32 message = battleWindowStatementMessage(cursor);
    const s32 file = nSubPanel::runningScriptMessageFile(nullptr);
    if (file < 0 || (file == mMessageFile && message == mMessageNo)) return;
    mMessageFile = file;
    mMessageNo = message;
    // The file's own resource, by the path the scenario gives its number; a
    // file that cannot be had keeps the previous text.
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    rGUIMessage* messages =
        scenario != nullptr ? nScriptPlayerServices::loadScriptMessage(scenario->getScriptNameText(file)) : nullptr;
    if (messages == nullptr) return;
    // A statement the file lacks (an empty text) clears the text.
    const char* text = message >= 0 ? messages->getMessage(u32(message)) : nullptr;
    showMessageText(mpText, text != nullptr && text[0] != '\0' ? text : nullptr);
    nAppMessageFile::release(messages);
    ++mTextChanges;
}
