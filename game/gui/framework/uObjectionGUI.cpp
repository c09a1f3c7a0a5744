#include "game/gui/framework/uObjectionGUI.h"

#include <cstdio>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppVibration.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppFilter.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObject.h"
#include "gui/system/sGUI.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uObjectionGUI, uAppGUI, 0);

namespace {

constexpr u32 ATTRIBUTE_ID = 3;
// The second draw mode: view bit 8 alone (flag-word bit 24).
constexpr u32 OVERLAY_VIEW = 1u << 8;
constexpr u32 EMPHASIS_PRIORITY = 3000;
constexpr s32 VIBRATION_PATTERN = 2;
constexpr u32 BACKLOG_GUI = 2;
constexpr u32 SEQ_PLAIN = 1;
constexpr const char* TEXTURE_FOLDER = "UI\\1_ig\\12_cutin\\tex\\";
constexpr const char* TEXTURE_ENDING = "_BM_NOMIP_jpn";
constexpr const char* RESET_TEXTURE = "UI\\1_ig\\12_cutin\\tex\\dummy_BM_NOMIP_jpn";

constexpr const char* PICTURES[uObjectionGUI::KIND_NUM][2] = {
    {"bigfont_default", "bigfont_uk_default"}, {"bigfont_default", "bigfont_uk_default"},
    {"bigfont_wait", "bigfont_uk_wait"},       {"bigfont_gift", "bigfont_gift"},
    {"bigfont_here", "bigfont_here"},          {"bigfont_hay", "bigfont_hay"},
    {"bigfont_say", "bigfont_say"},            {"bigfont_shutup", "bigfont_shutup"}};

// Set 1's numbers (type 1) for every column 0-3.
constexpr s32 SE_VX[uObjectionGUI::KIND_NUM] = {2, 2, 3, 4, 5, 7, 6, 6};
// Set 2: court mode 8 (type 10), mode 9 (type 11, kind 3 type 1 number 4),
// otherwise type 1, 3 or 7 by column 0-2.
constexpr s32 SE_QK_MODE8[uObjectionGUI::KIND_NUM] = {4, 4, 5, 0, 4, 4, 4, 4};
constexpr s32 SE_QK_MODE9[uObjectionGUI::KIND_NUM] = {1, 1, 2, 0, 1, 1, 1, 1};
constexpr s32 SE_QK_TYPE[3] = {1, 3, 7};
constexpr s32 SE_QK[uObjectionGUI::KIND_NUM][3] = {{2, 20, 14}, {2, 20, 14}, {3, 21, 15}, {4, 22, 16},
                                                     {5, 53, 17}, {7, 19, 14}, {6, 2, 14},  {2, 2, 14}};
constexpr s32 LOG_MESSAGES[uObjectionGUI::KIND_NUM] = {0, 0, 1, 2, 3, 4, 5, 6};

bool isKind(s32 kind) { return kind >= 0 && kind < uObjectionGUI::KIND_NUM; }

bool isFlagSet(u32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(type, index);
}

// The shout a remapped cut-in turns into while flag (0, 38) is set.
s32 remapKind(bool qk, s32 kind, s32 column, bool remap) {
    if (!remap || !isFlagSet(0, 38)) return kind;
    if (column == 0 && kind != 6) return 5;
    if (qk && column == 1 && kind != 2) return 5;
    return kind;
}

bool isScreenFilterActive() {
    const sAppFilter* filters = sAppFilter::getInstance();
    const uDispFilter* screen = filters != nullptr ? filters->getDispFilter() : nullptr;
    return screen != nullptr && (screen->getMode(0) != uDispFilter::MODE_NONE || screen->getMode(1) != uDispFilter::MODE_NONE);
}

bool isPairReasoningEvaluating() {
    const uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
    return pair != nullptr && pair->isEvaluating();
}

void texturePath(char* out, u32 size, const char* name) { std::snprintf(out, size, "%s%s%s", TEXTURE_FOLDER, name, TEXTURE_ENDING); }

}  // namespace

uObjectionGUI::Se uObjectionGUI::seFor(s32 set, s32 courtMode, s32 kind, s32 column) {
    if (!isKind(kind)) return {};
    if (set == sLauncher::EPISODE_VX) {
        if (column < 0 || column > 3) return {};
        return {true, 1, SE_VX[kind]};
    }
    if (set != sLauncher::EPISODE_QK) return {};
    if (courtMode == 8) return {true, 10, SE_QK_MODE8[kind]};
    if (courtMode == 9) return kind == 3 ? Se{true, 1, 4} : Se{true, 11, SE_QK_MODE9[kind]};
    if (column < 0 || column > 2) return {};
    return {true, SE_QK_TYPE[column], SE_QK[kind][column]};
}

u32 uObjectionGUI::sequenceFor(s32 kind, bool emphasis, s32 variant) {
    if (kind == 7) return 1000020;
    if (variant != 1) return emphasis ? 1000019 : SEQ_PLAIN;
    if (kind == 0 || kind == 1) return emphasis ? 1000022 : 1000021;
    if (kind == 2) return emphasis ? 1000024 : 1000023;
    return SEQ_PLAIN;
}

const char* uObjectionGUI::pictureName(s32 kind, s32 variant) {
    return isKind(kind) && (variant == 0 || variant == 1) ? PICTURES[kind][variant] : nullptr;
}

const char* uObjectionGUI::balloonName(s32 kind, s32 variant) {
    return variant == 1 && kind >= 0 && kind <= 2 ? "bigfont_uk_hukidasi" : "bigfont_hukidasi";
}

uObjectionGUI::uObjectionGUI() : uAppGUI(nGameGUILayout::OBJECTION) {}

void uObjectionGUI::init() {
    uAppGUI::init();
    // Screen layout 2 draws the cut-in in the overlay's view.
    if (sAppCamera::inScreenLayout2()) setDrawView(OVERLAY_VIEW);
    setShown(false);
    cGUIInstance* cutIn = findInstance("i_BigFont");
    mpInstCutIn = kxCast<cGUIInstAnimation>(cutIn);
    const sGUI* gui = sGUI::getInstance();
    const u32 language = gui != nullptr ? gui->getLanguage(0) : 0;
    mpInstAttribute = language <= 1 ? findInstance(ATTRIBUTE_ID) : nullptr;
    mpObjFont = findChild(mpInstCutIn, "pg_font");
    mpObjShadow = findChild(mpInstCutIn, "pg_font_shadow");
    mpObjBalloon = findChild(mpInstCutIn, "pg_balloon");
    mpObjLineUK = findChild(mpInstCutIn, "pg_font_line_uk");
    if (mpObjLineUK != nullptr) {
        mpObjLineUK->setVisible(false);
        if (mpInstCutIn != nullptr) mpInstCutIn->setSequenceId(SEQ_HIDDEN);
    }
}

void uObjectionGUI::setPictures(s32 kind, s32 variant) {
    if (kind > 7 || kind < 0 || variant > 1 || variant < 0 || (kind == mCurrentKind && variant == mCurrentVariant)) return;
    char picture[PATH_SIZE] = {};
    char balloon[PATH_SIZE] = {};
    texturePath(picture, sizeof picture, pictureName(kind, variant));
    texturePath(balloon, sizeof balloon, balloonName(kind, variant));
    sResource* manager = sResource::getInstance();
    for (auto [object, path] : {std::pair{mpObjFont, picture}, std::pair{mpObjShadow, picture}, std::pair{mpObjBalloon, balloon}}) {
        rTexture* replaced = replaceObjectTexture(object, path);
        if (replaced != nullptr && manager != nullptr) manager->release(replaced);
    }
    ++mPictureLoads;
    mCurrentKind = kind;
    mCurrentVariant = variant;
}

void uObjectionGUI::resetPictures() {
    sResource* manager = sResource::getInstance();
    for (cGUIObject* object : {mpObjFont, mpObjShadow, mpObjBalloon}) {
        rTexture* replaced = replaceObjectTexture(object, RESET_TEXTURE);
        if (replaced != nullptr && manager != nullptr) manager->release(replaced);
    }
    mCurrentKind = KIND_NONE;
    mCurrentVariant = VARIANT_NONE;
}

void uObjectionGUI::start(bool qk, s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode) {
    const s32 set = qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX;
    kind = remapKind(qk, kind, column, remap);
    if (!isKind(kind)) return;
    if (playSe) {
        const sScenario* scenario = sScenario::getCurrent();
        const Se se = seFor(set, scenario != nullptr ? scenario->getCourtMode() : 0, kind, column);
        sAppSound* sound = sAppSound::getInstance();
        if (se.mPlays && sound != nullptr) {
            if (qk)
                sound->requestSeQK(se.mType, se.mNumber, nullptr, false);
            else
                sound->requestSeVX(se.mType, se.mNumber, nullptr, false);
        }
    }
    if (mpInstCutIn == nullptr) return;
    const s32 variant = variantCode == 7 || variantCode == 8 ? 1 : 0;
    setPictures(kind, variant);
    if (emphasis) setPriority(EMPHASIS_PRIORITY);
    setShown(true);
    mHidden = false;
    if (sAppVibration* vibration = sAppVibration::getInstance()) vibration->request(VIBRATION_PATTERN);
    const bool e = isScreenFilterActive() && !isPairReasoningEvaluating() && !isFlagSet(0, 42) && emphasis;
    mpInstCutIn->setSequenceId(sequenceFor(kind, e, variant));
    if (mpObjLineUK != nullptr) mpObjLineUK->setVisible(variant == 1 && kind <= 2);
    if (sScenario* scenario = sScenario::getCurrent()) scenario->startFlash(1);
    mpInstCutIn->playFrom(0.0f, true);
    setRoutine(ROUTINE_PLAYING);
}

void uObjectionGUI::startQK(s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode) {
    mKeep = 1;
    start(true, kind, column, playSe, remap, emphasis, variantCode);
}

void uObjectionGUI::startVX(s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode) {
    start(false, kind, column, playSe, remap, emphasis, variantCode);
}

void uObjectionGUI::addLogLine(bool qk, s32 kind, bool remap, s32 variantCode) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(BACKLOG_GUI) : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uBackLogGUI::DTI)) return;
    kind = remapKind(qk, kind, 0, remap);
    if (!isKind(kind)) return;
    const sScenario* scenario = sScenario::getCurrent();
    const s32 file = scenario != nullptr ? s32(scenario->mScriptNo) : 0;
    auto* log = static_cast<uBackLogGUI*>(unit);
    if (qk)
        log->addLineQK(file, LOG_MESSAGES[kind], 0, variantCode, 1, remap ? 1 : 0, 0, 0);
    else
        log->addLineVX(file, LOG_MESSAGES[kind], 0, variantCode, 1, remap ? 1 : 0, 0, 0);
}

void uObjectionGUI::startQKWithLog(s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode) {
    startQK(kind, column, playSe, remap, emphasis, variantCode);
    addLogLine(true, kind, remap, variantCode);
}

void uObjectionGUI::startVXWithLog(s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode) {
    startVX(kind, column, playSe, remap, emphasis, variantCode);
    addLogLine(false, kind, remap, variantCode);
}

void uObjectionGUI::hide() {
    setShown(false);
    mHidden = true;
    setRoutine(ROUTINE_HIDE);
}

void uObjectionGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
        case ROUTINE_HIDDEN: setShown(false); break;
        case ROUTINE_PLAYING:
            if (mpInstCutIn != nullptr && !mpInstCutIn->isFinished()) break;
            setRoutine(ROUTINE_RESET);
            if (mKeep == 0) setShown(false);
            break;
        case ROUTINE_HIDE: setRoutine(ROUTINE_RESET); break;
        case ROUTINE_RESET:
            if (mKeep == 0 && mCurrentKind != KIND_NONE) resetPictures();
            setRoutine(ROUTINE_IDLE);
            break;
        default: break;
    }
}

void uObjectionGUI::show(s32 kind, s32 character, bool voice, s32 variant, bool hold, s32 nameId) {
    mKind = kind;
    mCharacter = character;
    mVoice = voice;
    mNameId = nameId;
    mLogged = false;
    ++mShows;
    if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX)
        startVX(kind, character, voice, false, false, variant);
    else
        startQK(kind, character, voice, false, false, variant);
    setHold(hold);
    mHidden = false;
}

void uObjectionGUI::showAndLog(s32 kind, s32 character, bool voice, s32 variant, bool hold, s32 nameId) {
    show(kind, character, voice, variant, hold, nameId);
    mLogged = true;
}
