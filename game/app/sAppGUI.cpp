#include "game/app/sAppGUI.h"

#include "app/main/KxCallTrace.h"
#include "app/main/sApp.h"
#include "app/unit/cUnit.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "game/gui/front/uBackBtnGUI.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"

KX_DEFINE_CLASS(sAppGUI, sGUI, 0);

namespace {

constexpr u64 GROUP_GUI = 0x80000;
constexpr u64 GROUP_GUI_KEEP = 0x90000;
constexpr u32 ID_MSG_WND = 0;
constexpr u32 ID_MSG_WND_SECOND = 37;
constexpr u32 ID_BACKLOG = 2;
constexpr u32 ID_BUTTON_GUIDE = 72;
constexpr u32 ID_TUTORIAL_ICONS = 73;

using Entry = sAppGUI::GUIEntry;
constexpr Entry NO_GUI = {nullptr, 0, 0, 0, false};

// By GUI id: the class, its reference, move line and group mask, and whether
// close leaves it.
constexpr Entry kEntries[sAppGUI::GUI_ID_NUM] = {
    /* 0 */ {"uMsgWndGUI", 0, 15, GROUP_GUI, false},
    {"uObjectionGUI", 1, 15, GROUP_GUI, false},
    {"uBackLogGUI", 3, 15, GROUP_GUI, false},
    {"uTestimonyGUI", 4, 15, GROUP_GUI, false},
    {"uEventcutGUI", 6, 16, GROUP_GUI, false},
    /* 5 */ {"uTextcutGUI", 7, 15, GROUP_GUI, false},
    {"uMoviecutGUI", 8, 15, GROUP_GUI, false},
    {"uThumbnailGUI", 9, 15, GROUP_GUI, false},
    NO_GUI,
    NO_GUI,
    /* 10 */ {"uGuiltyDemoGUI", 10, 15, GROUP_GUI, false},
    {"uGuilty2DemoGUI", 11, 15, GROUP_GUI, false},
    {"uNotGuiltyDemoGUI", 12, 15, GROUP_GUI, false},
    {"uBattleHitDemoGUI", 13, 15, GROUP_GUI, false},
    NO_GUI,
    /* 15 */ NO_GUI,
    {"uMentalGaugeGUI", 14, 15, GROUP_GUI, false},
    NO_GUI,
    {"uTopViewGUI", 16, 15, GROUP_GUI, false},
    {"uSaveDataGUI", 17, 14, GROUP_GUI, false},
    /* 20 */ {"uSysMsgGUI", 19, 14, GROUP_GUI, true},
    NO_GUI,
    NO_GUI,
    {"uTitleScenarioGUI", 21, 16, GROUP_GUI, false},
    {"uTitleChapterGUI", 22, 16, GROUP_GUI, false},
    /* 25 */ NO_GUI,
    {"uTitleStartupGUI", 23, 16, GROUP_GUI, false},
    {"uTitleLauncherGUI", 24, 16, GROUP_GUI, false},
    {"uJuxlogoGUI", 25, 15, GROUP_GUI, false},
    {"uInterMissionGUI", 27, 15, GROUP_GUI, false},
    /* 30 */ NO_GUI,
    NO_GUI,
    NO_GUI,
    {"uSubPanelCtrlGUI", 2, 14, GROUP_GUI, false},
    {"uCourtRecordGUI", 5, 16, GROUP_GUI, false},
    /* 35 */ NO_GUI,
    NO_GUI,
    {"uMsgWndGUI", 15, 16, GROUP_GUI, false},
    {"uBackBtnGUI", 26, 14, GROUP_GUI_KEEP, false},
    {"uGameOverGUI", 28, 15, GROUP_GUI, false},
    /* 40 */ {"uSpotLightGUI", 29, 15, GROUP_GUI, false},
    NO_GUI,
    {"uTogetherCaptionGUI", 30, 15, GROUP_GUI, false},
    {"uStartProductionGUI", 31, 15, GROUP_GUI, false},
    {"uJudgeGUI", 32, 15, GROUP_GUI, false},
    /* 45 */ {"uJudgeUKGUI", 33, 15, GROUP_GUI, false},
    {"uTalkCharGUI", 34, 15, GROUP_GUI, false},
    {"uTogetherBalloonGUI", 35, 15, GROUP_GUI, false},
    {"uExamBalloonGUI", 36, 15, GROUP_GUI, false},
    {"uCreditFirstGUI", 37, 15, GROUP_GUI, false},
    /* 50 */ {"uCreditSecondGUI", 38, 15, GROUP_GUI, false},
    {"uCreditSecondBgGUI", 39, 15, GROUP_GUI, false},
    {"uQKCreditFirstGUI", 40, 15, GROUP_GUI, false},
    {"uQKCreditSecondGUI", 41, 15, GROUP_GUI, false},
    {"uSaveLoadGUI", 18, 14, GROUP_GUI, false},
    /* 55 */ NO_GUI,
    NO_GUI,
    {"uSpecialContentsMenuGUI", 42, 17, GROUP_GUI, false},
    {"uSpecialContentsMedalGUI", 43, 17, GROUP_GUI, true},
    {"uSpecialContentsMusicGUI", 44, 17, GROUP_GUI, false},
    /* 60 */ {"uSpecialContentsArtGUI", 45, 17, GROUP_GUI, false},
    {"uSpecialContentsArtViewGUI", 46, 17, GROUP_GUI, false},
    {"uSpecialContentsDressingGUI", 47, 17, GROUP_GUI, false},
    {"uSpecialContentsExtraGUI", 48, 17, GROUP_GUI, false},
    {"uSpecialContentsCreditGUI", 49, 17, GROUP_GUI, false},
    /* 65 */ {"uTitleSelectGUI", 50, 17, GROUP_GUI, false},
    NO_GUI,
    {"uSaveIconGUI", 52, 14, GROUP_GUI_KEEP, true},
    {"uAutoPlayIconGUI", 53, 15, GROUP_GUI_KEEP, false},
    {"uIOSTitleGUI", 54, 17, GROUP_GUI, true},
    /* 70 */ {"uIOSTitleMainGUI", 55, 17, GROUP_GUI, true},
    {"uVaskOptionGUI", 57, 14, GROUP_GUI, false},
    {"uButtonGuideGUI", 58, 14, GROUP_GUI, false},
    {"uTutorialButtonIconGUI", 59, 14, GROUP_GUI, false},
    {"uIOSManualGUI", 56, 14, GROUP_GUI, true},
    /* 75 */ NO_GUI,
    NO_GUI,
    {"uTopViewIconGUI", 61, 15, GROUP_GUI, false},
};

}  // namespace

const sAppGUI::GUIEntry* sAppGUI::findEntry(u32 id) {
    return id < GUI_ID_NUM && kEntries[id].className != nullptr ? &kEntries[id] : nullptr;
}

sAppGUI::~sAppGUI() {
    clearButtonGuides();
    for (cResource*& message : mpEpisodeMessages) releaseSlot(message);
    releaseSlot(mpCommonMessage);
    // The ruby and icon fonts and the icon table first, then the text fonts;
    // the GUIs themselves belong to the unit manager and are only unlinked.
    for (u32 slot : {FONT_RUBY, FONT_ICON_TABLE, FONT_ICON}) releaseSlot(mpFonts[slot]);
    for (u32 slot = FONT_MAIN; slot < FONT_RUBY; ++slot) releaseSlot(mpFonts[slot]);
    for (cUnitRef& ref : mRefs) ref.set(nullptr);
}

void sAppGUI::buildPropertyList(KxPropertyList& list) {
    // The references a layout or tool names; the others stay unnamed.
    const struct {
        const char* name;
        u32 ref;
    } named[] = {{"mpMsgWndGUI", 0}, {"mpObjectionGUI", 1}, {"mpSubPanelCtrlGUI", 2}, {"mpSaveDataGUI", 17}, {"mpSaveLoadGUI", 18}};
    for (const auto& entry : named)
        list.add(KxProperty::field(this, entry.name, KX_PROP_TYPE_CLASSREF, mRefs[entry.ref].targetSlot(), KX_PROP_REFERENCE));
    sGUI::buildPropertyList(list);
}

void sAppGUI::update() {
    kxTraceCall("sAppGUI", "update");
    updateButtonGuide();
}

void sAppGUI::beginFrame() {
    kxTraceCall("sAppGUI", "beginFrame");
    prepareFrame();
}

void sAppGUI::endFrame() {
    kxTraceCall("sAppGUI", "endFrame");
    finishFrame();
}

// The frame's last GUI step: the dynamic fonts' glyph uploads.
void sAppGUI::releaseFinished() {
    kxTraceCall("sAppGUI", "releaseFinished");
    updateFontUploads();
}

void sAppGUI::applyLanguage() {
    kxTraceCall("sAppGUI", "applyLanguage");
    const sApp* app = sApp::getInstance();
    const bool set = app != nullptr && app->mLanguage != 0;
    for (bool& flag : mLanguageFlags) flag = set;
    initLanguage();
}

// ---- Registry ----

void sAppGUI::createInto(const char* className, u32 ref, u32 line, u64 mask) {
    // Classes of GUIs still to be built have no record yet: nothing opens.
    const KxDTI* record = cUnit::DTI.findByName(className);
    if (record == nullptr || !record->canCreate()) return;
    fileUnit(static_cast<cUnit*>(record->newInstance()), ref, line, mask);
}

void sAppGUI::fileUnit(cUnit* unit, u32 ref, u32 line, u64 mask) {
    if (unit == nullptr) return;
    mRefs[ref].set(unit);
    sUnit* units = sUnit::getInstance();
    if (units != nullptr && units->addUnit(line, unit, mask)) return;
    mRefs[ref].set(nullptr);
    kxDelete(unit);
}

void sAppGUI::open(u32 id) {
    const GUIEntry* entry = findEntry(id);
    if (entry == nullptr || mRefs[entry->ref].get() != nullptr) return;
    // The message windows are made through their constructor, by variant.
    if (id == ID_MSG_WND || id == ID_MSG_WND_SECOND)
        fileUnit(uMsgWndGUI::create(id == ID_MSG_WND ? 0 : 1), entry->ref, entry->line, entry->mask);
    else
        createInto(entry->className, entry->ref, entry->line, entry->mask);
    if (id == ID_BACKLOG && mRefs[entry->ref].get() != nullptr)
        createInto("uBackLogGUICtrl", REF_BACKLOG_CTRL, entry->line, 0);
}

void sAppGUI::closeRef(u32 ref) {
    if (cUnit* unit = mRefs[ref].get()) unit->requestDelete();
    mRefs[ref].set(nullptr);
}

void sAppGUI::close(u32 id) {
    const GUIEntry* entry = findEntry(id);
    if (entry == nullptr || entry->keptByClose) return;
    closeRef(entry->ref);
    if (id == ID_BACKLOG) closeRef(REF_BACKLOG_CTRL);
}

void sAppGUI::closeAll() {
    for (u32 id = 0; id < GUI_ID_NUM; ++id) close(id);
}

bool sAppGUI::isOpen(u32 id) const { return peekGUI(id) != nullptr; }

cUnit* sAppGUI::getGUI(u32 id) {
    open(id);
    return peekGUI(id);
}

cUnit* sAppGUI::peekGUI(u32 id) const {
    const GUIEntry* entry = findEntry(id);
    return entry != nullptr ? mRefs[entry->ref].get() : nullptr;
}

void sAppGUI::setGUI(u32 id, cUnit* unit) {
    if (const GUIEntry* entry = findEntry(id)) mRefs[entry->ref].set(unit);
}

void sAppGUI::openSystemGUIs() {
    closeRef(REF_LOADING_ICON);
    createInto("uLoadingIconGUI", REF_LOADING_ICON, 17, GROUP_GUI_KEEP);
    for (u32 id : {20u, 54u, 76u, 67u}) open(id);
}

// ---- Languages ----

void sAppGUI::initLanguage() {
    const sApp* app = sApp::getInstance();
    const u32 language = app != nullptr && app->mLanguage != 0 ? 1 : 0;
    for (u32 index = 0; index < LANGUAGE_SLOT_NUM; ++index) sGUI::setLanguage(language, index);
    mStoredLanguage = language;
}

void sAppGUI::setLanguage(u32 language, bool store) {
    if (language < LANGUAGE_CODE_NUM)
        for (u32 index = 0; index < LANGUAGE_SLOT_NUM; ++index) sGUI::setLanguage(language, index);
    if (store) mStoredLanguage = language;
}

void sAppGUI::applyStoredLanguage() { setLanguage(mStoredLanguage, false); }

void sAppGUI::setVoiceLanguage(u32 language) {
    if (language < LANGUAGE_CODE_NUM) sGUI::setLanguage(language, 1);
}

void sAppGUI::toggleTextLanguage() {
    const u32 text = getLanguage(0);
    if (text > 1) return;
    reloadFontsForLanguage(1 - text);
    open(ID_BUTTON_GUIDE);
    if (uButtonGuideGUI* bar = peekGuideBar()) bar->reloadCaptions();
    mLanguageChanged = true;
}

// ---- Tutorial icons ----

uTutorialButtonIconGUI* sAppGUI::openTutorialIcons() const {
    cUnit* unit = peekGUI(ID_TUTORIAL_ICONS);
    return kxCast<uTutorialButtonIconGUI>(unit);
}

void sAppGUI::setTutorialButtonIcons(cTutorialButtonIconList& list, s32 kind) {
    uTutorialButtonIconGUI* icons = openTutorialIcons();
    if (icons == nullptr) return;
    if (kind == 1) icons->addIcon(list);
    if (kind == 2) icons->setIconList(list);
}

void sAppGUI::setTutorialIconMode(s32 mode) {
    if (uTutorialButtonIconGUI* icons = openTutorialIcons()) icons->selectList(mode);
}

// The row's and the placed icons' operations act only while their list is
// the one shown.
uTutorialButtonIconGUI* sAppGUI::tutorialIconsShowing(s32 kind) const {
    uTutorialButtonIconGUI* icons = openTutorialIcons();
    return icons != nullptr && icons->getCurrentListKind() == kind ? icons : nullptr;
}

void sAppGUI::clearTutorialIconRow() {
    if (uTutorialButtonIconGUI* icons = tutorialIconsShowing(1)) icons->clearList(1);
}

void sAppGUI::clearTutorialPlacedIcons() {
    if (uTutorialButtonIconGUI* icons = tutorialIconsShowing(2)) icons->clearList(2);
}

void sAppGUI::hideTutorialIconRow() {
    if (uTutorialButtonIconGUI* icons = tutorialIconsShowing(1)) icons->hide(1);
}

void sAppGUI::refreshTutorialIconRow() {
    if (uTutorialButtonIconGUI* icons = tutorialIconsShowing(1)) icons->refreshIcons();
}

void sAppGUI::refreshTutorialIcons() {
    if (uTutorialButtonIconGUI* icons = openTutorialIcons()) icons->refreshIcons();
}

void sAppGUI::setTutorialIconPosition(s32 index, const KxVector2& position) {
    if (uTutorialButtonIconGUI* icons = openTutorialIcons(); icons != nullptr && index >= 0)
        icons->moveIcon(u32(index), position.x, position.y);
}
