#include "game/scenario/QKScenario.h"

#include <initializer_list>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/uMoviecutGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/QKScenarioTables.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/script/uScriptPlayer.h"
#include "game/sound/sAppSound.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "gui/message/rGUIMessage.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(nQK::sScenario, ::sScenario, 0);

namespace nQK {
namespace {

namespace tables = nScenarioTables;

constexpr f32 TEXT_SPEEDS[sScenario::TEXT_SPEED_COUNT] = {0.0f, 0.5f, 1.0f, 1.4f, 2.0f, 2.5f, 3.0f,
                                                          3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 6.5f,
                                                          7.0f, 7.5f, 8.0f, 8.5f, 9.0f, 9.5f, 10.0f};
// The GUIs that setup opens, in its order.
constexpr u32 SETUP_GUIS[] = {1, 0, 37, 33, 2, 3, 7, 16, 34, 4, 5, 18, 40, 41, 42, 43, 44, 45, 46, 47, 48, 39,
                              10, 11, 12, 13};
// The scene's characters whose attached parts the frame refreshes.
constexpr u32 REFRESHED_CHARACTERS[] = {4, 110};
constexpr u32 MOVIE_GUI = 6;
constexpr u32 BACK_LOG_GUI = 2;
constexpr u32 SUB_PANEL_GUI = 33;
constexpr u32 COURT_RECORD_GUI = 34;

constexpr u32 lineMask(std::initializer_list<u32> lines) {
    u32 mask = 0;
    for (u32 line : lines) mask |= 1u << line;
    return mask;
}
// The pause leaves the system, unpaused-fade, unpaused filter and GUI,
// sound and movie lines (0, 4, 13, 14, 18, 19) running; the scene's pause
// keeps the scene's line 5 running in place of line 4.
constexpr u32 PAUSED_LINES = lineMask({1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 20});
constexpr u32 SCENE_PAUSED_LINES = lineMask({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 20});
constexpr s32 LEAVE_STREAM_FADE_MS = 125;
constexpr f32 LEAVE_FADE_OUT_FRAMES = 8.0f;

enum StatusA : u32 {
    A_STATEMENT_RUN = 0,
    A_01 = 1,
    A_CHAPTER_START = 2,
    A_03 = 3,
    A_BACK_LOG_OPEN = 4,
    A_COURT_RECORD_OPEN = 5,
    A_06 = 6,
    A_07 = 7,
    A_08 = 8,
    A_09 = 9,
    A_10 = 10,
    A_11 = 11,
    A_12 = 12,
    A_13 = 13,
    A_PAUSED = 14,
    A_MOVIE_PLAYING = 15,
    A_TYPING_SOUND_OFF = 16,
    A_17 = 17,
    A_MOUTH_OFF = 18,
    A_20 = 20,
    A_21 = 21,
    A_22 = 22,
    A_LINKED_STATEMENTS = 23,
    A_24 = 24,
    A_25 = 25,
    A_26 = 26,
    A_27 = 27,
    A_28 = 28,
    A_29 = 29,
    A_30 = 30,
    A_31 = 31,
};

sAppGUI* appGUI() { return sAppGUI::getInstance(); }

}  // namespace

sScenario::sScenario() {
    for (cPlaceTopics& entry : mPlaceTopics) clearTopicRecord(entry);
    clearTopicRecord(mCurrentTopics);
    reset();
}

sScenario::~sScenario() {
    if (mpPlaceNames != nullptr) {
        if (sResource* manager = sResource::getInstance()) manager->release(mpPlaceNames);
        mpPlaceNames = nullptr;
    }
}

void sScenario::buildPropertyList(KxPropertyList& list) {
    ::sScenario::buildPropertyList(list);
    addScenarioProperties(list, true, TEXT_SPEED_COUNT);
}

// The list both sets register; the QK set adds mIsMacroSkip with its
// separator, "TmpNowPlaceId" and mScriptNo.
void sScenario::addScenarioProperties(KxPropertyList& list, bool qk, u32 textSpeeds) {
    if (qk) {
        list.add(KxProperty::field(this, "mIsMacroSkip", KX_PROP_TYPE_BOOL, &mIsMacroSkip));
        list.add(KxProperty::marker(this, "", KX_PROP_TYPE_BUILTIN_COUNT));
    }
    list.add(KxProperty::field(this, "mState", KX_PROP_TYPE_S32, &mState));
    list.add(KxProperty::field(this, "mPostInit", KX_PROP_TYPE_S32, &mPostInit));
    list.add(KxProperty::field(this, "mPostInitResult", KX_PROP_TYPE_S32, &mPostInitResult));
    list.add(KxProperty::field(this, "mPostInitRno", KX_PROP_TYPE_U8, &mPostInitRno));
    list.add(KxProperty::accessor<&sScenario::isPaused, &sScenario::setPause>(this, "Pause", KX_PROP_TYPE_BOOL));
    if (qk) {
        list.add(KxProperty::accessor<&sScenario::isTmpNowPlaceId>(this, "TmpNowPlaceId", KX_PROP_TYPE_BOOL,
                                                                    KX_PROP_READONLY));
    }
    list.add(KxProperty::field(this, "mScenarioNo", KX_PROP_TYPE_U32, &mScenarioNo));
    list.add(KxProperty::field(this, "mChapterNo", KX_PROP_TYPE_U32, &mChapterNo));
    list.add(KxProperty::field(this, "mSceneNo", KX_PROP_TYPE_U32, &mSceneNo));
    if (qk) list.add(KxProperty::field(this, "mScriptNo", KX_PROP_TYPE_U32, &mScriptNo));
    list.add(KxProperty::field(this, "mSceMode", KX_PROP_TYPE_S32, &mSceMode));
    list.add(KxProperty::field(this, "mPlayer", KX_PROP_TYPE_S32, &mPlayer));
    list.add(KxProperty::field(this, "mLife", KX_PROP_TYPE_S32, &mLife));
    list.add(KxProperty::field(this, "mTopicAdded", KX_PROP_TYPE_BOOL, &mTopicAdded));
    list.add(KxProperty::accessor<&sScenario::isMouthOff, &sScenario::setMouthOff>(this, "Mouth Off",
                                                                                    KX_PROP_TYPE_BOOL));
    list.add(KxProperty::fieldArray(this, "mReg", KX_PROP_TYPE_U32, mReg, REG_COUNT));
    list.add(KxProperty::fieldArray(this, "mTextSpeed", KX_PROP_TYPE_F32, mTextSpeed, textSpeeds));
}

// ---- Life cycle ----

void sScenario::reset() {
    mScriptNo = NO_SCRIPT;
    mState = 0;
    mSaveRequest = 0;
    mClearedByte = 0;
    mScenarioNo = mChapterNo = mSceneNo = 0;
    mSceMode = 0;
    mStatus = mStatusEx = 0;
    for (u32& reg : mReg) reg = 0;
    mPlayer = 0;
    clearStatements();
    resetPressData();
    clearWitnessStands();
    clearWitnessStates();
    clearChoices();
    clearEvidence();
    clearCast();
    for (u8& reserved : mReserved) reserved = 0;
    mLife = 5;
    clearDetectiveButtons();
    mDetectiveMode = 4;
    // Stored entries become zero bytes (key 0): a chapter with topics runs
    // clearPlaceTopics first, which frees them.
    for (cPlaceTopics& entry : mPlaceTopics) entry = cPlaceTopics{{}, 0, 0, {}};
    mTopicCursor = 0;
    for (u32& word : mHeardTopics) word = 0;
    setTopicAdded(false);
    mTmpPlaceId = mPlaceNone;
    mPlaceSet64 = 0;
    mPlaceSet32 = 0;
    clearMoves();
    for (cInvestigationRecord& record : mPlaceRecords) record = {};
    mInvestigationRecord = {};
    for (auto& point : mReturnPoints) point[0] = point[1] = 0;
    for (u32 i = 0; i < TEXT_SPEED_COUNT; ++i) mTextSpeed[i] = TEXT_SPEEDS[i];
    mPageProgress = 0.0f;
    resetRegistries();
    mWorkValue = 0;
    for (cSnapshot& snapshot : mSnapshots) snapshot = cSnapshot{};
    mSelectedSnapshot = 0;
    clearFlagLinks();
    clearStateValues();
}

void sScenario::setup() {
    reset();
    if (sAppGUI* gui = appGUI()) {
        for (u32 id : SETUP_GUIS) gui->open(id);
    }
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return;
    mSceneRef.set(units->createQKScene());
    const u64 mask = UNIT_GROUP_SCRIPT;
    for (u32 i = 0; i < PLAYER_COUNT; ++i) {
        uScriptPlayer* player = uScriptPlayer::create(static_cast<s32>(i));
        if (player != nullptr && units->addUnit(sAppUnit::LINE_SCRIPT, player, &mask)) mPlayerRef[i].set(player);
    }
    auto* input = kxNew<uMsgInput>();
    if (input != nullptr && units->addUnit(sAppUnit::LINE_SCRIPT, input, &mask)) mMsgInputRef.set(input);
}

void sScenario::release() {
    for (cUnitRef& player : mPlayerRef) {
        if (cUnit* unit = player.get()) unit->requestDelete();
        player.set(nullptr);
    }
    if (cUnit* scene = mSceneRef.get()) scene->requestDelete();
    mSceneRef.set(nullptr);
}

void sScenario::update() {
    ::sScenario::update();
    const sRender* render = sRender::getInstance();
    if (render == nullptr || render->mFrameSkip) return;
    auto* scene = static_cast<uScene*>(getScene());
    if (scene == nullptr || !scene->isKindOf(&uScene::DTI)) return;
    for (u32 id : REFRESHED_CHARACTERS) {
        cUnit* character = scene->getCharacter(id);
        if (character != nullptr && character->isKindOf(&uCharacter::DTI))
            static_cast<uCharacter*>(character)->updateSpecialMaterials();
    }
}

// ---- Players and units ----

uScriptPlayer* sScenario::getScriptPlayer(u32 index) const {
    cUnit* unit = index < PLAYER_COUNT ? mPlayerRef[index].get() : nullptr;
    return kxCast<uScriptPlayer>(unit);
}

u32 sScenario::getPlayerState(u32 index) const {
    const uScriptPlayer* player = getScriptPlayer(index);
    return player != nullptr ? player->mFlag[0] : 0;
}

void sScenario::setScriptPlayer(u32 index, uScriptPlayer* player) {
    if (index < PLAYER_COUNT) mPlayerRef[index].set(player);
}

uScriptPlayer* sScenario::getRunningScriptPlayer() const {
    const s32 index = getRunningPlayerIndex();
    return index < static_cast<s32>(MAIN_PLAYER) + 1 ? getScriptPlayer(static_cast<u32>(index)) : nullptr;
}

s32 sScenario::getRunningPlayerIndex() const {
    for (u32 i = 0; i <= MAIN_PLAYER; ++i) {
        if ((getPlayerState(i) & uScriptPlayer::STATE_RUNNING) != 0) return static_cast<s32>(i);
    }
    return static_cast<s32>(PLAYER_COUNT - 1);
}

bool sScenario::jumpToPlaceScript(s32 file, s32 label) {
    uScriptPlayer* player = getScriptPlayer(MAIN_PLAYER);
    return player != nullptr && player->loadMessage(file, label, false);
}

void sScenario::startQuake(s32 type, f32 length) {
    sAppEffect* effects = sAppEffect::getInstance();
    if (effects == nullptr) return;
    const bool systemPlayer = getRunningPlayerIndex() <= 1;
    if (uQuakeEffect* quake = effects->getQuakeEffect(systemPlayer ? 1 : 0)) quake->start(systemPlayer ? type + 1 : type, length);
}

void sScenario::startFlash(u32 colour) {
    sAppEffect* effects = sAppEffect::getInstance();
    if (mFlashEnabled == 0 || effects == nullptr) return;
    uFlashEffect* flash = effects->getFlashEffect(getRunningPlayerIndex() <= 1 ? 1 : 0);
    if (flash == nullptr) return;
    flash->mColor = KxColor::fromWord(colour);
    flash->start(1, 4.0f, 0.0f);
}

// ---- Pausing ----

void sScenario::setPause(bool on) {
    pauseLines(PAUSED_LINES, on);
    pauseSound(on, false);
}

void sScenario::setScenePause(bool on) {
    pauseLines(SCENE_PAUSED_LINES, on);
    pauseSound(on, true);
}

void sScenario::pauseLines(u32 lines, bool on) {
    if (sAppUnit* units = sAppUnit::getInstance()) {
        for (u32 line = 0; line < units->getMoveLineNum() && line < 32; ++line) {
            if ((lines >> line & 1u) != 0) units->getMoveLine(line).setPause(on);
        }
    }
    setStatusA(A_PAUSED, on);
}

// The streams first, then the set's sound effects; the scene's pause stops
// the streams at once, and both resume them with the fade.
void sScenario::pauseSound(bool on, bool scenePause) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (on) {
        if (scenePause) {
            sound->pauseStreamsNow();
        } else {
            sound->pauseStreamsFaded(STREAM_PAUSE_FADE_MS);
        }
        sound->pauseAllSe();
    } else {
        sound->resumeStreams(STREAM_PAUSE_FADE_MS);
        sound->resumeAllSe();
    }
}

bool sScenario::isPaused() const { return isStatusA(A_PAUSED); }
bool sScenario::isScenePaused() const { return isStatusA(A_PAUSED); }

// ---- Menus and leaving ----

// The sub-panel controller when it is open, else null.
static const uSubPanelCtrlGUI* openSubPanel() {
    sAppGUI* gui = appGUI();
    const cUnit* unit = gui != nullptr ? gui->peekGUI(SUB_PANEL_GUI) : nullptr;
    return kxCast<uSubPanelCtrlGUI>(unit);
}

s32 sScenario::getSubPanelState() const {
    const uSubPanelCtrlGUI* subPanel = openSubPanel();
    return subPanel != nullptr ? subPanel->mState : 0;
}

bool sScenario::isRunningPlayerWaiting() const {
    const s32 index = getRunningPlayerIndex();
    return index <= s32(MAIN_PLAYER) && (getPlayerState(u32(index)) & uScriptPlayer::STATE_WAITING) != 0;
}

bool sScenario::isMenuAllowed() const {
    if (const sAppFade* fade = sAppFade::getInstance(); fade != nullptr && fade->isFading()) return false;
    const s32 subPanel = getSubPanelState();
    for (u32 bit : {A_01, A_06, A_08, A_09, A_12, A_03}) {
        if (isStatusA(bit)) return true;
    }
    if (isStatusB(3) || isStatusB(0) || isStatusB(1) || subPanel == 20 || subPanel == 40) return true;
    if (!isRunningPlayerWaiting() || isStatusA(A_COURT_RECORD_OPEN)) return false;
    if (const sAppFlag* flags = sAppFlag::getInstance(); flags != nullptr && flags->getFlag(0, 40)) return false;
    for (s32 blocking : {5, 11, 27, 28, 29, 30}) {
        if (subPanel == blocking) return false;
    }
    return true;
}

bool sScenario::isCourtRecordAllowed() const {
    const uSubPanelCtrlGUI* subPanel = openSubPanel();
    if (subPanel != nullptr && !subPanel->isItemAvailable(15)) return false;
    return isMenuAllowed();
}

void sScenario::leaveScenario(bool fade, KxDTI* nextArea) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->fadeOutStreams(LEAVE_STREAM_FADE_MS, -1);
    if (cJumpRequest* request = sAppArea::getJumpRequest()) {
        request->mReturnToLauncher = 1;
        request->mpNextArea = nextArea;
    }
    sAppArea* areas = sAppArea::getInstance();
    if (areas == nullptr) return;
    KxDTI* check = sAppArea::findArea("aScrnCheck");
    if (fade) {
        areas->jumpWithFade(check, LEAVE_FADE_OUT_FRAMES, -1.0f);
    } else {
        areas->requestChange(check);
    }
}

void sScenario::loadPlaceNames() {
    sResource* manager = sResource::getInstance();
    if (mpPlaceNames != nullptr && manager != nullptr) manager->release(mpPlaceNames);
    mpPlaceNames = nullptr;
    const sGUI* gui = sGUI::getInstance();
    const bool japanese = gui == nullptr || gui->getLanguage(0) == 0;
    if (manager != nullptr)
        mpPlaceNames = manager->getResource(&rGUIMessage::DTI, japanese ? "msg\\place_jpn" : "msg\\place_eng",
                                            sResource::OPTION_SYNC);
}

void sScenario::clearScreenFades() {
    if (sAppFilter* filter = sAppFilter::getInstance()) {
        if (uDispFilter* screen = filter->getDispFilter()) screen->setMode(uDispFilter::MODE_NONE, 0);
    }
    sAppFade* fades = sAppFade::getInstance();
    if (fades == nullptr) return;
    if (uScrnFader* screen = fades->getModelFader()) {
        const KxVector4 colour = screen->getPropertyVector4("mColor", 0);
        screen->start(1.0f, 0.0f, 0.0f, uScrnFader::toColor8(colour));
    }
    const KxVector4 white{1.0f, 1.0f, 1.0f, 1.0f};
    for (uBgFader* background : {fades->getBgFader(), fades->getEvFader()}) {
        if (background != nullptr) background->start(background->getCurrent(), white, 0.0f);
    }
    if (uBokehFader* bokeh = fades->getBokehFader()) bokeh->start(bokeh->getCurrent().x, 0.0f, 0.0f);
}

bool sScenario::loadAddOnNames() {
    if (!isAddOnScenario()) return false;
    sAppGUI* gui = appGUI();
    if (gui == nullptr) return true;
    if (auto* backLog = static_cast<uBackLogGUI*>(gui->peekGUI(BACK_LOG_GUI))) backLog->loadAddOnNames();
    if (auto* record = static_cast<uCourtRecordGUI*>(gui->peekGUI(COURT_RECORD_GUI)))
        record->loadAddOnTexts();
    return true;
}

bool sScenario::isPairReasoningDone() const {
    const uPairReasoningCtrl* control = uPairReasoningCtrl::getInstance();
    return control != nullptr && control->isCharacterShown();
}

bool sScenario::isMovieShown() const {
    sAppGUI* gui = appGUI();
    const cUnit* movie = gui != nullptr && gui->isOpen(MOVIE_GUI) ? gui->peekGUI(MOVIE_GUI) : nullptr;
    return movie != nullptr && movie->isKindOf(&uMoviecutGUI::DTI) && static_cast<const uMoviecutGUI*>(movie)->isShowing();
}

// ---- Status words ----

void sScenario::setRunning() { mState = 1; }
bool sScenario::isRunning() const { return mState == 1; }
bool sScenario::isStatementRun() const { return isStatusA(A_STATEMENT_RUN); }
void sScenario::setStatementRun(bool on) {
    lockStatements();
    setStatusA(A_STATEMENT_RUN, on);
    unlockStatements();
}
bool sScenario::isStatusA01() const { return isStatusA(A_01); }
void sScenario::setStatusA01(bool on) { setStatusA(A_01, on); }
bool sScenario::isChapterStart() const { return isStatusA(A_CHAPTER_START); }
void sScenario::clearChapterStart() { setStatusA(A_CHAPTER_START, false); }
void sScenario::setStatusA03(bool on) { setStatusA(A_03, on); }
bool sScenario::isStatusA03() const { return isStatusA(A_03); }
void sScenario::setBackLogOpen(bool on) { setStatusA(A_BACK_LOG_OPEN, on); }
bool sScenario::isBackLogOpen() const { return isStatusA(A_BACK_LOG_OPEN); }
void sScenario::setCourtRecordOpen(bool on) { setStatusA(A_COURT_RECORD_OPEN, on); }
bool sScenario::isCourtRecordOpen() const { return isStatusA(A_COURT_RECORD_OPEN); }
void sScenario::setStatusA06(bool on) { setStatusA(A_06, on); }
bool sScenario::isStatusA06() const { return isStatusA(A_06); }
void sScenario::setStatusA07(bool on) { setStatusA(A_07, on); }
bool sScenario::isStatusA07() const { return isStatusA(A_07); }
void sScenario::setStatusA08(bool on) { setStatusA(A_08, on); }
bool sScenario::isStatusA08() const { return isStatusA(A_08); }
void sScenario::setStatusA09(bool on) { setStatusA(A_09, on); }
bool sScenario::isStatusA09() const { return isStatusA(A_09); }
void sScenario::setStatusA10(bool on) { setStatusA(A_10, on); }
bool sScenario::isStatusA10() const { return isStatusA(A_10); }
void sScenario::setStatusA11(bool on) { setStatusA(A_11, on); }
void sScenario::setStatusA12(bool on) { setStatusA(A_12, on); }
bool sScenario::isStatusA12() const { return isStatusA(A_12); }
void sScenario::setStatusA13(bool on) { setStatusA(A_13, on); }
bool sScenario::isStatusA13() const { return isStatusA(A_13); }
void sScenario::setMoviePlaying(bool on) { setStatusA(A_MOVIE_PLAYING, on); }
bool sScenario::isMoviePlaying() const { return isStatusA(A_MOVIE_PLAYING); }
void sScenario::setTypingSoundOff(bool on) { setStatusA(A_TYPING_SOUND_OFF, on); }
bool sScenario::isTypingSoundOff() const { return isStatusA(A_TYPING_SOUND_OFF); }
void sScenario::setStatusA17(bool on) { setStatusA(A_17, on); }
bool sScenario::isStatusA17() const { return isStatusA(A_17); }
void sScenario::setMouthOff(bool on) { setStatusA(A_MOUTH_OFF, on); }
bool sScenario::isMouthOff() const { return isStatusA(A_MOUTH_OFF); }
bool sScenario::isStatusA20() const { return isStatusA(A_20); }
void sScenario::setStatusA20(bool on) { setStatusA(A_20, on); }
bool sScenario::isStatusA21() const { return isStatusA(A_21); }
void sScenario::setStatusA21(bool on) { setStatusA(A_21, on); }
bool sScenario::isStatusA22() const { return isStatusA(A_22); }
void sScenario::setStatusA22(bool on) { setStatusA(A_22, on); }
bool sScenario::isLinkedStatements() const { return isStatusA(A_LINKED_STATEMENTS); }
void sScenario::setLinkedStatements(bool on) { setStatusA(A_LINKED_STATEMENTS, on); }
bool sScenario::isStatusA24() const { return isStatusA(A_24); }
void sScenario::setStatusA24(bool on) { setStatusA(A_24, on); }
bool sScenario::isStatusA25() const { return isStatusA(A_25); }
void sScenario::setStatusA25(bool on) { setStatusA(A_25, on); }
void sScenario::setStatusA26(bool on) { setStatusA(A_26, on); }
bool sScenario::isStatusA26() const { return isStatusA(A_26); }
void sScenario::setStatusA27(bool on) { setStatusA(A_27, on); }
bool sScenario::isStatusA27() const { return isStatusA(A_27); }
bool sScenario::isStatusA28() const { return isStatusA(A_28); }
void sScenario::setStatusA28(bool on) { setStatusA(A_28, on); }
void sScenario::setStatusA29(bool on) { setStatusA(A_29, on); }
bool sScenario::isStatusA29() const { return isStatusA(A_29); }
void sScenario::setStatusA30(bool on) { setStatusA(A_30, on); }
bool sScenario::isStatusA30() const { return isStatusA(A_30); }
void sScenario::setStatusA31(bool on) { setStatusA(A_31, on); }
bool sScenario::isStatusA31() const { return isStatusA(A_31); }
bool sScenario::isStatusB00() const { return isStatusB(0); }
void sScenario::setStatusB00(bool on) { setStatusB(0, on); }
bool sScenario::isStatusB01() const { return isStatusB(1); }
void sScenario::setStatusB01(bool on) { setStatusB(1, on); }
void sScenario::setStatusB02(bool on) { setStatusB(2, on); }
bool sScenario::isStatusB02() const { return isStatusB(2); }
bool sScenario::isStatusB11() const { return isStatusB(11); }
bool sScenario::isTopViewMapActive() const { return mIconMode != ICON_MODE_CLOSED; }
s32 sScenario::getTopViewMarker() const { return mIconMode; }

// ---- Stored values ----

void sScenario::setPageProgress(f32 progress) { mPageProgress = progress; }
f32 sScenario::getPageProgress() const { return mPageProgress; }
void sScenario::setWorkValue(u64 value) { mWorkValue = value; }
u64 sScenario::getWorkValue() const { return mWorkValue; }
void sScenario::setFlashEnabled(bool on) { mFlashEnabled = on ? 1 : 0; }
bool sScenario::isFlashEnabled() const { return mFlashEnabled != 0; }
void sScenario::setQuakeReduced(bool on) { mQuakeReduced = on ? 1 : 0; }
bool sScenario::isQuakeReduced() const { return mQuakeReduced != 0; }
s32 sScenario::getSkipTarget() const { return mSkipTarget; }
f32 sScenario::getTextSpeed(u32 level) const { return mTextSpeed[level < TEXT_SPEED_COUNT ? level : TEXT_SPEED_COUNT - 1]; }
bool sScenario::isHelpStepSet() const { return (mHelpStep & 0x80u) == 0; }
u8 sScenario::getHelpStep() const { return mHelpStep; }
void sScenario::setHelpStep(u8 step) { mHelpStep = step; }
bool sScenario::isSaveRequested() const { return mSaveRequest != 0; }
void sScenario::setSaveRequest(bool on) { mSaveRequest = on ? 1 : 0; }
s32 sScenario::getSkipUnread() const { return mSkipUnread; }
void sScenario::setSkipUnread(s32 value) { mSkipUnread = value; }
bool sScenario::isSkipUnread() const { return mSkipUnread == 1; }
void sScenario::setJumpRequest(s32 request) { mJumpRequest = request; }
s32 sScenario::getJumpRequest() const { return mJumpRequest; }
void sScenario::setAuxFlag(u8 value) { mAuxFlag = value; }
u8 sScenario::getAuxFlag() const { return mAuxFlag; }
s32 sScenario::reservedQuery0() const { return 0; }
s32 sScenario::reservedQuery1() const { return 0; }
void sScenario::refreshChapter() {}
bool sScenario::isAddOnScenario() const {
    return mScenarioNo == tables::ADD_ON_SCENARIO_A || mScenarioNo == tables::ADD_ON_SCENARIO_B;
}

// Registers: an index above 3 reaches register 3.
u32* sScenario::getRegAddress(u32 n) { return &mReg[n < REG_COUNT ? n : REG_COUNT - 1]; }
u32* sScenario::getRegAddressAlt(u32 n) { return getRegAddress(n); }
u32 sScenario::incReg(u32 n) {
    ++*getRegAddress(n);
    return n;
}
u32 sScenario::decReg(u32 n) {
    --*getRegAddress(n);
    return n;
}

u8 sScenario::getDetectiveButton0() const { return mDetectiveButtons[0]; }
void sScenario::setDetectiveButton0(u8 value) { mDetectiveButtons[0] = value; }
u8 sScenario::getDetectiveButton1() const { return mDetectiveButtons[1]; }
void sScenario::setDetectiveButton1(u8 value) { mDetectiveButtons[1] = value; }
u8 sScenario::getDetectiveButton2() const { return mDetectiveButtons[2]; }
void sScenario::setDetectiveButton2(u8 value) { mDetectiveButtons[2] = value; }
u8 sScenario::getDetectiveButton3() const { return mDetectiveButtons[3]; }
void sScenario::setDetectiveButton3(u8 value) { mDetectiveButtons[3] = value; }
void sScenario::clearDetectiveButtons() {
    for (u8& button : mDetectiveButtons) button = 0;
    mTopicLabels[0] = mTopicLabels[1] = 0;
    mDetectiveWord = 0;
}

void sScenario::setReturnPointA(s32 file, s32 label) {
    mReturnPoints[0][0] = file;
    mReturnPoints[0][1] = label;
}
s32 sScenario::getReturnFileA() const { return mReturnPoints[0][0]; }
s32 sScenario::getReturnLabelA() const { return mReturnPoints[0][1]; }
void sScenario::setReturnPointB(s32 file, s32 label) {
    mReturnPoints[1][0] = file;
    mReturnPoints[1][1] = label;
}
s32 sScenario::getReturnFileB() const { return mReturnPoints[1][0]; }
s32 sScenario::getReturnLabelB() const { return mReturnPoints[1][1]; }

void sScenario::setLife(s32 life) { mLife = life; }
s32 sScenario::getLife() const { return mLife; }

}  // namespace nQK
