#include "game/gui/framework/uMentalGaugeGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppVibration.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/scenario/sScenario.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"

KX_DEFINE_CLASS(uMentalGaugeGUI, uAppGUI, 0);

namespace {

constexpr u32 ROOT_ID = 2;
constexpr u32 MARK_ID = 3;
constexpr f32 MARK_POS_X[uMentalGaugeGUI::MARK_NUM] = {1787.0f, 1716.0f, 1645.0f, 1574.0f, 1503.0f};
constexpr f32 MARK_POS_Y = 88.0f;
constexpr u32 STATUS_COURT_RECORD = 5;
constexpr s32 PENALTY_SE = 29;
constexpr s32 VIBRATION_PATTERN = 2;

bool isLifeShown(s32 life) { return life >= 0 && life <= s32(uMentalGaugeGUI::MARK_NUM); }

}  // namespace

uMentalGaugeGUI::uMentalGaugeGUI() : uAppGUI(nGameGUILayout::MENTAL_GAUGE) {}

void uMentalGaugeGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDamage", KX_PROP_TYPE_S32, &mDamage));
    list.add(KxProperty::field(this, "mGaugeTmpVisible", KX_PROP_TYPE_BOOL, &mGaugeTmpVisible));
}

s32 uMentalGaugeGUI::life() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr ? scenario->getLife() : 0;
}

void uMentalGaugeGUI::setLife(s32 value) {
    if (sScenario* scenario = sScenario::getCurrent()) scenario->setLife(value);
}

void uMentalGaugeGUI::init() {
    uAppGUI::init();
    cGUIInstance* root = findInstance(ROOT_ID);
    mpMarks[0] = findInstance(MARK_ID);
    if (root != nullptr && mpMarks[0] != nullptr) {
        advanceFrame(0.0f);
        for (u32 n = 1; n < MARK_NUM; ++n) {
            mpMarks[n] = cloneInstance(mpMarks[0]);
            if (mpMarks[n] == nullptr) continue;
            mpMarks[n]->setActive(true);
            root->addChild(mpMarks[n]);
        }
        for (u32 n = 0; n < MARK_NUM; ++n) {
            playMark(n, SEQ_HIDDEN);
            if (cGUIInstNull* null = kxCast<cGUIInstNull>(mpMarks[n])) null->setPosY(MARK_POS_Y);
        }
        placeMarks();
    }
    mGaugeTmpVisible = true;
    mDamage = 0;
    mGaugeState = HIDDEN;
    setDrawView(1u);
    setShown(false);
    setPriority(DRAW_PRIORITY);
}

void uMentalGaugeGUI::placeMarks() {
    for (u32 n = 0; n < MARK_NUM; ++n) {
        if (cGUIInstNull* null = kxCast<cGUIInstNull>(mpMarks[n])) null->setPosX(MARK_POS_X[n]);
    }
}

void uMentalGaugeGUI::playMark(u32 n, u32 sequence) {
    cGUIInstance* instance = mark(n);
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return;
    auto* animation = static_cast<cGUIInstAnimation*>(instance);
    if (animation->getSequenceId() != sequence) animation->setSequenceId(sequence);
}

bool uMentalGaugeGUI::isMarkFinished(u32 n) const {
    cGUIInstance* instance = mark(n);
    return instance == nullptr || instance->isFinished();
}

void uMentalGaugeGUI::showMarks(u32 sequence) {
    const s32 l = life();
    if (!isLifeShown(l)) return;
    for (u32 n = 0; n < MARK_NUM; ++n) playMark(n, s32(n) < l ? sequence : SEQ_HIDDEN);
    setShown(true);
}

void uMentalGaugeGUI::hideAllMarks() {
    if (!isLifeShown(life())) return;
    for (u32 n = 0; n < MARK_NUM; ++n) playMark(n, SEQ_HIDDEN);
    setShown(false);
}

// The marks left after the damage, in 64 bits: a restored damage may be any
// 32-bit value.
void uMentalGaugeGUI::showPreview() {
    const s32 l = life();
    const s64 d = s64(l) - mDamage;
    if (!isLifeShown(l) || d < 0) return;
    for (u32 n = 0; n < MARK_NUM; ++n) playMark(n, s64(n) < d ? SEQ_SHOWN : s32(n) < l ? SEQ_AT_STAKE : SEQ_HIDDEN);
    setShown(true);
}

void uMentalGaugeGUI::playBreak() {
    const s32 l = life();
    const s64 d = s64(l) - mDamage;
    if (!isLifeShown(l) || d < 0) return;
    for (s64 n = d; n < l; ++n) playMark(u32(n), SEQ_BREAK);
    setShown(true);
}

void uMentalGaugeGUI::appear(bool instant) {
    if (instant) {
        mGaugeState = SHOWN;
        showMarks(SEQ_SHOWN);
        setDamage(mDamage);
    } else if (mGaugeState == HIDDEN || mGaugeState == DISAPPEARING) {
        mGaugeState = APPEARING;
        showMarks(SEQ_APPEAR);
    }
}

void uMentalGaugeGUI::disappear(bool instant) {
    if (instant) {
        mGaugeState = HIDDEN;
        hideAllMarks();
    } else if (mGaugeState != HIDDEN && mGaugeState != DISAPPEARING) {
        mGaugeState = DISAPPEARING;
        showMarks(SEQ_DISAPPEAR);
        setDamage(0);
    }
}

void uMentalGaugeGUI::setDamage(s32 damage) {
    // A negative penalty counts as none, so the life never rises.
    mDamage = damage > 0 ? damage : 0;
    if (mGaugeState != SHOWN && mGaugeState != PREVIEW) return;
    if (mDamage == 0) {
        mGaugeState = SHOWN;
        showMarks(SEQ_SHOWN);
    } else {
        mGaugeState = PREVIEW;
        showPreview();
    }
}

void uMentalGaugeGUI::applyDamage() {
    if (mDamage <= 0) return;
    mGaugeState = PENALTY;
    playBreak();
    const s64 l = s64(life()) - mDamage;
    setLife(l > 0 ? s32(l) : 0);
    if (sAppSound* sound = sAppSound::getInstance()) {
        if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX)
            sound->requestSeVX(0, PENALTY_SE, nullptr, false);
        else
            sound->requestSeQK(0, PENALTY_SE, nullptr, false);
    }
    if (sAppVibration* vibration = sAppVibration::getInstance()) vibration->request(VIBRATION_PATTERN);
}

void uMentalGaugeGUI::setState(s32 state) {
    mGaugeState = state;
    if (!isLifeShown(life())) return;
    switch (state) {
        case HIDDEN: hideAllMarks(); break;
        case APPEARING: showMarks(SEQ_APPEAR); break;
        case SHOWN: showMarks(SEQ_SHOWN); break;
        case PREVIEW: showPreview(); break;
        case PENALTY: playBreak(); break;
        case DISAPPEARING: showMarks(SEQ_DISAPPEAR); break;
        default: break;
    }
}

void uMentalGaugeGUI::move() {
    uAppGUI::move();
    placeMarks();
    const s32 l = life();
    switch (mGaugeState) {
        case APPEARING:
            if (!isMarkFinished(0)) break;
            mGaugeState = SHOWN;
            showMarks(SEQ_SHOWN);
            setDamage(mDamage);
            break;
        case PENALTY:
            if (!isMarkFinished(l >= 0 && l < s32(MARK_NUM) ? u32(l) : 0)) break;
            mGaugeState = SHOWN;
            showMarks(SEQ_SHOWN);
            setDamage(0);
            break;
        case DISAPPEARING:
            if (!isMarkFinished(0)) break;
            mGaugeState = HIDDEN;
            hideAllMarks();
            break;
        default: break;
    }
}

void uMentalGaugeGUI::drawUnlessCourtRecord(uAppGUI& gui, cDraw& draw) {
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario != nullptr && (scenario->mStatus >> STATUS_COURT_RECORD & 1u) != 0) return;
    gui.uAppGUI::draw(draw);
}

void uMentalGaugeGUI::draw(cDraw& draw) { drawUnlessCourtRecord(*this, draw); }

void uMentalGaugeGUI::storeState(u8* record) const {
    std::memcpy(record, &mDamage, sizeof(s32));
    std::memcpy(record + sizeof(s32), &mGaugeState, sizeof(s32));
}

void uMentalGaugeGUI::restoreState(const u8* record) {
    s32 damage = 0, state = 0;
    std::memcpy(&damage, record, sizeof(s32));
    std::memcpy(&state, record + sizeof(s32), sizeof(s32));
    setState(state >= HIDDEN && state <= DISAPPEARING ? state : HIDDEN);
    setDamage(damage);
}
