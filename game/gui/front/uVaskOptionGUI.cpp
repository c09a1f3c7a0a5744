#include "game/gui/front/uVaskOptionGUI.h"

#include <cstdio>

#include "app/main/sMain.h"
#include "app/vibration/sVibration.h"
#include "game/app/area/AreaServices.h"
#include "game/app/area/sAppArea.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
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
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/sScenario.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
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
constexpr s32 kSpecialQuestion = 51;
constexpr s32 kSpecialSaveQuestion = 52;
constexpr s32 kQuitQuestion = 53;
constexpr s32 kQuitSaveQuestion = 54;
constexpr s32 kCollectionQuitQuestion = 80;

bool hasItems(s32 page) { return page >= 0 && page < uVaskOptionGUI::PAGE_NUM && kItemCounts[page] != 0; }

f32 gain(u8 value) { return value == 0 ? 1.0f : 0.0f; }

// Where the pages place their rows.
constexpr f32 kRowPitch = 84.0f;
constexpr f32 kBelowViewY = 596.0f;
constexpr f32 kGameDefaultY = 680.0f;
constexpr f32 kPreviewY = 539.0f;
constexpr f32 kSoundDefaultY = 252.0f;
constexpr f32 kDisplayDefaultY = 336.0f;
constexpr f32 kEnglishScriptX = 140.0f;
// The game page's bar: its track, and seven rows seen six at a time.
constexpr f32 kBarTrack = 260.0f, kBarContent = 7.0f, kBarView = 6.0f;

void showObject(cGUIObject* object, bool shown) {
    if (object != nullptr) object->setVisible(shown);
}

void showPanel(cGUIInstance* panel, bool shown) {
    if (panel != nullptr) panel->setVisible(shown);
}

void setPanelY(cGUIInstance* panel, f32 y) {
    if (panel != nullptr && panel->isKindOf(&cGUIInstNull::DTI)) static_cast<cGUIInstNull*>(panel)->setPosY(y);
}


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
    setPriority(DRAW_PRIORITY);
    mMessages.load(MESSAGES);
    if (mpKeyConfig != nullptr) mpKeyConfig->setup(*this);
    if (const sOption* option = sOption::getInstance()) setPageTime(option->mPageTimeSetting);
    relabel();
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
        for (u32 row = 0; row <= items && row <= ITEM_MAX; ++row) bindRowParts(page, row);
    }
    bindTexts();
    bindScrollBar();
    mpHiddenSoundPanel = findInstance("i_panel3s");
    mpOkunotePanel = findInstance("i_okunote_text");
    mpWallpaper = findInstance("i_wallpaper");
    for (u32 k = 0; k < 6; ++k) {
        std::snprintf(name, sizeof name, "i_panel%u", k + 4);
        mpUnusedDisplayPanels[k] = findInstance(name);
    }
}

void uVaskOptionGUI::bindScrollBar() {
    cGUIInstance* bar = findInstance("i_scroll");
    if (bar == nullptr || !bar->isKindOf(&cGUIInstAnimation::DTI)) return;
    // The bar's own sequences show and hide it; its instance stays live.
    bar->setActive(true);
    mScroll.bind(static_cast<cGUIInstAnimation*>(bar));
    mScroll.setDragCallbacks(this, &onScrollGrab, &onScrollRelease, false);
    mScroll.setRange(kBarTrack, kBarContent, kBarView);
    mScroll.hideBar();
}

// Grabbing the bar from the menu starts the items at their first row.
void uVaskOptionGUI::onScrollGrab(void* user) {
    auto* options = static_cast<uVaskOptionGUI*>(user);
    options->mBarHeld = 1;
    if (options->mFocus == FOCUS_MENU) options->mItemCursor = 0;
}

void uVaskOptionGUI::onScrollRelease(void* user) { static_cast<uVaskOptionGUI*>(user)->mBarHeld = 0; }

// While the bar is held the cursor follows it a row at a time.
bool uVaskOptionGUI::stepScrollBarHeld() {
    if (mBarHeld == 0 || mPage != PAGE_GAME) return false;
    const s32 position = mScroll.getCurrentPos();
    if (position == mBarPos) return true;
    const bool down = position > mBarPos;
    mBarPos = position;
    mFocus = FOCUS_ITEMS;
    if (down && mItemCursor + 1u < rowCount(mPage)) ++mItemCursor;
    if (!down && mItemCursor > 0) --mItemCursor;
    mGameRowsShifted = down ? 1 : 0;
    playSound(SOUND_CURSOR);
    refreshHighlights();
    return true;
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
    case PAGE_GAME * 8 + 4:
        setWindowAlpha(value);
        break;
    case PAGE_GAME * 8 + 1:
        if (::sScenario* scenario = ::sScenario::getCurrent();
            scenario != nullptr && scenario->isKindOf(&nQK::sScenario::DTI))
            static_cast<nQK::sScenario*>(scenario)->setFlashEnabled(value == 0);
        break;
    case PAGE_LANGUAGE * 8 + 0:
        switchTextLanguage(value);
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
            writeValueText(page, item);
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
    if (const sAppGUI* gui = sAppGUI::getInstance()) mOpenLanguage = u8(gui->getLanguage(0));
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
    if (mpWallpaper != nullptr) mpWallpaper->setActive(true);
    // The title and the description box draw only in a sequence of their own.
    nTitleGUI::setSequence(*this, mpWallpaper, SEQ_PLAIN);
    selectPage(pageOfMenuEntry(0, mCollection, isSpecialContents()));
    relabel();
    setWindowAlpha(mValues[PAGE_GAME][4]);
    nTitleGUI::pushButtonGuide(this, nTitleGUI::backButtonGuide());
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
    if (page != PAGE_GAME) mScroll.hideBar();
    activatePageParts(page);
    for (u32 row = 0; hasItems(page) && row < rowCount(page); ++row) {
        showObject(mParts[page][row].mpFrame, true);
        showObject(mParts[page][row].mpSecondFrame, false);
    }
    if (page == PAGE_GAME) placeGameRows();
    if (page == PAGE_SOUND) {
        showPanel(mpHiddenSoundPanel, false);
        setPanelY(mpRows[page][rowCount(page) - 1], kSoundDefaultY);
    }
    if (page == PAGE_DISPLAY) {
        for (cGUIInstance* unused : mpUnusedDisplayPanels) showPanel(unused, false);
        setPanelY(mpRows[page][rowCount(page) - 1], kDisplayDefaultY);
        labelPage(PAGE_DISPLAY);
    }
    if (page == PAGE_KEYS && mpKeyConfig != nullptr) mpKeyConfig->show();
}

// The layout's parts of the page take part in updates, drawing and hit
// tests while it is selected.
void uVaskOptionGUI::activatePageParts(s32 page) {
    for (u32 row = 0; row < rowCount(page); ++row) {
        if (mpRows[page][row] != nullptr) mpRows[page][row]->setActive(true);
    }
    if (page == PAGE_DISPLAY || page == PAGE_KEYS) {
        for (u32 row = 0; row <= itemCount(PAGE_DISPLAY); ++row) {
            if (mpRows[PAGE_DISPLAY][row] != nullptr) mpRows[PAGE_DISPLAY][row]->setActive(true);
        }
        for (cGUIInstance* shared : mpUnusedDisplayPanels) {
            if (shared != nullptr) shared->setActive(true);
        }
    }
    if (page == PAGE_GAME && mpPreview != nullptr) mpPreview->setActive(true);
    if (page == PAGE_OKUNOTE && mpOkunotePanel != nullptr) mpOkunotePanel->setActive(true);
}

// Rows 0-4 at their pitch, row 5 waiting below the view, the default
// button a row further; the preview below them shows the opening language.
void uVaskOptionGUI::placeGameRows() {
    mGameRowsShifted = 0;
    mScroll.setRange(kBarTrack, kBarContent, kBarView);
    mScroll.openAt(0.0f);
    mBarPos = 0;
    for (u32 row = 0; row < GAME_ROWS_SHOWN - 1; ++row) setPanelY(mpRows[PAGE_GAME][row], kRowPitch * f32(row));
    setPanelY(mpRows[PAGE_GAME][GAME_ROWS_SHOWN - 1], kBelowViewY);
    setPanelY(mpRows[PAGE_GAME][GAME_ROWS_SHOWN], kGameDefaultY);
    setPanelY(mpPreview, kPreviewY);
    // Without a sequence of its own the preview's windows keep no size nor colour.
    nTitleGUI::setSequence(*this, mpPreview, SEQ_PLAIN);
    showObject(mpWindowNames[0], true);
    showObject(mpWindowNames[1], false);
    if (mpScript != nullptr && mpScript->isKindOf(&cGUIObj2D::DTI))
        static_cast<cGUIObj2D*>(mpScript)->setPosX(mOpenLanguage == 1 ? kEnglishScriptX : 0.0f);
}

// The game page shows six of its seven rows: moving onto the hidden one
// scrolls the view by a row.
void uVaskOptionGUI::scrollGameRows(bool down) {
    mGameRowsShifted = down ? 1 : 0;
    mScroll.scrollBy(down ? 1.0f : -1.0f, 1.0f);
    mBarPos = down ? 1 : 0;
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
    if (mFocus == FOCUS_MENU && mPage == PAGE_DISPLAY) labelPage(PAGE_DISPLAY);
    showDescription();
}

// The screen's texts, the guide bar and the system dialog follow the new
// text language at once.
void uVaskOptionGUI::switchTextLanguage(u8 language) {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr || gui->getLanguage(0) == language) return;
    gui->removeButtonGuide(this);
    gui->toggleTextLanguage();
    mMessages.load(MESSAGES);
    relabelAfterLanguage();
    nTitleGUI::pushButtonGuide(this, nTitleGUI::backButtonGuide());
    if (uSysMsgGUI* question = dialog()) question->reloadTexts();
    if (language == 1) mLanguageSwitched = 1;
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
    if (mPage == PAGE_GAME && mItemCursor == GAME_ROWS_SHOWN && mGameRowsShifted == 0) scrollGameRows(true);
    if (mPage == PAGE_GAME && mItemCursor == 0 && mGameRowsShifted != 0) scrollGameRows(false);
    return true;
}

// The rows scroll over their highlights.
void uVaskOptionGUI::playGameRowScroll(bool down) {
    for (u32 row = 0; row < GAME_ROWS_SHOWN; ++row) {
        const u32 sequence = down ? SEQ_ROWS_DOWN : row == 0 ? SEQ_ROW_UP_FIRST : SEQ_ROWS_UP;
        nTitleGUI::setSequence(*this, mpRows[PAGE_GAME][row], sequence);
    }
    nTitleGUI::setSequence(*this, mpRows[PAGE_GAME][GAME_ROWS_SHOWN], down ? SEQ_ROW_DOWN_NEXT : SEQ_ROWS_UP);
    nTitleGUI::setSequence(*this, mpPreview, down ? SEQ_ROW_DOWN_NEXT : SEQ_ROW_UP_FIRST);
}

bool uVaskOptionGUI::cursorMove(s32 step, bool repeat) {
    const u8 shifted = mGameRowsShifted;
    const bool moved = mFocus == FOCUS_MENU ? moveMenu(step) : moveItem(step, repeat);
    if (!moved) return false;
    playSound(SOUND_CURSOR);
    mInputWait = INPUT_WAIT;
    mTouch.clear();
    refreshHighlights();
    if (mPage == PAGE_GAME && mGameRowsShifted != shifted) playGameRowScroll(mGameRowsShifted != 0);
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
    writeValueText(mPage, mItemCursor);
    return true;
}

void uVaskOptionGUI::restoreDefaults() {
    for (u32 item = 0; item < itemCount(mPage); ++item) {
        const u8 value = defaultValue(mPage, item);
        if (mLive != 0) applyItem(mPage, item, value, true);
        else mValues[mPage][item] = value;
        writeValueText(mPage, item);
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
    if (mPage < 0) return;
    playSound(SOUND_DECIDE);
    if (mPage == PAGE_SPECIAL) setReturnToSpecialContents(true);
    if (mPage == PAGE_TITLE || mPage == PAGE_SPECIAL) return setRoutine(QUIT, TITLE_ASK);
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
    mScroll.mInputLocked = pad->isOn(BUTTON_UP) || pad->isOn(BUTTON_DOWN);
    if (stepScrollBarHeld()) return;
    if (pad->isRepeat(BUTTON_UP)) cursorPrev(pad->isOn(BUTTON_UP) && !pad->isTrigger(BUTTON_UP));
    else if (pad->isRepeat(BUTTON_DOWN)) cursorNext(pad->isOn(BUTTON_DOWN) && !pad->isTrigger(BUTTON_DOWN));
    if (pad->isTrigger(BUTTON_LEFT)) valueDown();
    else if (pad->isTrigger(BUTTON_RIGHT)) valueUp();
    if (pad->isTrigger(BUTTON_DECIDE) && mInputWait < 0.0f) {
        decide();
        mInputWait = INPUT_WAIT;
        return;
    }
    if (stepPointer()) return;
    if (pad->isTrigger(BUTTON_CANCEL) && mInputWait < 0.0f) {
        playSound(SOUND_CANCEL);
        cancel();
        mInputWait = INPUT_WAIT;
    }
}

// ---- Pointer ----

// A press selects the part it hits; a release on the pressed part decides
// it. True when the pointer decided or moved something.
bool uVaskOptionGUI::stepPointer() {
    if (clickPointer()) return true;
    if (!mTouch.updateHeld()) return false;
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr || !pad->isTrigger(sAppPad::BUTTON_POINTER)) return false;
    for (u32 entry = 0; entry < mMenuNum && entry < MENU_PANEL_NUM; ++entry) {
        if (nTitleGUI::isPointerOnHit(*this, mpMenuPanels[entry])) return pointerOnMenu(entry);
    }
    if (mPage == PAGE_KEYS && mFocus == FOCUS_MENU && mpKeyConfig != nullptr && mpKeyConfig->pointerSelect()) {
        mFocus = FOCUS_ITEMS;
        mItemCursor = 0;
        mpKeyConfig->enter();
        playSound(SOUND_CURSOR);
        refreshHighlights();
        return true;
    }
    for (u32 row = 0; row < rowCount(mPage); ++row) {
        if (!isRowInView(row) || !nTitleGUI::isPointerOnHit(*this, mpRows[mPage][row])) continue;
        return pointerOnRow(row);
    }
    return false;
}

bool uVaskOptionGUI::clickPointer() {
    const u32 menuBit = mMenuCursor;
    const u32 rowBit = POINTER_ROW_BIT + mItemCursor;
    if (mTouch.isClicked(menuBit)) {
        mTouch.clearMask();
        if (mFocus == FOCUS_MENU && mInputWait < 0.0f) return decideByPointer();
        leaveItem();
        mFocus = FOCUS_MENU;
        refreshHighlights();
        return true;
    }
    if (!mTouch.isClicked(rowBit)) return false;
    mTouch.clearMask();
    return mFocus == FOCUS_ITEMS && mInputWait < 0.0f && decideByPointer();
}

bool uVaskOptionGUI::decideByPointer() {
    decide();
    mInputWait = INPUT_WAIT;
    return true;
}

bool uVaskOptionGUI::pointerOnMenu(u32 entry) {
    if (entry == mMenuCursor) {
        mTouch.setBit(entry);
        return false;
    }
    leaveItem();
    mMenuCursor = u8(entry);
    mFocus = FOCUS_MENU;
    mItemCursor = 0;
    selectPage(pageOfMenuEntry(s32(entry), mCollection, isSpecialContents()));
    playSound(SOUND_CURSOR);
    refreshHighlights();
    return true;
}

// Pressing another row selects it; on the selected row the marks step its
// value, and the save and load panels and the default button wait for the
// release.
bool uVaskOptionGUI::pointerOnRow(u32 row) {
    if (mFocus == FOCUS_ITEMS && row == mItemCursor) {
        if (mPage == PAGE_SAVE_LOAD || row == itemCount(mPage)) {
            mTouch.setBit(POINTER_ROW_BIT + row);
            return false;
        }
        const cRowParts& parts = mParts[mPage][row];
        if (isPointerOn(mpRows[mPage][row], parts.mpDownHit)) return valueDown();
        if (isPointerOn(mpRows[mPage][row], parts.mpUpHit)) return valueUp();
        return false;
    }
    leaveItem();
    mFocus = FOCUS_ITEMS;
    mItemCursor = u8(row);
    playSound(SOUND_CURSOR);
    refreshHighlights();
    return true;
}

// The game page shows rows 0-5 or 1-6 of its seven.
bool uVaskOptionGUI::isRowInView(u32 row) const {
    if (mPage != PAGE_GAME) return true;
    return mGameRowsShifted != 0 ? row != 0 : row != GAME_ROWS_SHOWN;
}

bool uVaskOptionGUI::isPointerOn(cGUIInstance* panel, cGUIObject* hit) {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && panel != nullptr && hit != nullptr && panel->hitTestObject(hit, *input->getTouchPos(), 1.0f);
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
    // Leaving for the title after saving: the owner leaves through its
    // saving screen on the title request once this screen has closed.
    const sOption* option = sOption::getInstance();
    if (option != nullptr && option->mTitleRequest != 0) return setRoutine(CLOSING, CLOSE_BEGIN);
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
    return kxCast<uSysMsgGUI>(unit);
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
    question->open(message, YES_NO_MODE, 1, opensWithSound(message), uSysMsgGUI::SOUND_DECIDE);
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

// Leaving for the title, or in set nVX's add-on scenario for the extras:
// save first, leave without saving, or stay.
void uVaskOptionGUI::stepTitleDialog() {
    uSysMsgGUI* question = dialog();
    sOption* option = sOption::getInstance();
    const bool special = isReturningToSpecialContents();
    switch (getSubRoutine()) {
    case TITLE_ASK:
        return ask(special ? kSpecialSaveQuestion : kTitleSaveQuestion, TITLE_ANSWER);
    case TITLE_ANSWER: {
        const s32 answer = question != nullptr ? answerOf(*question) : 1;
        if (answer < 0) return;
        if (answer == 1) return setRoutine(QUIT, TITLE_CONFIRM);
        mSaveChoice = 1;
        if (option != nullptr && !special) option->mTitleRequest = 1;
        return setRoutine(SAVE_LOAD);
    }
    case TITLE_CONFIRM:
        return ask(special ? kSpecialQuestion : kTitleQuestion, TITLE_CONFIRM_ANSWER);
    case TITLE_CONFIRM_ANSWER: {
        const s32 answer = question != nullptr ? answerOf(*question) : 1;
        if (answer < 0) return;
        if (answer == 0) {
            if (sAppGUI* gui = sAppGUI::getInstance()) gui->clearButtonGuides();
            return setRoutine(QUIT, TITLE_LEAVE);
        }
        setReturnToSpecialContents(false);
        return setRoutine(SHOWN);
    }
    default:
        // The owner's leave for the title comes here too: no question is put.
        nAreaService::fadeMaster(0.0f, 1.0f, kFadeFrames);
        if (option != nullptr && !special) option->mTitleRequest = 1;
        setRoutine(CLOSING, CLOSE_BEGIN);
        return stepClose();
    }
}

bool uVaskOptionGUI::isReturningToSpecialContents() const {
    const sScenario* scenario = sScenario::getCurrent();
    return isSpecialContents() && scenario != nullptr && scenario->mExtraEditionReturn != 0;
}

void uVaskOptionGUI::setReturnToSpecialContents(bool on) {
    if (sScenario* scenario = sScenario::getCurrent()) scenario->mExtraEditionReturn = on ? 1 : 0;
}

// Closing on the way back to the extras hands the area over to them.
void uVaskOptionGUI::leaveForSpecialContents(bool viaSaving) {
    if (!isReturningToSpecialContents()) return;
    if (sOption* option = sOption::getInstance()) option->mOptionOpen = false;
    if (sAppArea* area = sAppArea::getInstance()) area->returnToSpecialContents(viaSaving);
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
        beginClose();
        // Nothing to write lifts a suppression; changes under one stay unwritten.
        if (save != nullptr && mChanged == 0) save->mSaveSuppressed = 0;
        if (mChanged == 0 || save == nullptr || save->mSaveSuppressed != 0) return finishClose(false);
        setRoutine(CLOSING, CLOSE_STORE);
        break;
    }
    case CLOSE_STORE:
        if (save == nullptr) return finishClose(false);
        if (save->isBusy()) break;
        save->beginSave();
        save->storeSystemOnly();
        setRoutine(CLOSING, CLOSE_FILE);
        break;
    case CLOSE_FILE:
    case CLOSE_FILE_AGAIN:
        systemWrite(getSubRoutine() == CLOSE_FILE_AGAIN ? WRITE_FILE_AGAIN : WRITE_FILE);
        setRoutine(CLOSING, CLOSE_WAIT);
        break;
    case CLOSE_WAIT:
        // A failed write is filed again until it succeeds (each failure
        // waits for its message to be answered); one that ended by deleting
        // a damaged file is written again in full.
        switch (systemWrite(WRITE_POLL)) {
        case WRITE_RUNNING:
            break;
        case WRITE_FAILED:
            setRoutine(CLOSING, CLOSE_FILE);
            break;
        case WRITE_REPLACED:
            setRoutine(CLOSING, CLOSE_FILE_AGAIN);
            break;
        case WRITE_DONE:
            if (uSysMsgGUI* box = dialog()) box->close(true);
            if (uSaveIconGUI* icon = saveIcon()) icon->hideSoon();
            if (save != nullptr) save->endSave();
            mChanged = 0;
            finishClose(true);
            break;
        }
        break;
    default:
        finishClose(false);
        break;
    }
}

// What every close does before the write: the changes are found, the keys'
// icons follow new keys, and the screen lets go of its texts and guide.
void uVaskOptionGUI::beginClose() {
    for (s32 page = PAGE_SOUND; page < PAGE_NUM; ++page) {
        if (isAnyItemChanged(page)) mChanged = 1;
    }
    leaveItem();
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr && isAnyItemChanged(PAGE_KEYS)) gui->refreshTutorialIcons();
    const sOption* option = sOption::getInstance();
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    if (option != nullptr && autoPlay != nullptr && option->mAutoMode > 1) autoPlay->setAutoClear(true);
    mFocus = FOCUS_MENU;
    if (mPage == PAGE_GAME) placeGameRows();
    if (gui != nullptr) gui->removeButtonGuide(this);
    resumePointOut();
    clearTexts();
}

// A point-out the screen covered takes the pointer back, unless the game is
// leaving for the title.
void uVaskOptionGUI::resumePointOut() {
    const sOption* option = sOption::getInstance();
    if (option != nullptr && option->mTitleRequest != 0) return;
    uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    if (panel == nullptr || panel->mState != uSubPanelCtrlGUI::STATE_POINT_OUT) return;
    if (uPointOutCtrl* pointOut = panel->getPointOutCtrl()) pointOut->resume();
}

void uVaskOptionGUI::finishClose(bool written) {
    mLive = 0;
    if (!written && isReturningToSpecialContents()) {
        if (sScenario* scenario = sScenario::getCurrent()) scenario->mExtraEditionReturnChapter = u8(scenario->mChapterNo);
    }
    leaveForSpecialContents(!written);
    // The cancel press that closed the screen must not also advance the story.
    if (!mCollection) uMsgInput::ignoreHeldCancel();
    setRoutine(FINISHED);
}

uSaveIconGUI* uVaskOptionGUI::saveIcon() {
    sAppGUI* gui = sAppGUI::getInstance();
    return kxCast<uSaveIconGUI>(gui != nullptr ? gui->peekGUI(kSaveIconGUI) : nullptr);
}

// The one place the screen reaches the save-data GUI: files the silent system
// write (again, after a damaged file was replaced) or reports the filed one.
uVaskOptionGUI::SystemWrite uVaskOptionGUI::systemWrite(SystemWriteCall call) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getGUI(kSaveDataGUI) : nullptr;
    auto* jobs = kxCast<uSaveDataGUI>(unit);
    if (jobs == nullptr) return WRITE_DONE;
    if (call == WRITE_FILE) {
        // No dialog for this write: the saving mark shows instead.
        jobs->requestSaveSystem(uSaveDataGUI::SYSTEM_SLOT, true, 0, 0);
        if (uSaveIconGUI* icon = saveIcon()) icon->show();
        return WRITE_RUNNING;
    }
    if (call == WRITE_FILE_AGAIN) {
        jobs->requestSaveSystemAgain(uSaveDataGUI::SYSTEM_SLOT, 0, 0);
        return WRITE_RUNNING;
    }
    if (!jobs->isIdle()) return WRITE_RUNNING;
    if (jobs->isFailed()) return WRITE_FAILED;
    return jobs->isReplaced() ? WRITE_REPLACED : WRITE_DONE;
}

void uVaskOptionGUI::move() {
    // The wheel moves the cursors up and down while the pages take input.
    if (sAppPad::cPad* pad = sAppPad::getReader(); pad != nullptr && (getRoutine() == SHOWN || getRoutine() == SAVE_LOAD))
        pad->mWheelVertical = true;
    uAppGUI::move();
    if (getRoutine() != FINISHED && getRoutine() != IDLE) mScroll.update();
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
