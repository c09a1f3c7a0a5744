#include "game/scenario/VXScenario.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/VXChapterTables.h"
#include "game/screen/sAppFade.h"
#include "game/script/VXScriptPlayer.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "model/draw/uBaseModel.h"
#include "render/material/DrawMaterial.h"
#include "render/texture/rTexture.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(nVX::sScenario, ::sScenario, 0);

namespace nVX {

using nQK::cMoveEntry;
using nQK::cPlaceTopics;
using nQK::cPresentEntry;
using nQK::cStatement;

namespace {

constexpr f32 TEXT_SPEEDS[sScenario::VX_TEXT_SPEED_COUNT] = {0.0f, 0.5f, 1.0f, 1.4f, 2.0f, 2.5f,
                                                             3.0f, 3.5f, 4.0f, 4.5f, 5.0f};
// The move entry of places 0-31; -1 for a place without one.
constexpr s8 PLACE_MOVES[sScenario::PLACE_NONE] = {-1, -1, 0,  2,  1,  0,  1,  -1, 2,  1,  1,
                                                   3,  5,  4,  5,  -1, 4,  4,  5,  5,  6,  7,
                                                   -1, 6,  -1, 1,  -1, -1, -1, -1, -1, -1};
// The GUIs that setup opens, in its order (those of the QK set).
constexpr u32 SETUP_GUIS[] = {1, 0, 37, 33, 2, 3, 7, 16, 34, 4, 5, 18, 40, 41, 42, 43, 44, 45, 46, 47, 48, 39,
                              10, 11, 12, 13};
constexpr u32 REFRESHED_CHARACTER = 4;
constexpr u32 SUB_PANEL_GUI = 33;
constexpr u32 COURT_RECORD_OPEN = 5;
constexpr u32 SCENARIO_ID_COUNT = 1336;

}  // namespace

void sScenario::splitScriptNumber(s32 number, s32& block, s32& row) {
    block = 0;
    row = number;
    while (block < SCRIPT_BLOCK_COUNT && row >= SCRIPT_BLOCK_SIZES[block]) row -= SCRIPT_BLOCK_SIZES[block++];
}

s32 sScenario::joinScriptNumber(s32 block, s32 row) {
    for (s32 before = 0; before < block && before < SCRIPT_BLOCK_COUNT; ++before) row += SCRIPT_BLOCK_SIZES[before];
    return row;
}

sScenario::sScenario() {
    mPlaceEntryNum = PLACE_ENTRY_COUNT;
    mMoveEntryNum = MOVE_COUNT;
    mPlaceNone = PLACE_NONE;
    mEpisodeFlag = 95;
    mNumberMask = 0xFFFFFFFFu;
    mTopicsReachCurrent = false;
    mChainClearsTopicAdded = false;
    mClearsStartFlag = false;
    clearTopicRecord(mCurrentTopics);
    mCurrentTopics.mKey = PLACE_NONE;
    reset();
}

sScenario::~sScenario() {
    if (mpOverrideTexture != nullptr) {
        if (sResource* manager = sResource::getInstance()) manager->release(mpOverrideTexture);
        mpOverrideTexture = nullptr;
    }
}

// The QK list without mIsMacroSkip, its separator, "TmpNowPlaceId" and
// mScriptNo, and with 11 text speeds.
void sScenario::buildPropertyList(KxPropertyList& list) {
    ::sScenario::buildPropertyList(list);
    addScenarioProperties(list, false, VX_TEXT_SPEED_COUNT);
}

void sScenario::update() {
    ::sScenario::update();
    const sRender* render = sRender::getInstance();
    if (render == nullptr || render->mFrameSkip) return;
    cUnit* unit = getScene();
    if (unit == nullptr || !unit->isKindOf(&uScene::DTI)) return;
    cUnit* character = static_cast<uScene*>(unit)->getCharacter(REFRESHED_CHARACTER);
    if (character != nullptr && character->isKindOf(&uCharacter::DTI))
        static_cast<uCharacter*>(character)->refreshAttachedParts();
}

void sScenario::reset() {
    nQK::sScenario::reset();
    mScenarioNo = NO_SCENARIO;
    mScriptNo = NO_SCRIPT;
    for (u32 i = 0; i < TEXT_SPEED_COUNT; ++i) mTextSpeed[i] = i < VX_TEXT_SPEED_COUNT ? TEXT_SPEEDS[i] : 0.0f;
    for (cPlaceTopics& entry : mPlaceTopics) entry = cPlaceTopics{{}, 0, 0, {}};
    clearMoves();
    mTmpPlaceId = PLACE_NONE;
    mOverrideApplied = 0;
    mLoadedFromSave = 0;
    for (u8& leave : mLeaveBytes) leave = 0;
}

f32 sScenario::getTextSpeed(u32 level) const { return mTextSpeed[level < VX_TEXT_SPEED_COUNT ? level : 10]; }

void sScenario::setup() {
    reset();
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        for (u32 id : SETUP_GUIS) gui->open(id);
    }
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return;
    mSceneRef.set(units->createVXScene());
    const u64 mask = UNIT_GROUP_SCRIPT;
    for (u32 i = 0; i < PLAYER_COUNT; ++i) {
        uScriptPlayer* player = uScriptPlayer::create(s32(i));
        if (player == nullptr) continue;
        if (units->addUnit(sAppUnit::LINE_SCRIPT, player, &mask)) {
            mPlayerRef[i].set(player);
        } else {
            kxDelete(player);
        }
    }
    auto* input = kxNew<uMsgInput>();
    if (input != nullptr && units->addUnit(sAppUnit::LINE_SCRIPT, input, &mask)) mMsgInputRef.set(input);
}

void sScenario::pauseSound(bool on, bool scenePause) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr || scenePause) return;
    on ? sound->pauseAllSe() : sound->resumeAllSe();
}

u32 sScenario::getPlayerState(u32 index) const {
    cUnit* unit = index < PLAYER_COUNT ? mPlayerRef[index].get() : nullptr;
    return unit != nullptr && unit->isKindOf(&uScriptPlayer::DTI) ? static_cast<uScriptPlayer*>(unit)->mFlag[0] : 0;
}

// As the QK set's test, without bit 3 of status word B, and with the VX
// set's own system flag 40 whatever the live set's addressing says.
bool sScenario::isMenuAllowed() const {
    if (const sAppFade* fade = sAppFade::getInstance(); fade != nullptr && fade->isFading()) return false;
    const sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* panelUnit = gui != nullptr ? gui->peekGUI(SUB_PANEL_GUI) : nullptr;
    const s32 subPanel = panelUnit != nullptr && panelUnit->isKindOf(&uSubPanelCtrlGUI::DTI)
                             ? static_cast<const uSubPanelCtrlGUI*>(panelUnit)->mState
                             : 0;
    for (u32 bit : {1u, 6u, 8u, 9u, 12u, 3u}) {
        if ((mStatus >> bit & 1u) != 0) return true;
    }
    if ((mStatusEx & 3u) != 0 || subPanel == 20 || subPanel == 40) return true;
    if (!isRunningPlayerWaiting() || (mStatus >> COURT_RECORD_OPEN & 1u) != 0) return false;
    const sAppFlag* flags = sAppFlag::getInstance();
    if (flags != nullptr && (flags->mSysFlagVX.mRaw[1] >> 8 & 1u) != 0) return false;
    for (s32 blocking : {5, 11, 27, 28, 29, 30}) {
        if (subPanel == blocking) return false;
    }
    return true;
}

// ---- Script numbers and chapters ----

s32 sScenario::findScriptNo(u32 scenario, u32 chapter, u32 scene) const {
    const cAppMainLink* main = cAppMainLink::getInstance();
    ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    if (tables == nullptr || !tables->isKindOf(&sAppTable::DTI)) return s32(SCENARIO_ID_COUNT);
    return s32(static_cast<sAppTable*>(tables)->findScriptNumber(s32(scenario), chapter, scene));
}

void sScenario::setScenarioNumbers(u32 scenario, u32 chapter, u32 scene, s32) {
    mScenarioNo = scenario;
    mChapterNo = chapter;
    mSceneNo = scene;
}

s32 sScenario::getChapterCount(u32 scenario) const { return nVX::getChapterCount(s32(scenario)); }

const ::cChapterRow* sScenario::getChapterRow(u32 scenario, u32 row) const {
    return scenario < 5 && row < 32 ? nVX::getChapterRow(s32(scenario), s32(row)) : nullptr;
}

s32 sScenario::getScriptCount(s32 block) const {
    return block >= 0 && block < SCRIPT_BLOCK_COUNT ? SCRIPT_BLOCK_SIZES[block] : 0;
}

s32 sScenario::getScriptCountAlt(u32 block) const { return getScriptCount(block < 16 ? s32(block) : -1); }

s32 sScenario::fromGlobalScriptNo(s32& block, s32& row) const {
    if (block < 0) block = 0;
    while (block < SCRIPT_BLOCK_COUNT && row >= SCRIPT_BLOCK_SIZES[block]) row -= SCRIPT_BLOCK_SIZES[block++];
    return row;
}

// ---- Testimony ----

void sScenario::clearStatements() {
    lockStatements();
    for (cStatement& entry : mStatements) entry = cStatement{};
    mStatementCount = 0;
    mCurrentStatement = 0;
    mSavedStatement = 0;
    for (cPresentEntry& entry : mPresentEntries) entry = {};
    unlockStatements();
}

// The enabled statements before the current one; 0 when the current entry
// is not itself an enabled statement.
u32 sScenario::getStatementPosition() const {
    const u32 current = mCurrentStatement < STATEMENT_COUNT ? mCurrentStatement : 0;
    const auto counts = [this](u32 n) {
        return isStatementEnabled(n) && mStatements[n].mKind == cStatement::KIND_STATEMENT;
    };
    if (!counts(current)) return 0;
    u32 position = 0;
    for (u32 n = 0; n < current; ++n) position += counts(n) ? 1 : 0;
    return position;
}

void sScenario::setWitness(u32 n, s32 id, s32 state) {
    if (n < WITNESS_COUNT) mWitnesses[n] = {id, state, 1};
}

u32 sScenario::replaceKept(std::vector<u32>& list, u32 from, u32 to) {
    const u32 position = findInList(list, from);
    if (position >= list.size()) return u32(list.size());
    list[position] = to;
    return position;
}

// ---- Place topics ----

void sScenario::clearPlaceTopics() {
    for (u32 n = 0; n < PLACE_ENTRY_COUNT; ++n) {
        clearTopicRecord(mPlaceTopics[n]);
        mPlaceTopics[n].mKey = PLACE_NONE;
    }
    mTopicCursor = 0;
}

void sScenario::loadPlaceTopics() {
    const bool added = mTopicAdded;
    nQK::sScenario::loadPlaceTopics();
    mTopicAdded = added;
}

s32 sScenario::storePlaceTopics() {
    if (getScene() == nullptr) return 0;
    findPlaceEntry(getScenePlace()) = mCurrentTopics;
    mTopicCursor = 0;
    return 0;
}

// ---- Moves and places ----

s32 sScenario::getMoveEntryOf(u32 place) const { return place < PLACE_NONE ? PLACE_MOVES[place] : -1; }

bool sScenario::setMoveLabels(u32 place, s32 first, s32 second, s32 third) {
    const s32 n = getMoveEntryOf(place);
    if (n < 0 || u32(n) >= MOVE_COUNT) return false;
    mMoves[n].mLabels[0] = first;
    mMoves[n].mLabels[1] = second;
    mMoves[n].mLabels[2] = third;
    return true;
}

bool sScenario::isCurrentPlaceMove(u32 n) const {
    return getScene() != nullptr && isMoveUsed(n) && mMoves[n].mPlace == s32(getScenePlace());
}

void sScenario::setPlaceVisited(u32 place, bool visited) {
    if (place >= PLACE_NONE) return;
    mVisitedPlaces = visited ? mVisitedPlaces | 1ull << place : mVisitedPlaces & ~(1ull << place);
}

u8 sScenario::getScenePlace() const {
    const cUnit* scene = getScene();
    return scene != nullptr && scene->isKindOf(&uScene::DTI) ? static_cast<const uScene*>(scene)->mPlaceNo : PLACE_NONE;
}

void sScenario::setTmpNowPlaceId(bool on) {
    if (on && getScene() != nullptr) mTmpPlaceId = getScenePlace();
    mTmpNowPlaceOn = on ? 1 : 0;
}

// ---- The override texture of place 16 ----

bool sScenario::loadOverrideTexture() {
    if (mpOverrideTexture != nullptr) return true;
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return false;
    ++mOverrideLoads;
    cResource* resource = manager->getResource(&rTexture::DTI, OVERRIDE_TEXTURE, sResource::OPTION_SYNC);
    if (resource == nullptr) return false;
    if (!resource->isLoaded() || !resource->isKindOf(&rTexture::DTI)) {
        manager->release(resource);
        return false;
    }
    mpOverrideTexture = static_cast<rTexture*>(resource);
    return true;
}

void sScenario::applyPlaceOverrideTexture() {
    cUnit* unit = getScene();
    if (unit == nullptr || !unit->isKindOf(&uScene::DTI)) return;
    const auto* scene = static_cast<uScene*>(unit);
    const uAppLayout* layout = scene->getLayout();
    if (scene->mPlaceNo != OVERRIDE_PLACE || layout == nullptr) return;
    cUnit* ornament = layout->getOrnamentModel(OVERRIDE_MODEL);
    if (ornament == nullptr || !ornament->isKindOf(&uBaseModel::DTI)) return;
    if (!loadOverrideTexture()) return;
    if (nDraw::Material* material = static_cast<uBaseModel*>(ornament)->getMaterial(OVERRIDE_MATERIAL))
        material->setTexture(nDraw::Material::BASE_TEXTURE, mpOverrideTexture->getTexture());
    mOverrideApplied = 1;
}

}  // namespace nVX
