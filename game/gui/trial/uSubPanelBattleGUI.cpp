#include "game/gui/trial/uSubPanelBattleGUI.h"

#include <iterator>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/uSpotLightGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/trial/TrialGuideItems.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/stage/uScene.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "render/material/DrawMaterial.h"

// Abstract in the class tree, as every jury panel; the controller's set-up
// creates it through its class record.
KX_DEFINE_CLASS(uSubPanelBattleGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

namespace {

using Battle = uSubPanelBattleGUI;

constexpr u32 kBattleCameraLine = 6;

bool battleStorySet() {
    const s32 set = nSubPanel::episodeSet();
    return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK;
}

u32* battleViewFlagWord() {
    sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr ? flags->getEpisodeFlagWord(nSubPanel::episodeSet()) : nullptr;
}

cUnit* battleScene() {
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    return scenario != nullptr ? scenario->getScene() : nullptr;
}

// The jury box of the scene's layout: true when `unit` is a scene of the
// set; `*ornament` is null without a layout or without the ornament.
template <class Scene>
bool battleLampsOf(cUnit* unit, uBaseModel** ornament) {
    if (unit == nullptr || !unit->isKindOf(&Scene::DTI)) return false;
    const auto* layout = static_cast<const Scene*>(unit)->getLayout();
    *ornament = layout != nullptr ? layout->getOrnament(Battle::LAMP_ORNAMENT) : nullptr;
    return true;
}

// The lamp of juror n: the model's first material tagged n + 1.
nDraw::Material* battleLampOf(uBaseModel& lamps, s32 juror) {
    for (u32 m = 0; m < lamps.getMaterialNum(); ++m) {
        nDraw::Material* material = lamps.getMaterial(m);
        if (material != nullptr && material->getID() == u32(juror + 1)) return material;
    }
    return nullptr;
}

// Row `juror` of the set's jury table: the juror's place in the stage.
template <class Tables>
bool battleJurorPlaceIn(const sAppTable* set, s32 juror, KxVector3* place) {
    if (set == nullptr || !set->isKindOf(&Tables::DTI) || !nJuryCursor::isJuror(juror)) return false;
    const auto* row = kxTableRow(static_cast<const Tables*>(set)->mBATTLE_THRUST, u32(juror));
    if (row == nullptr) return false;
    *place = KxVector3{row->spotPosX, row->spotPosY, row->spotPosZ};
    return true;
}

bool battleJurorPlace(s32 juror, KxVector3* place) {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const sAppTable* set = main != nullptr ? main->getAppTable() : nullptr;
    return battleJurorPlaceIn<nQK::sAppTable>(set, juror, place) || battleJurorPlaceIn<nVX::sAppTable>(set, juror, place);
}

uSpotLightGUI* battleSpotLight() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* light = gui != nullptr ? gui->peekGUI(Battle::SPOT_LIGHT_GUI) : nullptr;
    return kxCast<uSpotLightGUI>(light);
}

void battleCursorSe(cUnit* source) { nSubPanel::playSe(Battle::CURSOR_SE_NUMBER, source, Battle::CURSOR_SE_TYPE); }

bool battleRepeating(u32 first, u32 second) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && uSubPanelCtrlGUI::isInputAllowed() && (pad->isRepeat(first) || pad->isRepeat(second));
}

}  // namespace

uSubPanelBattleGUI::uSubPanelBattleGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

uSubPanelBattleGUI::~uSubPanelBattleGUI() { endViewAndReleaseCamera(); }

void uSubPanelBattleGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mStat", KX_PROP_TYPE_U32, &mStat));
    list.add(KxProperty::field(this, "mCursorPos", KX_PROP_TYPE_S32, &mCursorPos));
    list.add(KxProperty::field(this, "mSelectJurorIdx", KX_PROP_TYPE_S32, &mSelectJurorIdx));
    list.add(KxProperty::field(this, "mDisableFlag", KX_PROP_TYPE_BOOL, &mDisableFlag));
    uSubPanelBaseGUI::buildPropertyList(list);
}

// ---- Set-up and end ----

bool uSubPanelBattleGUI::findParts() {
    if ((mpBar = nSubPanel::animationPart(*this, "i_bar")) == nullptr) return false;
    play(mpBar, SEQ_OFF);
    if ((mpCursor = nSubPanel::animationPart(*this, "i_cursor")) == nullptr) return false;
    play(mpCursor, SEQ_OFF);
    if ((mpLight = nSubPanel::animationPart(*this, "i_light")) == nullptr) return false;
    play(mpLight, SEQ_OFF);
    mpLight->setVisible(false);
    for (s32 n = 0; n < JUROR_NUM; ++n) {
        const char name[] = {'i', '_', 'i', 'c', 'o', 'n', '0', char('0' + n), '\0'};
        if ((mpJurors[n] = nSubPanel::animationPart(*this, name)) == nullptr) return false;
        play(mpJurors[n], SEQ_OFF);
        mJurorTouch[n].bind(this, mpJurors[n]);
    }
    cGUIInstance* null = findInstance("Null");
    if (null == nullptr || !null->isKindOf(&cGUIInstNull::DTI)) return false;
    mpNull = static_cast<cGUIInstNull*>(null);
    return true;
}

void uSubPanelBattleGUI::createCamera() {
    if (mCamera.get() != nullptr) return;
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return;
    auto* camera = kxNew<uAppMotionCamera>();
    const u64 noGroups = 0;
    if (units->addUnit(kBattleCameraLine, camera, &noGroups))
        mCamera.set(camera);
    else
        kxDelete(camera);
}

void uSubPanelBattleGUI::addGuideItems() {
    nTrialGuide::appendButtonItems(mButtonGuide, GUIDE_BUTTONS, u32(std::size(GUIDE_BUTTONS)));
}

void uSubPanelBattleGUI::init() {
    uSubPanelBaseGUI::init();
    // A layout without one of the parts leaves the panel unset (no camera).
    if (!findParts()) return;
    createCamera();
    cUnit::setShown(false);
    setPriority(DRAW_PRIORITY);
    setStat(STAT_HIDDEN, 0);
    mCursorPos = mSelectJurorIdx = 0;
    mDisableFlag = false;
    mRoutine = false;
    addGuideItems();
}

void uSubPanelBattleGUI::releaseCamera() {
    if (cUnit* camera = mCamera.get()) camera->requestDelete();
    mCamera.set(nullptr);
}

// A panel going during the battle view hands viewport 1, the flag bit and
// the spotlight back first.
void uSubPanelBattleGUI::endViewAndReleaseCamera() {
    if (mViewOn) endView();
    releaseCamera();
}

void uSubPanelBattleGUI::requestDelete() {
    endViewAndReleaseCamera();
    uSubPanelBaseGUI::requestDelete();
}

// ---- Looks ----

void uSubPanelBattleGUI::setStat(u32 stat, s32 routineNo) {
    mStat = stat;
    mRoutineNo = routineNo;
    mRno &= ~0xFFu;
}

void uSubPanelBattleGUI::play(cGUIInstAnimation* part, u32 sequence) {
    if (part != nullptr) setInstanceSequence(part, sequence);
}

void uSubPanelBattleGUI::readJurorStates(s32 (&states)[JUROR_NUM]) {
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    for (s32 n = 0; n < JUROR_NUM; ++n) states[n] = scenario != nullptr ? scenario->getWitnessState(u32(n)) : 2;
}

// The selected juror before the cursor juror before the states; a seat not
// in use (state 2) keeps its look.
void uSubPanelBattleGUI::applyLooks(const Looks& looks) {
    s32 states[JUROR_NUM];
    readJurorStates(states);
    for (s32 n = 0; n < JUROR_NUM; ++n) {
        if (n == mSelectJurorIdx)
            play(mpJurors[n], looks.mSelected);
        else if (n == mCursorPos)
            play(mpJurors[n], looks.mCursorJuror);
        else if (states[n] == 0)
            play(mpJurors[n], looks.mState0);
        else if (states[n] == 1)
            play(mpJurors[n], looks.mState1);
    }
    play(mpCursor, looks.mCursorBase + u32(nJuryCursor::boundJuror(mCursorPos)));
}

// ---- The controller's battle state ----

void uSubPanelBattleGUI::show() {
    play(mpBar, SEQ_APPEAR);
    applyLooks(LOOKS_SHOW);
    cUnit::setShown(true);
    mDisableFlag = false;
    setStat(STAT_APPEARING, 2);
    mRoutine = true;
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mButtonGuide);
}

void uSubPanelBattleGUI::hide() {
    play(mpBar, SEQ_LEAVE);
    applyLooks(LOOKS_HIDE);
    cUnit::setShown(true);
    setStat(STAT_LEAVING, 2);
    mRoutine = true;
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

// A layout without the bar ends the routine at once; a bar on neither the
// appear nor the leave sequence (a layout lacking one) ends it by the state.
void uSubPanelBattleGUI::stepBar() {
    if (mpBar != nullptr && !mpBar->isFinished()) return;
    u32 sequence = mpBar != nullptr ? mpBar->getSequenceId() : 0;
    if (sequence != SEQ_APPEAR && sequence != SEQ_LEAVE) sequence = mStat == STAT_APPEARING ? SEQ_APPEAR : SEQ_LEAVE;
    if (sequence == SEQ_APPEAR) {
        play(mpBar, SEQ_REST);
        setStat(STAT_SHOWN, 1);
    } else if (sequence == SEQ_LEAVE) {
        play(mpBar, SEQ_OFF);
        cUnit::setShown(false);
        setStat(STAT_HIDDEN, 0);
    }
    mRoutine = false;
}

// Every tagged lamp out, then each juror's first lamp by its state.
void uSubPanelBattleGUI::driveLamps() {
    cUnit* scene = battleScene();
    uBaseModel* lamps = nullptr;
    if (!battleLampsOf<nQK::uScene>(scene, &lamps) && !battleLampsOf<nVX::uScene>(scene, &lamps)) return;
    if (lamps == nullptr) return;
    for (u32 m = 0; m < lamps->getMaterialNum(); ++m) {
        nDraw::Material* material = lamps->getMaterial(m);
        if (material != nullptr && material->getID() >= 1 && material->getID() <= u32(JUROR_NUM))
            material->setAnimation(LAMP_SLOT, 0);
    }
    s32 states[JUROR_NUM];
    readJurorStates(states);
    for (s32 n = 0; n < JUROR_NUM; ++n) {
        const s32 animation = nJuryCursor::lampAnimation(states[n]);
        nDraw::Material* lamp = animation != nJuryCursor::LAMP_KEEP ? battleLampOf(*lamps, n) : nullptr;
        if (lamp != nullptr) lamp->setAnimation(LAMP_SLOT, s16(animation));
    }
}

// ---- Per frame ----

void uSubPanelBattleGUI::move() {
    if (nScriptPlayerServices::isOptionOpen()) return;
    if (mRoutine) stepBar();
    if (battleStorySet()) {
        // Without a scene the frame's step ends here; the touches still
        // take the frame, or a tap would stay clicked.
        if (battleScene() == nullptr) {
            updateJurorTouches();
            return updateInput();
        }
        driveLamps();
    }
    if (mStat == STAT_SHOWN) applyLooks(LOOKS_FRAME);
    updateJurorTouches();
    uSubPanelBaseGUI::move();
    updateInput();
}

void uSubPanelBattleGUI::updateJurorTouches() {
    for (cSubPanelButtonTouch& touch : mJurorTouch) touch.updateHit(false);
}

bool uSubPanelBattleGUI::tapJuror(const s32 (&states)[JUROR_NUM], s32 juror) {
    if (mDisableFlag || !nJuryCursor::canTakeCursor(states, mSelectJurorIdx, juror)) return false;
    mCursorPos = juror;
    return true;
}

bool uSubPanelBattleGUI::stepCursor(const s32 (&states)[JUROR_NUM], s32 step) {
    if (mDisableFlag) return false;
    const s32 next = nJuryCursor::stepCursor(states, mSelectJurorIdx, mCursorPos, step);
    const bool moved = next != mCursorPos;
    mCursorPos = next;
    return moved;
}

bool uSubPanelBattleGUI::inputOpen() const {
    if (!isShown() || nScriptPlayerServices::isOptionOpen() || mDisableFlag || mStat != STAT_SHOWN) return false;
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    const uSubPanelButtonGUI* buttons = ctrl != nullptr ? ctrl->getButtonGUI() : nullptr;
    return buttons == nullptr || !buttons->isBusy();
}

void uSubPanelBattleGUI::updateInput() {
    if (!inputOpen()) return;
    // The wheel turns are read here as steps: the pad's next update must not
    // report them as buttons too.
    if (sAppPad* pad = sAppPad::getInstance()) pad->mReaders[0].mWheelEnabled = false;
    s32 states[JUROR_NUM];
    readJurorStates(states);
    for (s32 n = 0; n < JUROR_NUM; ++n) {
        if (!mJurorTouch[n].isClicked() || !nJuryCursor::canTakeCursor(states, mSelectJurorIdx, n)) continue;
        if (tapJuror(states, n)) battleCursorSe(this);
        return;
    }
    const sInputAction* input = sInputAction::getInstance();
    s32 step = 0;
    if (battleRepeating(BUTTON_UP, BUTTON_UP_ALT) || (input != nullptr && input->isWheelDown()))
        step = +1;
    else if (battleRepeating(BUTTON_DOWN, BUTTON_DOWN_ALT) || (input != nullptr && input->isWheelUp()))
        step = -1;
    if (step != 0 && stepCursor(states, step)) battleCursorSe(this);
}

// ---- The battle view ----

void uSubPanelBattleGUI::aimCamera() {
    auto* camera = static_cast<uAppMotionCamera*>(mCamera.get());
    sAppCamera* cameras = sAppCamera::getInstance();
    if (camera == nullptr || cameras == nullptr) return;
    const uAppMotionCamera* current = cameras->getMotionCamera();
    if (rCameraList* list = current != nullptr ? current->getCameraList() : nullptr) {
        camera->setCameraList(list);
        camera->mCut = VIEW_CAMERA_CUT;
        camera->mFrame = 0.0f;
        camera->setCutProgress(0.0f);
    }
    if (cameras->getViewportCamera(VIEW_VIEWPORT) != camera) cameras->setViewportCamera(VIEW_VIEWPORT, camera);
}

void uSubPanelBattleGUI::aimSpotLight() {
    uSpotLightGUI* light = battleSpotLight();
    KxVector3 place{};
    // A juror without a row of the jury table is not lit.
    if (light == nullptr || !battleJurorPlace(mSelectJurorIdx, &place)) return;
    light->setAlpha(1.0f, VIEW_SPOT_FADE_FRAMES);
    light->litAt(place, VIEW_SPOT_SCALE_X, VIEW_SPOT_SCALE_Y);
}

void uSubPanelBattleGUI::beginView() {
    if (battleStorySet()) {
        s32 speaker = 0;
        const nQK::sScenario* scenario = nSubPanel::setScenario();
        if (scenario != nullptr && nSubPanel::runningTalkCharacter(&speaker)) {
            const s32 slot = scenario->findWitnessSlot(speaker);
            if (nJuryCursor::isJuror(slot)) mSelectJurorIdx = slot;
        }
        mSelectJurorIdx = nJuryCursor::boundJuror(mSelectJurorIdx);
        s32 states[JUROR_NUM];
        readJurorStates(states);
        mCursorPos = nJuryCursor::firstCursor(states, mSelectJurorIdx);
        if (u32* word = battleViewFlagWord()) *word |= VIEW_FLAG_BIT;
    }
    aimCamera();
    aimSpotLight();
    mViewOn = true;
}

void uSubPanelBattleGUI::endView() {
    if (u32* word = battleViewFlagWord()) *word &= ~VIEW_FLAG_BIT;
    sAppCamera* cameras = sAppCamera::getInstance();
    cUnit* camera = mCamera.get();
    if (cameras != nullptr && camera != nullptr && cameras->getViewportCamera(VIEW_VIEWPORT) == camera) {
        cUnit* bottom = cameras->getBottomGUICamera();
        cameras->setViewportCamera(VIEW_VIEWPORT,
                                   kxCast<uCamera>(bottom));
    }
    if (uSpotLightGUI* light = battleSpotLight()) light->fadeFirstForm();
    mViewOn = false;
}
