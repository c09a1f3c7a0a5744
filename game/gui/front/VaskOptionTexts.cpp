// The options screen's texts: which option message labels, describes and
// names the value of every row, and the writing of them into the layout.
#include <cstdio>

#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/front/VaskOptionKeyConfig.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/object/cGUIObjRoot.h"
#include "render/device/sAppRender.h"

namespace {

using Options = uVaskOptionGUI;

// Item labels and descriptions by page; the game page lists its items out
// of their message order.
constexpr s8 kLabels[Options::PAGE_NUM][Options::ITEM_MAX] = {
    {11, 12}, {13, 14, 15}, {16, 17, 19, 22, 18, 23}, {20, 21}, {26, 27, 28, 29}, {}, {24},
};
constexpr s8 kDescriptions[Options::PAGE_NUM][Options::ITEM_MAX] = {
    {61, 62}, {63, 64, 65}, {67, 68, 70, 73, 69, 74}, {71, 72}, {78, 79, 80, 81}, {}, {75},
};
constexpr s8 kMenuDescriptions[Options::PAGE_NUM] = {56, 57, 58, 59, 76, 77, 60, 83, 84, 85};
// The first message of a two-valued item's names ("on", "off").
constexpr s32 kOnOff = 86;
constexpr s32 kTransparencies = 91;
constexpr s32 kLanguages = 94;
constexpr s32 kPageTimes = 96;
constexpr s32 kWindowed = 88, kBorderless = 90;

constexpr u32 kRowFrame = 13, kRowSecondFrame = 19, kRowValue = 6, kRowDownHit = 11, kRowUpHit = 12;

cGUIObject* rowChildOf(cGUIInstance* panel, u32 id) {
    if (panel == nullptr || !panel->isKindOf(&cGUIInstAnimation::DTI)) return nullptr;
    cGUIObject* root = static_cast<cGUIInstAnimation*>(panel)->getRootObject();
    return root != nullptr ? root->findById(id) : nullptr;
}

cGUIObjChildAnimationRoot* rowFrameOf(cGUIObject* object) {
    return object != nullptr && object->isKindOf(&cGUIObjChildAnimationRoot::DTI)
               ? static_cast<cGUIObjChildAnimationRoot*>(object)
               : nullptr;
}

cGUIObject* rowFrameChild(cGUIObjChildAnimationRoot* frame, u32 id) {
    return frame != nullptr ? frame->findById(id) : nullptr;
}

bool hasOptionItems(s32 page) { return Options::itemCount(page) != 0; }

}  // namespace

// ---- Message numbers ----

s32 uVaskOptionGUI::labelOf(s32 page, u32 row) {
    if (page == PAGE_SAVE_LOAD) return row < 2 ? kLabels[page][row] : -1;
    if (!hasOptionItems(page) || row > itemCount(page)) return -1;
    return row == itemCount(page) ? s32(MSG_DEFAULT_BUTTON) : kLabels[page][row];
}

s32 uVaskOptionGUI::descriptionOf(s32 page, u32 row) {
    if (page == PAGE_SAVE_LOAD) return row < 2 ? kDescriptions[page][row] : -1;
    if (page == PAGE_KEYS) return MSG_KEYS_DESCRIPTION;
    if (!hasOptionItems(page) || row > itemCount(page)) return -1;
    return row == itemCount(page) ? s32(MSG_DEFAULT_DESCRIPTION) : kDescriptions[page][row];
}

s32 uVaskOptionGUI::menuDescriptionOf(s32 page) { return page >= 0 && page < PAGE_NUM ? kMenuDescriptions[page] : -1; }

s32 uVaskOptionGUI::valueMessageOf(s32 page, u32 item, u8 value) {
    if (item >= itemCount(page) || value >= valueCount(page, item)) return -1;
    if (page == PAGE_GAME && item == 4) return kTransparencies + value;
    if (page == PAGE_GAME && item == 5) return kPageTimes + value;
    if (page == PAGE_LANGUAGE) return kLanguages + value;
    if (page == PAGE_DISPLAY && item == 0) return -1;
    if (page == PAGE_DISPLAY && item == 1) return value == 0 ? kWindowed : kBorderless;
    return kOnOff + value;
}

// ---- Parts ----

void uVaskOptionGUI::bindRowParts(s32 page, u32 row) {
    cGUIInstance* panel = mpRows[page][row];
    cRowParts& parts = mParts[page][row];
    const bool defaultButton = page != PAGE_SAVE_LOAD && row == itemCount(page);
    const char* label = page == PAGE_SAVE_LOAD ? "m_settingName_sl" : defaultButton ? "m_settingName_i" : "m_settingName";
    parts.mpLabel = findChild(panel, label);
    parts.mpFrame = rowFrameOf(rowChildOf(panel, kRowFrame));
    parts.mpSecondFrame = rowFrameOf(rowChildOf(panel, kRowSecondFrame));
    parts.mpValue = rowFrameChild(parts.mpFrame, kRowValue);
    parts.mpDownHit = rowFrameChild(parts.mpFrame, kRowDownHit);
    parts.mpUpHit = rowFrameChild(parts.mpFrame, kRowUpHit);
}

void uVaskOptionGUI::bindTexts() {
    for (u32 entry = 0; entry < MENU_PANEL_NUM; ++entry) mpMenuLabels[entry] = findChild(mpMenuPanels[entry], "m_main_settingName");
    cGUIInstance* wallpaper = findInstance("i_wallpaper");
    mpTitle = findChild(wallpaper, "m_option");
    mpDescription = findChild(wallpaper, "m_desctiption");
    mpOkunoteText = findChild(findInstance("i_okunote_text"), "m_okunote_text");
    cGUIInstance* preview = findInstance("i_msg_window");
    mpPreview = preview;
    mpScript = findChild(preview, "Script");
    mpWindowPanels[0] = findChild(preview, "window_panel");
    mpWindowPanels[1] = findChild(preview, "window_panel_eng");
    mpWindowNames[0] = findChild(preview, "Null_window");
    mpWindowNames[1] = findChild(preview, "Null_window_eng");
}

// ---- Writing them ----

void uVaskOptionGUI::showMessage(cGUIObject* object, s32 message) const {
    nTitleGUI::showText(object, message >= 0 ? mMessages.text(message) : "");
}

void uVaskOptionGUI::writeValueText(s32 page, u32 item) {
    cGUIObject* text = mParts[page][item].mpValue;
    const u8 value = mValues[page][item];
    if (page != PAGE_DISPLAY || item != 0) return showMessage(text, valueMessageOf(page, item, value));
    const sAppRender* render = sAppRender::getInstance();
    const char* name = render != nullptr ? render->getDisplayModeName(value) : nullptr;
    nTitleGUI::showText(text, name != nullptr ? name : "");
}

void uVaskOptionGUI::labelMenu() {
    const bool special = isSpecialContents();
    for (u32 entry = 0; entry < MENU_PANEL_NUM; ++entry)
        showMessage(mpMenuLabels[entry], menuLabelOf(s32(entry), mCollection, special));
}

void uVaskOptionGUI::labelPage(s32 page) {
    for (u32 row = 0; row < rowCount(page); ++row) showMessage(mParts[page][row].mpLabel, labelOf(page, row));
}

void uVaskOptionGUI::relabel() {
    labelMenu();
    labelPage(PAGE_SAVE_LOAD);
    for (s32 page : {PAGE_SOUND, PAGE_GAME, PAGE_LANGUAGE, PAGE_DISPLAY}) labelPage(page);
    if (mCollection) labelPage(PAGE_OKUNOTE);
    showMessage(mpTitle, MSG_TITLE);
    showMessage(mpScript, MSG_SCRIPT);
    showMessage(mpOkunoteText, MSG_OKUNOTE_TEXT);
    mMenuNum = mCollection ? 7 : 8;
}

void uVaskOptionGUI::relabelAfterLanguage() {
    relabel();
    labelPage(PAGE_OKUNOTE);
    for (s32 page = PAGE_SOUND; page < PAGE_NUM; ++page) {
        for (u32 item = 0; item < itemCount(page); ++item) writeValueText(page, item);
    }
    showDescription();
}

void uVaskOptionGUI::clearTexts() {
    for (cGUIObject* label : mpMenuLabels) nTitleGUI::showText(label, "");
    for (auto& page : mParts) {
        for (cRowParts& parts : page) {
            nTitleGUI::showText(parts.mpLabel, "");
            nTitleGUI::showText(parts.mpValue, "");
        }
    }
}

void uVaskOptionGUI::showDescription() {
    const bool keysDefault = mPage == PAGE_KEYS && mpKeyConfig != nullptr && mpKeyConfig->isOnDefault();
    if (mFocus == FOCUS_MENU) mDescription = menuDescriptionOf(mPage);
    else mDescription = keysDefault ? MSG_DEFAULT_DESCRIPTION : descriptionOf(mPage, mItemCursor);
    showMessage(mpDescription, mDescription);
}

void uVaskOptionGUI::setWindowAlpha(u8 value) {
    if (value >= 3) return;
    for (cGUIObject* panel : mpWindowPanels) {
        if (panel != nullptr && panel->isKindOf(&cGUIObjPolygon::DTI))
            static_cast<cGUIObjPolygon*>(panel)->setVertexAlpha(WINDOW_ALPHAS[value]);
    }
}
