#include "game/gui/front/uVaskOptionGUI.h"

#include <cstdio>

#include "app/main/sMain.h"
#include "app/vibration/sVibration.h"
#include "game/app/area/AreaServices.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAppSystems.h"
#include "game/app/sAppVibration.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/front/VaskOptionKeyConfig.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveIconGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/sScenario.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstance.h"
#include "render/device/sAppRender.h"
#include "sound/system/sSound.h"

KX_DEFINE_CLASS(uVaskOptionGUI, uAppGUI, 0);

namespace {

using Field = u8 sOption::*;

// The option byte of every item, by page.
constexpr Field kFields[uVaskOptionGUI::PAGE_NUM][uVaskOptionGUI::ITEM_MAX] = {
    {},
    {&sOption::mBgmSetting, &sOption::mSeSetting, &sOption::mVoiceSetting},
    {&sOption::mVibrationSetting, &sOption::mFlashSetting, &sOption::mSubtitleSetting, &sOption::mSkipUnreadSetting,
     &sOption::mTransparencySetting, &sOption::mPageTimeSetting},
    {&sOption::mTextSetting, &sOption::mVoiceLanguageSetting},
    {&sOption::mResolutionSetting, &sOption::mScreenSetting, &sOption::mVSyncSetting, &sOption::mAntiAliasSetting},
    {},
    {&sOption::mAssist},
};
constexpr u32 kItemCounts[uVaskOptionGUI::PAGE_NUM] = {0, 3, 6, 2, 4, 0, 1, 0, 0, 0};
// Where a page's values sit among the values at opening; -1 for none.
constexpr s32 kOpenBase[uVaskOptionGUI::PAGE_NUM] = {-1, 0, 3, 9, 11, -1, 15, -1, -1, -1};
// The group of sOption's default table each page takes its defaults from.
constexpr s32 kDefaultGroup[uVaskOptionGUI::PAGE_NUM] = {-1, 0, 1, 2, 3, -1, 5, -1, -1, -1};

// Menu entries: page and label, in the collection, in a game, and in set
// nVX's add-on scenario, where the okunote entry returns to the extras.
struct MenuEntry {
    s8 mPage;
    s8 mLabel;
};
constexpr MenuEntry kMenu[3][uVaskOptionGUI::MENU_PANEL_NUM] = {
    {{1, 2}, {2, 3}, {3, 4}, {4, 6}, {5, 7}, {6, 5}, {9, 10}, {-1, -1}},
    {{0, 1}, {1, 2}, {2, 3}, {4, 6}, {5, 7}, {6, 5}, {8, 9}, {9, 10}},
    {{0, 1}, {1, 2}, {2, 3}, {4, 6}, {5, 7}, {7, 8}, {8, 9}, {9, 10}},
};

constexpr const char* kContainers[uVaskOptionGUI::PAGE_NUM] = {
    "Null_panel_SL", "Null_panel_sound", "Null_pane_monitor", "Null_pane_languge1", "Null_panel",
    "Null_panel",    "Null_pane_okunote", "Null_panel",       "Null_panel",         "Null_panel"};
// The item panels' name patterns and the default buttons.
constexpr const char* kRowPatterns[uVaskOptionGUI::PAGE_NUM] = {
    "i_panel_SL%u", "i_panel%us", "i_panel%um", "i_panel%ul_1", "i_panel%u", nullptr, "i_panel%uo"};
constexpr const char* kDefaultButtons[uVaskOptionGUI::PAGE_NUM] = {
    nullptr, "i_panel_is", "i_panel_i_m", "i_panel_i_l_1", "i_panel_i", nullptr, "i_panel_io"};

constexpr u32 kSaveDataGUI = 19;
constexpr u32 kSysMsgGUI = 20;
constexpr u32 kSaveLoadGUI = 54;
constexpr u32 kSaveIconGUI = 67;
constexpr f32 kFadeFrames = 8.0f;
// System dialog messages.
constexpr s32 kRestoreQuestion = 77;
constexpr s32 kTitleQuestion = 48;
constexpr s32 kTitleSaveQuestion = 50;
constexpr s32 kQuitQuestion = 53;
constexpr s32 kQuitSaveQuestion = 54;
constexpr s32 kCollectionQuitQuestion = 80;

bool hasItems(s32 page) { return page >= 0 && page < uVaskOptionGUI::PAGE_NUM && kItemCounts[page] != 0; }

f32 gain(u8 value) { return value == 0 ? 1.0f : 0.0f; }


}  // namespace

uVaskOptionGUI::uVaskOptionGUI()
    : uAppGUI(nGameGUILayout::VASK_OPTION), mpKeyConfig(kxNew<cVaskOptionKeyConfig>()) {}

uVaskOptionGUI::~uVaskOptionGUI() {
    if (mpKeyConfig != nullptr) kxDelete(mpKeyConfig);
}

void uVaskOptionGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLoadChosen", KX_PROP_TYPE_U8, &mLoadChosen));
    list.add(KxProperty::field(this, "mMenuCursor", KX_PROP_TYPE_U8, &mMenuCursor));
    list.add(KxProperty::field(this, "mItemCursor", KX_PROP_TYPE_U8, &mItemCursor));
    list.add(KxProperty::field(this, "mFocus", KX_PROP_TYPE_U8, &mFocus));
    list.add(KxProperty::field(this, "mChanged", KX_PROP_TYPE_U8, &mChanged));
}

// The set-up applies the stored page time, so pages never pace at 0 s.
void uVaskOptionGUI::init() {
    uAppGUI::init();
    setShown(false);
    bindLayout();
    if (mpKeyConfig != nullptr) mpKeyConfig->setup(*this);
    if (const sOption* option = sOption::getInstance()) setPageTime(option->mPageTimeSetting);
}

void uVaskOptionGUI::bindLayout() {
    char name[32];
    for (u32 entry = 0; entry < MENU_PANEL_NUM; ++entry) {
        std::snprintf(name, sizeof name, "i_main_panel%u", entry);
        mpMenuPanels[entry] = findInstance(name);
    }
    for (s32 page = 0; page < PAGE_NUM; ++page) {
        mpContainers[page] = findInstance(kContainers[page]);
        const u32 items = page == PAGE_SAVE_LOAD ? 2u : kItemCounts[page];
        for (u32 item = 0; item < items && kRowPatterns[page] != nullptr; ++item) {
            std::snprintf(name, sizeof name, kRowPatterns[page], item);
            mpRows[page][item] = findInstance(name);
        }
        if (kDefaultButtons[page] != nullptr) mpRows[page][items] = findInstance(kDefaultButtons[page]);
    }
}

// ---- Pages ----

s32 uVaskOptionGUI::pageOfMenuEntry(s32 entry, bool collection, bool specialContents) {
    if (entry < 0 || entry >= s32(MENU_PANEL_NUM)) return -1;
    return kMenu[collection ? 0 : specialContents ? 2 : 1][entry].mPage;
}

s32 uVaskOptionGUI::menuLabelOf(s32 entry, bool collection, bool specialContents) {
    if (entry < 0 || entry >= s32(MENU_PANEL_NUM)) return -1;
    return kMenu[collection ? 0 : specialContents ? 2 : 1][entry].mLabel;
}

u32 uVaskOptionGUI::itemCount(s32 page) { return page >= 0 && page < PAGE_NUM ? kItemCounts[page] : 0; }

u32 uVaskOptionGUI::rowCount(s32 page) {
    if (page == PAGE_SAVE_LOAD) return 2;
    return hasItems(page) ? kItemCounts[page] + 1 : 0;
}

u32 uVaskOptionGUI::valueCount(s32 page, u32 item) {
    if (item >= itemCount(page)) return 0;
    if (page == PAGE_GAME && item == 4) return 3;
    if (page == PAGE_GAME && item == 5) return sAutoPlay::PAGE_DELAY_NUM;
    if (page == PAGE_DISPLAY && item == 0) {
        const sAppRender* render = sAppRender::getInstance();
        return render != nullptr && render->getDisplayModeNum() != 0 ? render->getDisplayModeNum() : 1;
    }
    return 2;
}

u8 uVaskOptionGUI::defaultValue(s32 page, u32 item) {
    if (item >= itemCount(page)) return 0;
    if (page == PAGE_DISPLAY && item == 0) {
        const sAppRender* render = sAppRender::getInstance();
        return render != nullptr && render->getDefaultPosition() > 0 ? u8(render->getDefaultPosition()) : 0;
    }
    const sOption* option = sOption::getInstance();
    if (option == nullptr || page == PAGE_DISPLAY) return 0;
    const u8 value = option->mDefaultValue[kDefaultGroup[page]][item];
    return value < valueCount(page, item) ? value : 0;
}

u8 uVaskOptionGUI::getValue(s32 page, u32 item) const {
    return item < itemCount(page) ? mValues[page][item] : 0;
}

cGUIInstance* uVaskOptionGUI::rowPanel(s32 page, u32 row) const {
    return page >= 0 && page < PAGE_NUM && row <= ITEM_MAX ? mpRows[page][row] : nullptr;
}

u8* uVaskOptionGUI::valueSlot(s32 page, u32 item) {
    sOption* option = sOption::getInstance();
    if (option == nullptr || item >= itemCount(page)) return nullptr;
    return &(option->*kFields[page][item]);
}

bool uVaskOptionGUI::isSpecialContents() const {
    const sScenario* scenario = sScenario::getCurrent();
    return !mCollection && sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX && scenario != nullptr &&
           scenario->mScenarioNo == 6;
}

bool uVaskOptionGUI::isAnyItemChanged(s32 page) const {
    if (page == PAGE_KEYS) return mpKeyConfig != nullptr && mpKeyConfig->isChanged();
    if (!hasItems(page)) return false;
    for (u32 item = 0; item < kItemCounts[page]; ++item) {
        if (mValues[page][item] != mOpenValues[kOpenBase[page] + item]) return true;
    }
    return false;
}

// ---- Writes ----

void uVaskOptionGUI::setPageTime(u32 value) {
    if (value >= sAutoPlay::PAGE_DELAY_NUM) return;
    if (sOption* option = sOption::getInstance()) option->mPageTimeSetting = u8(value);
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mPageAdvanceDelay = autoPlay->mPageAdvanceDelays[value];
}

void uVaskOptionGUI::setAutoPlayKind(u8 kind) {
    sOption* option = sOption::getInstance();
    if (option == nullptr) return;
    option->mAssist = kind;
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    if (autoPlay != nullptr && autoPlay->mActive && option->mAutoMode != 0)
        option->mAutoMode = sAutoPlay::choosesAutoPlay() ? 1 : 2;
}

void uVaskOptionGUI::applyItem(s32 page, u32 item, u8 value, bool setup) {
    if (item >= itemCount(page) || value >= valueCount(page, item)) return;
    // The language items exist only in the collection.
    if (page == PAGE_LANGUAGE && !mCollection) return;
    mValues[page][item] = value;
    if (page == PAGE_GAME && item == 5) return setPageTime(value);
    if (page == PAGE_OKUNOTE) return setAutoPlayKind(value);
    if (u8* slot = valueSlot(page, item)) *slot = value;
    sSound* sound = sSound::getInstance();
    switch (page * 8 + s32(item)) {
    case PAGE_SOUND * 8 + 0:
        if (sound != nullptr) sound->setBgmMasterVol(gain(value), false);
        break;
    case PAGE_SOUND * 8 + 1:
        if (sound != nullptr) sound->setSeMasterVol(gain(value), false);
        if (sound != nullptr) sound->setEnvMasterVol(gain(value), false);
        break;
    case PAGE_SOUND * 8 + 2:
        if (sound != nullptr) sound->setVoiceMasterVol(gain(value), false);
        break;
    case PAGE_GAME * 8 + 0:
        if (sVibration* vibration = sVibration::getInstance()) vibration->mPadVibrationEnable = value == 0;
        if (value == 0 && !setup) {
            if (sAppVibration* sample = sAppVibration::getInstance()) sample->request(2);
        }
        break;
    case PAGE_GAME * 8 + 1:
        if (::sScenario* scenario = ::sScenario::getCurrent();
            scenario != nullptr && scenario->isKindOf(&nQK::sScenario::DTI))
            static_cast<nQK::sScenario*>(scenario)->setFlashEnabled(value == 0);
        break;
    case PAGE_LANGUAGE * 8 + 0:
        if (sAppGUI* gui = sAppGUI::getInstance(); gui != nullptr && u32(gui->getLanguage(0)) != value) {
            gui->toggleTextLanguage();
            if (value == 1) mLanguageSwitched = 1;
        }
        break;
    case PAGE_LANGUAGE * 8 + 1:
        if (sAppGUI* gui = sAppGUI::getInstance()) gui->setVoiceLanguage(value);
        break;
    default:
        if (page == PAGE_DISPLAY) applyDisplayItem(item, value);
        break;
    }
}

void uVaskOptionGUI::applyDisplayItem(u32 item, u8 value) {
    sAppRender* render = sAppRender::getInstance();
    if (render != nullptr) {
        if (item == 0) render->setDisplayMode(value);
        if (item == 1 && render->getScreenMode() != value) render->setScreenMode(value);
        if (item == 2) render->setVerticalSync(value == 0);
        if (item == 3) render->setAntiAliasMode(value == 0 ? 2 : 0);
    }
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->writeEnvOptions();
}

// ---- Opening and the pages ----

void uVaskOptionGUI::setupPages() {
    const sOption* option = sOption::getInstance();
    for (s32 page = PAGE_SOUND; page < PAGE_NUM; ++page) {
        for (u32 item = 0; item < itemCount(page); ++item) {
            u8 value = option != nullptr ? option->*kFields[page][item] : 0;
            if (value >= valueCount(page, item)) value = u8(valueCount(page, item) - 1);
            mValues[page][item] = value;
            mOpenValues[kOpenBase[page] + item] = value;
            // The collection leaves the text language and the display as
            // the system applied them.
            const bool apply = !mCollection || (page != PAGE_DISPLAY && !(page == PAGE_LANGUAGE && item == 0));
            if (apply) applyItem(page, item, value, true);
        }
    }
}

void uVaskOptionGUI::open() {
    mCollection = sLauncher::currentEpisodeSet() == sLauncher::EPISODE_COLLECTION;
    mMenuNum = mCollection ? 7 : 8;
    mChanged = 0;
    mLanguageSwitched = 0;
    mLoadChosen = 0;
    mPointerMenu = 0;
    mMessages.load(MESSAGES);
    setupPages();
    if (mpKeyConfig != nullptr) mpKeyConfig->setup(*this);
    mFocus = FOCUS_MENU;
    mMenuCursor = 0;
    mItemCursor = 0;
    mInputWait = 0.0f;
    for (u32 entry = 0; entry < MENU_PANEL_NUM; ++entry) {
        if (mpMenuPanels[entry] != nullptr) mpMenuPanels[entry]->setActive(entry < mMenuNum);
    }
    selectPage(pageOfMenuEntry(0, mCollection, isSpecialContents()));
    mLive = 1;
    refreshHighlights();
    setShown(true);
    setRoutine(SHOWN);
}

void uVaskOptionGUI::selectPage(s32 page) {
    if (mPage == PAGE_KEYS && page != PAGE_KEYS && mpKeyConfig != nullptr) mpKeyConfig->hideBar();
    mPage = page;
    for (s32 each = 0; each < PAGE_NUM; ++each) {
        if (mpContainers[each] != nullptr) mpContainers[each]->setActive(false);
    }
    if (page >= 0 && page <= PAGE_OKUNOTE && mpContainers[page] != nullptr) mpContainers[page]->setActive(true);
    if (page == PAGE_KEYS && mpKeyConfig != nullptr) mpKeyConfig->show();
}

void uVaskOptionGUI::refreshHighlights() {
    if (mFocus == FOCUS_MENU) mGameRowsShifted = 0;
    for (u32 entry = 0; entry < MENU_PANEL_NUM; ++entry) {
        const bool cursor = entry == mMenuCursor;
        const u32 sequence = !cursor ? SEQ_PLAIN : mFocus == FOCUS_MENU ? SEQ_SELECTED : SEQ_OWNER;
        nTitleGUI::setSequence(*this, mpMenuPanels[entry], sequence);
    }
    if (mPage < 0) return;
    for (u32 row = 0; row < rowCount(mPage); ++row) {
        const bool cursor = mFocus == FOCUS_ITEMS && row == mItemCursor;
        nTitleGUI::setSequence(*this, mpRows[mPage][row], cursor ? SEQ_SELECTED : SEQ_PLAIN);
    }
}

// ---- Moves ----

// The set's sound `kind` (0 cursor, 1 decide, 2 cancel): SE 17-19 of the
// set, system SE 0-2 in the collection.
void uVaskOptionGUI::playSound(s32 kind) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    const s32 set = sLauncher::currentEpisodeSet();
    if (set == sLauncher::EPISODE_VX) sound->requestSeVX(0, 17 + kind, nullptr, false);
    else if (set == sLauncher::EPISODE_QK) sound->requestSeQK(0, 17 + kind, nullptr, false);
    else sound->playSystemSe(kind);
}

// Leaving a display item puts its stored value into effect.
void uVaskOptionGUI::leaveItem() {
    if (mPage == PAGE_DISPLAY && isCurrentItem()) applyDisplayItem(mItemCursor, mValues[mPage][mItemCursor]);
}

bool uVaskOptionGUI::moveMenu(s32 step) {
    if (mMenuNum == 0) return false;
    mMenuCursor = u8((mMenuCursor + mMenuNum + step) % mMenuNum);
    selectPage(pageOfMenuEntry(mMenuCursor, mCollection, isSpecialContents()));
    mItemCursor = 0;
    return true;
}

bool uVaskOptionGUI::moveItem(s32 step, bool repeat) {
    const s32 rows = s32(rowCount(mPage));
    if (rows == 0) return false;
    s32 next = s32(mItemCursor) + step;
    if (next < 0 || next >= rows) {
        // The game page holds still at its ends under an auto-repeat.
        if (repeat && mPage == PAGE_GAME) return false;
        next = (next + rows) % rows;
    }
    leaveItem();
    mItemCursor = u8(next);
    // The game page shows six of its seven rows and scrolls to the cursor.
    if (mPage == PAGE_GAME && mItemCursor == GAME_ROWS_SHOWN) mGameRowsShifted = 1;
    if (mPage == PAGE_GAME && mItemCursor == 0) mGameRowsShifted = 0;
    return true;
}

bool uVaskOptionGUI::cursorMove(s32 step, bool repeat) {
    const bool moved = mFocus == FOCUS_MENU ? moveMenu(step) : moveItem(step, repeat);
    if (!moved) return false;
    playSound(SOUND_CURSOR);
    mInputWait = INPUT_WAIT;
    refreshHighlights();
    return true;
}

bool uVaskOptionGUI::stepValue(s32 step) {
    if (!isCurrentItem() || mPage == PAGE_SAVE_LOAD || mPage == PAGE_KEYS) return false;
    const u32 count = valueCount(mPage, mItemCursor);
    const s32 value = s32(mValues[mPage][mItemCursor]) + step;
    if (value < 0 || value >= s32(count)) return false;
    cGUIInstance* row = mpRows[mPage][mItemCursor];
    const bool atEnd = step < 0 ? value == 0 : value == s32(count) - 1;
    nTitleGUI::setSequence(*this, row, step < 0 ? (atEnd ? SEQ_DOWN_END : SEQ_DOWN) : (atEnd ? SEQ_UP_END : SEQ_UP));
    playSound(SOUND_CURSOR);
    if (mLive == 0) {
        mValues[mPage][mItemCursor] = u8(value);
    } else if (mPage == PAGE_DISPLAY) {
        // Stored now, put into effect when the cursor leaves the item.
        mValues[mPage][mItemCursor] = u8(value);
        if (u8* slot = valueSlot(mPage, mItemCursor)) *slot = u8(value);
    } else {
        applyItem(mPage, mItemCursor, u8(value), false);
    }
    return true;
}

void uVaskOptionGUI::restoreDefaults() {
    for (u32 item = 0; item < itemCount(mPage); ++item) {
        const u8 value = defaultValue(mPage, item);
        if (mLive != 0) applyItem(mPage, item, value, true);
        else mValues[mPage][item] = value;
    }
}

void uVaskOptionGUI::decide() {
    if (mLoadChosen != 0) return;
    if (mFocus == FOCUS_ITEMS) {
        if (mPage == PAGE_SAVE_LOAD) {
            playSound(SOUND_DECIDE);
            mSaveChoice = mItemCursor == 0 ? 1 : 0;
            nTitleGUI::setSequence(*this, mpRows[mPage][mItemCursor], SEQ_DECIDED);
            setRoutine(SAVE_LOAD);
        } else if (hasItems(mPage) && mItemCursor == itemCount(mPage)) {
            playSound(SOUND_DECIDE);
            nTitleGUI::setSequence(*this, mpRows[mPage][mItemCursor], SEQ_DECIDED);
            setRoutine(RESTORE_DEFAULTS);
        }
        return;
    }
    // The way back to the extras belongs to the scenario's return request,
    // which this screen does not file yet.
    if (mPage < 0 || mPage == PAGE_SPECIAL) return;
    playSound(SOUND_DECIDE);
    if (mPage == PAGE_TITLE) return setRoutine(QUIT, TITLE_ASK);
    nTitleGUI::setSequence(*this, mpMenuPanels[mMenuCursor], SEQ_DECIDED);
    if (mPage == PAGE_QUIT) return setRoutine(QUIT_DIALOG, QUIT_ASK);
    if (mPage == PAGE_KEYS && mpKeyConfig != nullptr) mpKeyConfig->enter();
    mFocus = FOCUS_ITEMS;
    mItemCursor = 0;
    refreshHighlights();
}

void uVaskOptionGUI::cancel() {
    mLoadChosen = 0;
    if (mFocus == FOCUS_ITEMS) {
        leaveItem();
        mFocus = FOCUS_MENU;
        refreshHighlights();
        return;
    }
    setRoutine(CLOSING);
}

// ---- Routines ----

void uVaskOptionGUI::stepMain() {
    if (const uSysMsgGUI* question = dialog(); question != nullptr && question->isBusy()) return;
    // The key list runs its own input while it has the focus.
    if (mPage == PAGE_KEYS && mFocus == FOCUS_ITEMS && mpKeyConfig != nullptr) return mpKeyConfig->update();
    const sAppPad::cPad* pad = sAppPad::getReader();
    mInputWait -= mDeltaTime / FRAME_RATE;
    if (pad == nullptr) return;
    if (mPage == PAGE_KEYS && mpKeyConfig != nullptr && stepKeyListBar()) return;
    if (pad->isRepeat(BUTTON_UP)) cursorPrev(pad->isOn(BUTTON_UP) && !pad->isTrigger(BUTTON_UP));
    else if (pad->isRepeat(BUTTON_DOWN)) cursorNext(pad->isOn(BUTTON_DOWN) && !pad->isTrigger(BUTTON_DOWN));
    if (pad->isTrigger(BUTTON_LEFT)) valueDown();
    else if (pad->isTrigger(BUTTON_RIGHT)) valueUp();
    if (pad->isTrigger(BUTTON_DECIDE) && mInputWait < 0.0f) {
        decide();
        mInputWait = INPUT_WAIT;
    } else if (pad->isTrigger(BUTTON_CANCEL) && mInputWait < 0.0f) {
        playSound(SOUND_CANCEL);
        cancel();
        mInputWait = INPUT_WAIT;
    }
}

// Dragging the key list's bar from the main menu enters the list.
bool uVaskOptionGUI::stepKeyListBar() {
    mpKeyConfig->updateScroll();
    if (!mpKeyConfig->isBarDragged()) return false;
    mFocus = FOCUS_ITEMS;
    mItemCursor = 0;
    mpKeyConfig->enter();
    playSound(SOUND_CURSOR);
    return true;
}

// In a game the screen fades to black and the save/load screen takes over
// in the chosen mode (the decided panel's sequence is not waited for: the
// layout's sequences may loop, and the fade covers it); the collection has no
// saved games and stays on its page.
void uVaskOptionGUI::stepSaveLoad() {
    // Quitting or leaving for the title after saving: the owner saves on
    // the quit request once the screen has closed.
    const sOption* option = sOption::getInstance();
    if (option != nullptr && option->mQuit) return setRoutine(CLOSING, CLOSE_BEGIN);
    if (mCollection) return setRoutine(SHOWN);
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getGUI(kSaveLoadGUI) : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uSaveLoadGUI::DTI)) return setRoutine(SHOWN);
    nAreaService::fadeMaster(0.0f, 1.0f, kFadeFrames);
    mLoadChosen = 1;
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->mLoadScreenOpen = 1;
    const s32 mode = mSaveChoice != 0 ? uSaveLoadGUI::MODE_SAVE : uSaveLoadGUI::MODE_LOAD;
    static_cast<uSaveLoadGUI*>(unit)->start(mode, 0, true, true, uSaveLoadGUI::NO_START_SLOT, false, false, false);
    setRoutine(SAVE_LOAD_WAIT, WAIT_FADE);
}

void uVaskOptionGUI::resumeFromSaveLoad() {
    mLoadChosen = 0;
    setRoutine(SAVE_LOAD_WAIT, WAIT_RESUME);
}

void uVaskOptionGUI::stepSaveLoadWait() {
    if (getSubRoutine() == WAIT_FADE && !nAreaService::isFading()) return setRoutine(SAVE_LOAD_WAIT, WAIT_LIST);
    if (getSubRoutine() != WAIT_RESUME || nAreaService::isFading()) return;
    sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* unit = gui != nullptr ? gui->peekGUI(kSaveLoadGUI) : nullptr;
    if (unit != nullptr && (unit->mRno & 0xFFu) != uSaveLoadGUI::ROUTINE_IDLE) return;
    mInputWait = INPUT_WAIT;
    refreshHighlights();
    setRoutine(SHOWN);
}

uSysMsgGUI* uVaskOptionGUI::dialog() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kSysMsgGUI) : nullptr;
    return unit != nullptr && unit->isKindOf(&uSysMsgGUI::DTI) ? static_cast<uSysMsgGUI*>(unit) : nullptr;
}

// The answer of a decided question; -1 while it is undecided. A dialog of
// one answer counts as the first.
s32 uVaskOptionGUI::answerOf(uSysMsgGUI& question) {
    if (!question.isDecided()) return -1;
    const s32 answer = question.getResult();
    question.close(false);
    return answer == uSysMsgGUI::ANSWER_SECOND ? 1 : 0;
}

void uVaskOptionGUI::ask(s32 message, u32 next) {
    uSysMsgGUI* question = dialog();
    if (question == nullptr) return setRoutine(SHOWN);
    question->open(message, YES_NO_MODE, 1, true, false);
    setRoutine(getRoutine(), next);
}

void uVaskOptionGUI::stepRestoreDialog() {
    uSysMsgGUI* question = dialog();
    if (getSubRoutine() == 0) {
        // Without a dialog there is no one to ask.
        if (question == nullptr) {
            restoreDefaults();
            refreshHighlights();
            return setRoutine(SHOWN);
        }
        return ask(kRestoreQuestion, 1);
    }
    const s32 answer = question != nullptr ? answerOf(*question) : 1;
    if (answer < 0) return;
    if (answer == 0) restoreDefaults();
    refreshHighlights();
    setRoutine(SHOWN);
}

void uVaskOptionGUI::stepTitleDialog() {
    uSysMsgGUI* question = dialog();
    sOption* option = sOption::getInstance();
    switch (getSubRoutine()) {
    case TITLE_ASK:
        return ask(kTitleSaveQuestion, TITLE_ANSWER);
    case TITLE_ANSWER: {
        const s32 answer = question != nullptr ? answerOf(*question) : 1;
        if (answer < 0) return;
        if (answer == 1) return setRoutine(QUIT, TITLE_CONFIRM);
        mSaveChoice = 1;
        if (option != nullptr) option->mQuit = true;
        return setRoutine(SAVE_LOAD);
    }
    case TITLE_CONFIRM:
        return ask(kTitleQuestion, TITLE_CONFIRM_ANSWER);
    case TITLE_CONFIRM_ANSWER: {
        const s32 answer = question != nullptr ? answerOf(*question) : 1;
        if (answer < 0) return;
        if (answer == 1) return setRoutine(SHOWN);
        if (option != nullptr) option->mQuit = true;
        return setRoutine(CLOSING, CLOSE_BEGIN);
    }
    default:
        // The owner's leave for the title or quit: no question is put.
        setRoutine(CLOSING, CLOSE_BEGIN);
        return stepClose();
    }
}

void uVaskOptionGUI::stepQuitDialog() {
    uSysMsgGUI* question = dialog();
    switch (getSubRoutine()) {
    case QUIT_ASK:
        return ask(mCollection ? kCollectionQuitQuestion : kQuitSaveQuestion, mCollection ? QUIT_CONFIRM : QUIT_ANSWER);
    case QUIT_ANSWER: {
        const s32 answer = question != nullptr ? answerOf(*question) : 1;
        if (answer < 0) return;
        if (answer == 1) return ask(kQuitQuestion, QUIT_CONFIRM);
        mSaveChoice = 1;
        if (sOption* option = sOption::getInstance()) option->mQuit = true;
        return setRoutine(SAVE_LOAD);
    }
    default: {
        const s32 answer = question != nullptr ? answerOf(*question) : 1;
        if (answer < 0) return;
        if (answer == 1) return setRoutine(SHOWN);
        if (sMain* main = sMain::getInstance()) main->requestExit();
        return setRoutine(SHOWN);
    }
    }
}

// Closing with auto clear running keeps the scenario's auto-clear flag; a
// change on any page writes the system file once before the screen is done.
void uVaskOptionGUI::stepClose() {
    sAppSaveData* save = sAppSaveData::getInstance();
    switch (getSubRoutine()) {
    case CLOSE_BEGIN: {
        for (s32 page = PAGE_SOUND; page < PAGE_NUM; ++page) {
            if (isAnyItemChanged(page)) mChanged = 1;
        }
        leaveItem();
        const sOption* option = sOption::getInstance();
        sAutoPlay* autoPlay = sAutoPlay::getInstance();
        if (option != nullptr && autoPlay != nullptr && option->mAutoMode > 1) autoPlay->setAutoClear(true);
        mFocus = FOCUS_MENU;
        if (mChanged == 0 || save == nullptr || saveJobs() == nullptr) return finishClose();
        setRoutine(CLOSING, CLOSE_STORE);
        break;
    }
    case CLOSE_STORE:
        if (save == nullptr) return finishClose();
        if (save->isBusy()) break;
        save->beginSave();
        save->storeSystemOnly();
        setRoutine(CLOSING, CLOSE_FILE);
        break;
    case CLOSE_FILE:
        // A silent write: the saving mark shows instead of a dialog.
        if (uSaveDataGUI* jobs = saveJobs()) jobs->requestSaveSystem(uSaveDataGUI::SYSTEM_SLOT, true, 0, 0);
        if (uSaveIconGUI* icon = saveIcon()) icon->show();
        setRoutine(CLOSING, CLOSE_WAIT);
        break;
    case CLOSE_FILE_AGAIN:
        if (uSaveDataGUI* jobs = saveJobs()) jobs->requestSaveSystemAgain(uSaveDataGUI::SYSTEM_SLOT, 0, 0);
        setRoutine(CLOSING, CLOSE_WAIT);
        break;
    case CLOSE_WAIT: {
        uSaveDataGUI* jobs = saveJobs();
        if (jobs != nullptr && !jobs->isIdle()) break;
        // A failed write is filed again until it succeeds (each failure
        // waits for its message to be answered); one that ended by deleting
        // a damaged file is written again in full.
        if (jobs != nullptr && jobs->isFailed()) setRoutine(CLOSING, CLOSE_FILE);
        else if (jobs != nullptr && jobs->isReplaced()) setRoutine(CLOSING, CLOSE_FILE_AGAIN);
        else {
            if (uSysMsgGUI* box = dialog()) box->close(true);
            if (uSaveIconGUI* icon = saveIcon()) icon->hideSoon();
            if (save != nullptr) save->endSave();
            mChanged = 0;
            finishClose();
        }
        break;
    }
    default:
        finishClose();
        break;
    }
}

void uVaskOptionGUI::finishClose() {
    mLive = 0;
    setRoutine(FINISHED);
}

uSaveIconGUI* uVaskOptionGUI::saveIcon() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kSaveIconGUI) : nullptr;
    return unit != nullptr && unit->isKindOf(&uSaveIconGUI::DTI) ? static_cast<uSaveIconGUI*>(unit) : nullptr;
}

uSaveDataGUI* uVaskOptionGUI::saveJobs() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getGUI(kSaveDataGUI) : nullptr;
    return unit != nullptr && unit->isKindOf(&uSaveDataGUI::DTI) ? static_cast<uSaveDataGUI*>(unit) : nullptr;
}

void uVaskOptionGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case OPEN:
        open();
        break;
    case SHOWN:
        stepMain();
        break;
    case SAVE_LOAD:
        stepSaveLoad();
        break;
    case SAVE_LOAD_WAIT:
        stepSaveLoadWait();
        break;
    case RESTORE_DEFAULTS:
        stepRestoreDialog();
        break;
    case QUIT:
        stepTitleDialog();
        break;
    case QUIT_DIALOG:
        stepQuitDialog();
        break;
    case CLOSING:
        stepClose();
        break;
    case FINISHED:
        setShown(false);
        break;
    default:
        break;
    }
}
