// uSysMsgGUI: the window groups of the four sizes, their texts, buttons and
// indicators, and the chapter titles of display modes 4 and 5.
#include "game/gui/front/uSysMsgGUI.h"

#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/framework/cGUIObjSysMsg.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/TitleGUIParts.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/system/sGUI.h"

namespace {

struct SysMsgSizeNames {
    const char* window;
    const char* panels[uSysMsgGUI::POS_NUM];
    const char* indicators[uSysMsgGUI::IND_NUM];
};
constexpr SysMsgSizeNames kSysMsgSizes[uSysMsgGUI::SIZE_NUM] = {
    {"i_window_S", {"i_panel_CHECK_l2", "i_panel_CHECK_r2", "i_panel_CHECK_c2"}, {"i_loading_2", "i_saving_S", nullptr}},
    {"i_window_M", {"i_panel_CHECK_l1", "i_panel_CHECK_r1", "i_panel_CHECK_c1"}, {"i_loading_0", "i_saving_0", nullptr}},
    {"i_window_L", {"i_panel_CHECK_l", "i_panel_CHECK_r", "i_panel_CHECK_c"}, {"i_loading", "i_saving", "i_saving_up"}},
    {"i_window_L_L_eng", {"i_panel_CHECK_l", "i_panel_CHECK_r", "i_panel_CHECK_c"}, {"i_loading", "i_saving", nullptr}},
};
constexpr const char* kSysMsgGroups[3] = {"Null_S", "Null_M", "Null_L"};
// The group of each size: sizes 2 and 3 share the large one.
constexpr s32 kSysMsgGroupOf[uSysMsgGUI::SIZE_NUM] = {0, 1, 2, 2};

// Per language (Japanese, English): each text's name and the window it lies in.
struct SysMsgTextName {
    const char* name[2];
    s32 window[2];
};
constexpr SysMsgTextName kSysMsgTexts[uSysMsgGUI::TEXT_NUM] = {
    {{"m_message_jpn", "m_message_eng"}, {0, 0}},
    {{"m_question_jpn", "m_question_eng"}, {1, 1}},
    {{"m_system_L_jpn", "m_system_L_eng"}, {2, 2}},
    {{"m_system_jpn", "m_system_eng"}, {2, 3}},
};
// The window of the chapter objects per language.
constexpr s32 kSysMsgChapterWindow[2] = {2, 3};
constexpr f32 kSysMsgChapterY[2] = {40.0f, 75.0f};
constexpr f32 kSysMsgLowY = -205.0f;

// 0 Japanese, 1 English, -1 any other (no text is bound).
s32 sysMsgLanguage() {
    const sGUI* gui = sGUI::getInstance();
    const u32 language = gui != nullptr ? gui->getLanguage(0) : 0;
    return language <= 1 ? s32(language) : -1;
}

void sysMsgShow(cGUIObject* object, bool on) {
    if (object != nullptr) object->setVisible(on);
}

void sysMsgPlay(cGUIInstance* instance, u32 sequence) {
    if (instance != nullptr && instance->isKindOf(&cGUIInstAnimation::DTI))
        static_cast<cGUIInstAnimation*>(instance)->setSequenceId(sequence);
}

void sysMsgShowInstance(cGUIInstance* instance, bool on) {
    if (instance != nullptr) instance->setVisible(on);
}

// A message the file does not hold (null or empty) clears the text, so that
// typing it finishes at once.
void sysMsgWrite(cGUIObjMessage* text, const char* message) {
    if (text == nullptr) return;
    if (message == nullptr || *message == '\0') text->clearMessage();
    else text->setText(message);
}

}  // namespace

cGUIInstAnimation* uSysMsgGUI::animationNamed(const char* name) { return kxCast<cGUIInstAnimation>(findInstance(name)); }

cGUIInstNull* uSysMsgGUI::groupNamed(const char* name) { return kxCast<cGUIInstNull>(findInstance(name)); }

cGUIInstAnimation* uSysMsgGUI::windowOf(s32 size) const { return size >= 0 && size < SIZE_NUM ? mpWindows[size] : nullptr; }

void uSysMsgGUI::bindLayout() {
    mpInstNull = groupNamed("Null_ALL");
    for (s32 group = 0; group < 3; ++group) {
        mpGroups[group] = groupNamed(kSysMsgGroups[group]);
        sysMsgShowInstance(mpGroups[group], false);
    }
    mpInstBack = animationNamed("i_back");
    sysMsgPlay(mpInstBack, nTitleGUI::SEQ_NORMAL);
    sysMsgShowInstance(mpInstBack, false);
    for (s32 size = 0; size < SIZE_NUM; ++size) {
        mpWindows[size] = animationNamed(kSysMsgSizes[size].window);
        sysMsgPlay(mpWindows[size], nTitleGUI::SEQ_HIDDEN);
        sysMsgShowInstance(mpWindows[size], false);
        for (s32 kind = 0; kind < IND_NUM; ++kind) {
            const char* name = kSysMsgSizes[size].indicators[kind];
            cGUIInstAnimation* indicator = name != nullptr ? animationNamed(name) : nullptr;
            mpIndicators[size][kind] = indicator;
            sysMsgPlay(indicator, kind == IND_LOADING ? nTitleGUI::SEQ_NORMAL : nTitleGUI::SEQ_HIDDEN);
            sysMsgShowInstance(indicator, false);
        }
    }
    bindTexts();
    bindButtons();
    bindSlotPanels();
}

void uSysMsgGUI::bindSlotPanels() {
    if (cGUIInstAnimation* panel = animationNamed("i_Data_slot")) {
        mSlotPanel.bindDialog(panel);
        mSlotPanel.setVisible(false);
        mSlotPanelBound = true;
    }
    if (cGUIInstAnimation* panel = animationNamed("i_AutoData_slot")) {
        mAutoSlotPanel.bindDialogAuto(panel);
        mAutoSlotPanel.setVisible(false);
        mAutoSlotPanelBound = true;
    }
}

// The save/load screen's current slot (AUTO_SLOT the auto-save), or -1
// without the screen.
s32 uSysMsgGUI::previewSlot() const {
    const sAppGUI* gui = sAppGUI::getInstance();
    const uSaveLoadGUI* screen = gui != nullptr ? kxCast<uSaveLoadGUI>(gui->peekGUI(SAVE_LOAD_GUI)) : nullptr;
    return screen != nullptr ? screen->mCursor : -1;
}

cSaveLoadSlot* uSysMsgGUI::previewPanel() {
    const s32 slot = previewSlot();
    if (slot < 0 || slot > s32(AUTO_SLOT)) return nullptr;
    if (slot == s32(AUTO_SLOT)) return mAutoSlotPanelBound ? &mAutoSlotPanel : nullptr;
    return mSlotPanelBound ? &mSlotPanel : nullptr;
}

// Display mode 0 shows the slot the question is about; it comes in with
// the window, and stands at once in a window already open.
void uSysMsgGUI::showPreview() {
    cSaveLoadSlot* panel = previewPanel();
    if (panel == nullptr) return;
    const u32 slot = u32(previewSlot());
    const sAppSaveData* save = sAppSaveData::getInstance();
    const sAppGUI* gui = sAppGUI::getInstance();
    const uSaveLoadGUI* screen = gui != nullptr ? kxCast<uSaveLoadGUI>(gui->peekGUI(SAVE_LOAD_GUI)) : nullptr;
    panel->setVisible(true);
    panel->setSlot(slot);
    panel->fill(save == nullptr || !save->isSlotUsed(slot), false, screen != nullptr ? screen->mMode : 0,
                (mFlag & FLAG_OPEN) == 0);
}

void uSysMsgGUI::closePreview() {
    if (cSaveLoadSlot* panel = previewPanel()) panel->close();
}

void uSysMsgGUI::hidePreview() {
    if (mSlotPanelBound) mSlotPanel.setVisible(false);
    if (mAutoSlotPanelBound) mAutoSlotPanel.setVisible(false);
}

void uSysMsgGUI::bindTexts() {
    for (cGUIObjSysMsg*& text : mpTexts) text = nullptr;
    mpChapterNode = nullptr;
    mpChapterNumber = mpChapter = mpScenario = nullptr;
    const s32 language = sysMsgLanguage();
    if (language < 0) return;
    for (s32 index = 0; index < TEXT_NUM; ++index) {
        const SysMsgTextName& entry = kSysMsgTexts[index];
        mpTexts[index] = kxCast<cGUIObjSysMsg>(findChild(mpWindows[entry.window[language]], entry.name[language]));
        // The tags the text does not handle itself come to the dialog; each
        // page shows at once, its tags still run in order.
        if (mpTexts[index] != nullptr) {
            mpTexts[index]->setDialog(this);
            mpTexts[index]->setTypingSpeed(0.0f);
        }
    }
    cGUIInstAnimation* window = mpWindows[kSysMsgChapterWindow[language]];
    mpChapterNode = kxCast<cGUIObjNull>(findChild(window, "Null_c_s"));
    if (language == 1) mpChapterNumber = kxCast<cGUIObjMessage>(findChild(window, "m_chapter_0_eng"));
    mpChapter = kxCast<cGUIObjMessage>(findChild(window, language == 0 ? "m_chapter_jpn" : "m_chapter_eng"));
    mpScenario = kxCast<cGUIObjMessage>(findChild(window, language == 0 ? "m_scenario_jpn" : "m_scenario_eng"));
}

void uSysMsgGUI::bindButtons() {
    for (s32 size = 0; size < SIZE_NUM; ++size) {
        for (s32 position = 0; position < POS_NUM; ++position) {
            cGUIInstAnimation* panel = animationNamed(kSysMsgSizes[size].panels[position]);
            mButtons[size * POS_NUM + position].bind(this, panel, findChild(panel, "m_answer"), position);
        }
    }
}

void uSysMsgGUI::showWindowGroup(bool on) {
    for (s32 group = 0; group < 3; ++group)
        sysMsgShowInstance(mpGroups[group], on && group == kSysMsgGroupOf[mWindowSize]);
    for (s32 size = 0; size < SIZE_NUM; ++size) sysMsgShowInstance(mpWindows[size], on && size == mWindowSize);
}

void uSysMsgGUI::showBack(bool on) {
    if (on) {
        sysMsgPlay(mpInstBack, nTitleGUI::SEQ_ENTRANCE);
        sysMsgShowInstance(mpInstBack, true);
        mFlag |= FLAG_BACK;
    } else {
        sysMsgPlay(mpInstBack, nTitleGUI::SEQ_LEAVE);
        mFlag &= ~FLAG_BACK;
    }
}

// Which text shows the message: by display mode, and in mode 1 by size
// (none for the large sizes, -1).
s32 uSysMsgGUI::messageTextIndex() const {
    switch (mMode) {
    case 0: case 4: case 5: return TEXT_SYSTEM;
    case 1: return mWindowSize == 0 ? TEXT_MESSAGE : mWindowSize == 1 ? TEXT_QUESTION : -1;
    case 3: case 6: return TEXT_SYSTEM_L;
    case 7: case 8: return TEXT_QUESTION;
    default: return TEXT_MESSAGE;
    }
}

void uSysMsgGUI::setWindowSequence(u32 sequence) {
    sysMsgPlay(windowOf(mWindowSize), sequence);
    if (sequence == nTitleGUI::SEQ_ENTRANCE || sequence == nTitleGUI::SEQ_LEAVE) return;
    const s32 shown = messageTextIndex();
    const bool keepSmall = mMode == 1 && mWindowSize >= 2;
    for (s32 index = 0; index < TEXT_NUM; ++index) {
        if (keepSmall && index <= TEXT_QUESTION) continue;
        sysMsgShow(mpTexts[index], index == shown);
        if (index == shown && mpTexts[index] != nullptr) mpTexts[index]->setTypingSpeed(0.0f);
    }
    const s32 language = sysMsgLanguage();
    if (mMode == 6 && mpTexts[TEXT_SYSTEM_L] != nullptr) mpTexts[TEXT_SYSTEM_L]->setPosY(kSysMsgLowY);
    if (mMode == 4) {
        if (language < 0) return;
        if (mpChapterNode != nullptr) mpChapterNode->setPosY(kSysMsgChapterY[language]);
        sysMsgShow(mpChapterNumber, true);
        sysMsgShow(mpChapter, true);
        sysMsgShow(mpScenario, true);
    } else {
        sysMsgShow(mpChapterNumber, false);
        sysMsgShow(mpChapter, mMode == 5);
        sysMsgShow(mpScenario, mMode == 5);
    }
}

cGUIObjSysMsg* uSysMsgGUI::messageText() const {
    const s32 index = messageTextIndex();
    return index >= 0 ? mpTexts[index] : nullptr;
}

void uSysMsgGUI::clearTexts() {
    for (cGUIObjSysMsg* text : mpTexts) {
        sysMsgShow(text, false);
        sysMsgWrite(text, nullptr);
    }
    for (cGUIObjMessage* title : {mpChapterNumber, mpChapter, mpScenario}) {
        sysMsgShow(title, false);
        sysMsgWrite(title, nullptr);
    }
}

// The text of the window size (0 message, 1 question, 2 large system, 3
// system) goes with its window.
void uSysMsgGUI::hideSizeText() {
    cGUIObjSysMsg* text = mWindowSize >= 0 && mWindowSize < TEXT_NUM ? mpTexts[mWindowSize] : nullptr;
    sysMsgShow(text, false);
    sysMsgWrite(text, nullptr);
}

// The message, and in modes 4 and 5 the titles, as the window opens.
void uSysMsgGUI::writeTexts() {
    const rGUIMessage* titles = static_cast<const rGUIMessage*>(mpGUIMsgTitle);
    auto title = [titles](s32 number) { return titles != nullptr && number >= 0 ? titles->getMessage(u32(number)) : ""; };
    if ((mMode == 4 || mMode == 5) && sysMsgLanguage() >= 0) {
        sysMsgWrite(mpChapter, title(mChpMsgNo));
        sysMsgWrite(mpScenario, title(mSceMsgNo));
        if (mMode == 4) sysMsgWrite(mpChapterNumber, title(mNumMsgNo));
    }
    sysMsgWrite(messageText(), mText.c_str());
}

// The indicators of the current size follow the loading and saving flags;
// those of the other sizes are hidden.
void uSysMsgGUI::updateIndicators() {
    // Sizes 2 and 3 share indicators: the others are hidden first.
    for (s32 size = 0; size < SIZE_NUM; ++size)
        if (size != mWindowSize)
            for (cGUIInstAnimation* indicator : mpIndicators[size]) sysMsgShowInstance(indicator, false);
    if (mWindowSize < 0 || mWindowSize >= SIZE_NUM) return;
    cGUIInstAnimation* const* current = mpIndicators[mWindowSize];
    const bool saving = (mFlag & FLAG_SAVING) != 0;
    sysMsgShowInstance(current[IND_LOADING], (mFlag & FLAG_LOADING) != 0);
    sysMsgShowInstance(current[IND_SAVING], saving);
    sysMsgShowInstance(current[IND_SAVING_UP], saving && mMode == 3);
}
