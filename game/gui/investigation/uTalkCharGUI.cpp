#include "game/gui/investigation/uTalkCharGUI.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjRoot.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uTalkCharGUI, uAppGUI, 0);


namespace {

constexpr u32 kTalkStatusHideA = 4, kTalkStatusHideB = 7;
constexpr s32 kTalkSwapFlag = 73;

struct cTalkRow {
    bool mFound = false;
    s32 mCharacter = -1;
    const char* mPath = "";
};

template <class Table>
cTalkRow talkRowOf(const Table* table, s32 row) {
    const auto* found = row >= 0 ? kxTableRow(table, u32(row)) : nullptr;
    if (found == nullptr) return {};
    const char* path = found->texPath.text();
    return {true, s32(found->charID), path != nullptr ? path : ""};
}

// Row `row` of the current set's left or right table.
cTalkRow talkRow(bool right, s32 row) {
    if (const auto* qk = nScriptPlayerServices::liveTablesOf<nQK::sAppTable>())
        return right ? talkRowOf(qk->mTALK_CHAR_RIGHT, row) : talkRowOf(qk->mTALK_CHAR_LEFT, row);
    if (const auto* vx = nScriptPlayerServices::liveTablesOf<nVX::sAppTable>())
        return right ? talkRowOf(vx->mTALK_CHAR_RIGHT, row) : talkRowOf(vx->mTALK_CHAR_LEFT, row);
    return {};
}

bool talkIsQK() { return sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK; }

bool talkRowInRange(s32 row) { return row >= uTalkCharGUI::ROW_FIRST && row <= uTalkCharGUI::ROW_LAST; }

cGUIObject* talkChildOf(cGUIInstAnimation* instance, const char* name) {
    cGUIObjRoot* root = instance != nullptr ? instance->getRootObject() : nullptr;
    return root != nullptr ? root->findByName(name) : nullptr;
}

// Set nQK keeps rows 4 and 5 off the right while scenario 2 plays its
// chapters 100-199 and 300-399.
bool talkRightRowWithheld(s32 row) {
    const sScenario* scenario = sScenario::getCurrent();
    if ((row != 4 && row != 5) || scenario == nullptr || scenario->mScenarioNo != 2) return false;
    const u32 chapter = scenario->mChapterNo;
    return (chapter >= 100 && chapter <= 199) || (chapter >= 300 && chapter <= 399);
}

}  // namespace

uTalkCharGUI::uTalkCharGUI() : uAppGUI(LAYOUT) {}

bool uTalkCharGUI::isLook(s32 value) {
    switch (value) {
    case LOOK_SHOWN:
    case LOOK_ENTRANCE:
    case LOOK_EXIT:
    case LOOK_HIDDEN:
    case LOOK_HIGHLIGHT:
    case LOOK_HIGHLIGHT_END:
    case LOOK_HIGHLIGHTED:
    case LOOK_EXIT_HIGHLIGHTED: return true;
    default: return false;
    }
}

void uTalkCharGUI::init() {
    uAppGUI::init();
    setPriority(PRIORITY);
    mpLeft = kxCast<cGUIInstAnimation>(findInstance("i_L"));
    mpRight = mpLeft != nullptr ? kxCast<cGUIInstAnimation>(findInstance("i_R")) : nullptr;
    mpRoot = mpRight != nullptr ? findInstance("Null") : nullptr;
    mpRightPicture = mpRoot != nullptr ? talkChildOf(mpRight, "pg_chr_R") : nullptr;
    mpLeftPicture = mpRightPicture != nullptr ? talkChildOf(mpLeft, "pg_chr_L") : nullptr;
    if (mpLeftPicture == nullptr) return;
    mpBackground = kxCast<cGUIInstAnimation>(findInstance("i_BG"));
    if (mpBackground != nullptr) mpBackground->setSequenceId(LOOK_HIDDEN);
    // A script opens the portraits and shows them in one command, before the
    // unit's first frame sets it up: what it asked for is played now (both
    // hidden when nothing was).
    play(SIDE_LEFT, mLeftLook);
    play(SIDE_RIGHT, mRightLook);
    if (talkRowInRange(mLeftRow)) putPicture(mpLeftPicture, talkRow(false, mLeftRow).mPath);
    if (talkRowInRange(mRightRow)) putPicture(mpRightPicture, talkRow(true, mRightRow).mPath);
    setDrawView(1);
    setShown(true);
}

void uTalkCharGUI::play(s32 side, s32 look) {
    cGUIInstAnimation* portrait = side == SIDE_LEFT ? mpLeft : mpRight;
    if (portrait != nullptr) portrait->setSequenceId(u32(look));
    lookOf(side) = look;
}

void uTalkCharGUI::move() {
    if (mpStep != nullptr) (this->*mpStep)();
    const sAppEffect* effects = sAppEffect::getInstance();
    const KxVector3 offset = effects != nullptr ? effects->getQuakeOffset(0) * f32(effects->mGuiQuakeScale) : KxVector3{};
    mPos = KxVector3{offset.x, offset.y, offset.z, 0.0f};
    uAppGUI::move();
}

void uTalkCharGUI::draw(cDraw& draw) {
    if (nSubPanel::statusBit(kTalkStatusHideA) || nSubPanel::statusBit(kTalkStatusHideB)) return;
    uAppGUI::draw(draw);
}

void uTalkCharGUI::requestDelete() {
    putPicture(mpLeftPicture, DEFAULT_PICTURE);
    putPicture(mpRightPicture, DEFAULT_PICTURE);
    mLeftRow = 0;
    uAppGUI::requestDelete();
}

// A portrait without its instance has nothing left to play.
bool uTalkCharGUI::followSide(s32 side) {
    cGUIInstAnimation* portrait = side == SIDE_LEFT ? mpLeft : mpRight;
    if (portrait != nullptr && !portrait->isFinished()) return false;
    switch (lookOf(side)) {
    case LOOK_ENTRANCE: play(side, LOOK_SHOWN); break;
    case LOOK_EXIT:
    case LOOK_EXIT_HIGHLIGHTED:
        play(side, LOOK_HIDDEN);
        side == SIDE_LEFT ? resetLeft() : resetRight();
        break;
    case LOOK_HIGHLIGHT: play(side, LOOK_HIGHLIGHTED); break;
    default: break;
    }
    return true;
}

void uTalkCharGUI::followSequences() {
    const bool leftEnded = followSide(SIDE_LEFT);
    const bool rightEnded = followSide(SIDE_RIGHT);
    if (leftEnded && rightEnded) mpStep = nullptr;
}

void uTalkCharGUI::show(s32 leftRow, s32 rightRow) {
    if (talkIsQK()) {
        if (setLeftCharacter(leftRow, false)) play(SIDE_LEFT, LOOK_ENTRANCE);
        if (setRightCharacter(rightRow, false)) play(SIDE_RIGHT, LOOK_ENTRANCE);
    } else {
        if (leftRow != 0) play(SIDE_LEFT, LOOK_ENTRANCE);
        if (rightRow != 0) {
            setRightCharacter(rightRow, false);
            play(SIDE_RIGHT, LOOK_ENTRANCE);
        }
    }
    mpStep = &uTalkCharGUI::followSequences;
    mSpeaker = NONE;
}

void uTalkCharGUI::showRight(s32 rightRow) {
    if (rightRow != 0) {
        setRightCharacter(rightRow, false);
        play(SIDE_RIGHT, LOOK_ENTRANCE);
    }
    mpStep = &uTalkCharGUI::followSequences;
}

void uTalkCharGUI::exit(s32 side) {
    const s32 look = lookOf(side);
    if (look == LOOK_HIDDEN) return;
    play(side, look == LOOK_HIGHLIGHTED ? LOOK_EXIT_HIGHLIGHTED : LOOK_EXIT);
}

void uTalkCharGUI::hideBoth() {
    exit(SIDE_LEFT);
    exit(SIDE_RIGHT);
    mpStep = &uTalkCharGUI::followSequences;
}

void uTalkCharGUI::hideRight() {
    exit(SIDE_RIGHT);
    mpStep = &uTalkCharGUI::followSequences;
}

// Set nVX matches any row of the side's table that has a picture, set nQK
// the row the portrait shows.
bool uTalkCharGUI::matchesSpeaker(s32 side, s32 id) const {
    const bool right = side == SIDE_RIGHT;
    if (talkIsQK()) {
        const cTalkRow row = talkRow(right, right ? mRightRow : mLeftRow);
        return row.mFound && row.mCharacter == id;
    }
    for (s32 n = ROW_FIRST; n <= ROW_LAST; ++n) {
        const cTalkRow row = talkRow(right, n);
        if (row.mFound && row.mPath[0] != '\0' && row.mCharacter == id) return true;
    }
    return false;
}

void uTalkCharGUI::setSpeaker(s32 id) {
    if (talkIsQK() && id == 40 && nInvestigation::flag(0, kTalkSwapFlag)) id = 42;
    if (id == mSpeaker) return;
    clearHighlight();
    mSpeaker = id;
    for (s32 side : {SIDE_LEFT, SIDE_RIGHT}) {
        const s32 look = lookOf(side);
        const bool leaving = look == LOOK_HIDDEN || look == LOOK_EXIT || look == LOOK_EXIT_HIGHLIGHTED;
        if (!leaving && matchesSpeaker(side, id)) play(side, LOOK_HIGHLIGHT);
    }
    mpStep = &uTalkCharGUI::followSequences;
}

void uTalkCharGUI::clearHighlight() {
    mSpeaker = NONE;
    for (s32 side : {SIDE_LEFT, SIDE_RIGHT}) {
        const s32 look = lookOf(side);
        if (look == LOOK_HIGHLIGHT || look == LOOK_HIGHLIGHTED) play(side, LOOK_HIGHLIGHT_END);
    }
    mpStep = &uTalkCharGUI::followSequences;
}

s32 uTalkCharGUI::getHighlightedSide() const {
    auto lit = [](s32 look) { return look == LOOK_HIGHLIGHT || look == LOOK_HIGHLIGHTED; };
    if (lit(mLeftLook)) return SIDE_LEFT;
    return lit(mRightLook) ? SIDE_RIGHT : NONE;
}

// The texture at `path` replaces the one the picture draws with; an empty
// or missing path changes nothing.
void uTalkCharGUI::putPicture(cGUIObject* picture, const char* path) {
    if (picture == nullptr || path == nullptr || path[0] == '\0') return;
    cResource* previous = replaceObjectTexture(picture, path);
    if (previous != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(previous);
}

bool uTalkCharGUI::setLeftCharacter(s32 row, bool force) {
    if (!talkRowInRange(row) || (row == mLeftRow && !force)) return false;
    putPicture(mpLeftPicture, talkRow(false, row).mPath);
    mLeftRow = row;
    return true;
}

bool uTalkCharGUI::setRightCharacter(s32 row, bool force) {
    if (talkIsQK()) {
        if (talkRightRowWithheld(row)) return false;
        if (row == 4 && nInvestigation::flag(0, kTalkSwapFlag)) row = 5;
    }
    if (!talkRowInRange(row) || (row == mRightRow && !force)) return false;
    putPicture(mpRightPicture, talkRow(true, row).mPath);
    mRightRow = row;
    return true;
}

void uTalkCharGUI::resetLeft() {
    putPicture(mpLeftPicture, DEFAULT_PICTURE);
    mLeftRow = 0;
}

void uTalkCharGUI::resetRight() {
    putPicture(mpRightPicture, DEFAULT_PICTURE);
    mRightRow = 0;
}

void uTalkCharGUI::storeState(u8* record) const {
    const s32 words[5] = {mLeftLook, mRightLook, mLeftRow, mRightRow, mSpeaker};
    std::memcpy(record, words, sizeof words);
}

void uTalkCharGUI::restoreState(const u8* record) {
    s32 words[5];
    std::memcpy(words, record, sizeof words);
    play(SIDE_LEFT, isLook(words[0]) ? words[0] : LOOK_HIDDEN);
    play(SIDE_RIGHT, isLook(words[1]) ? words[1] : LOOK_HIDDEN);
    if (!setLeftCharacter(words[2], true)) resetLeft();
    if (!setRightCharacter(words[3], true)) resetRight();
    mSpeaker = words[4];
    mpStep = &uTalkCharGUI::followSequences;
}
