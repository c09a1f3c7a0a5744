#include "game/gui/front/uSpecialContentsDressingGUI.h"

#include <cstdio>
#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/object/KxDefineClass.h"
#include "fx/screen/uScreenSpace.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/PreviewCharacter.h"
#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/gui/front/RibbonIcon.h"
#include "game/resource/sAppResource.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/uCamera.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/system/sGUI.h"
#include "render/texture/rRenderTargetTexture.h"

KX_DEFINE_CLASS(uSpecialContentsDressingGUI, uAppGUI, 0);

namespace nChangingRoom {

using Room = uSpecialContentsDressingGUI;

constexpr u32 BACK = 1;
constexpr u32 TIMELINE_LINE = 1;
constexpr u32 PREVIEW_LINE = 17;
constexpr u32 PREVIEW_PASS = 12;
constexpr f32 RIBBON_ICON_FRAME = 4.0f;
enum Message : s32 { TOP = 0, FIRST_NAME_LIST = 1, FIRST_PANEL_NAME = 4, PANEL_TEXT_1 = 7, PANEL_TEXT_2 = 8, HELP = 9 };
enum Sequence : u32 { SEQ_IDLE = 1, SEQ_OPEN = 2, SEQ_CLOSE = 3, SEQ_CURSOR = 5, SEQ_CHANGE = 10009 };

bool isJapaneseGUI() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

// The object of id `id` in the animation the child root plays.
cGUIObjMessage* childText(cGUIObjChildAnimationRoot* root, u32 id) {
    cGUIObjRoot* child = root != nullptr ? root->getChildRoot() : nullptr;
    return child != nullptr ? kxCast<cGUIObjMessage>(child->findById(id)) : nullptr;
}

cGUIObjChildAnimationRoot* childRootOf(cGUIInstance* instance) {
    cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(instance);
    cGUIObjRoot* root = animation != nullptr ? animation->getRootObject() : nullptr;
    return root != nullptr ? kxCast<cGUIObjChildAnimationRoot>(root->findById(Room::CHILD_ROOT_ID)) : nullptr;
}

void show(cGUIObject* object, bool shown) {
    if (object != nullptr) object->setVisible(shown);
}

const nVask::APP_TABLE_DRESS_ID_CHARACTER::LIST* dressRow(u32 characterId) {
    const auto* set = ::sAppTable::currentOf<nVask::sAppTable>();
    if (set == nullptr) return nullptr;
    return kxTableRow(set->mDRESS_ID_CHARACTER, characterId);
}

void releaseResource(cResource*& resource) {
    cResource* held = resource;
    resource = nullptr;
    if (held != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(held);
}

}  // namespace nChangingRoom

const char* uSpecialContentsDressingGUI::motionPathOf(u32 characterId) {
    switch (characterId) {
    case 1:
    case 138: return "special\\motion\\aoc01_act07_jpn";
    case 3:
    case 143: return "special\\motion\\aoc02_act01_jpn";
    case 2:
    case 141: return "special\\motion\\aoc03_act01_jpn";
    default: return "";
    }
}

// ---- Set-up and teardown ----

uSpecialContentsDressingGUI::uSpecialContentsDressingGUI() : uAppGUI(LAYOUT) {}

uSpecialContentsDressingGUI::~uSpecialContentsDressingGUI() {
    if (mpPreviewTexture != nullptr) nSpecialContents::showTargetIn(*this, previewPicture(), nullptr);
    nChangingRoom::releaseResource(mpPreviewTexture);
    cResource* timeline = mpTimelineResource;
    nChangingRoom::releaseResource(timeline);
    mpTimelineResource = nullptr;
}

void uSpecialContentsDressingGUI::init() {
    uAppGUI::init();
    loadMessages();
    bindPanels();
    bindOthers();
    makeUnits();
    mCharacterId = costumeBit(0) ? ALTERNATE_IDS[0] : NORMAL_IDS[0];
    setShown(false);
    mCursor = 0;
    setPlay(false);
    setPriority(DRAW_PRIORITY);
    const sInputAction* input = sInputAction::getInstance();
    mGuide = cButtonGuideRequest();
    mGuide.addItem(nChangingRoom::BACK, -1, input != nullptr && !input->isPadMode() ? 4 : 3);
    mRno = 1;
}

void uSpecialContentsDressingGUI::loadMessages() {
    mMessages.load(nChangingRoom::isJapaneseGUI() ? MESSAGES : "msgCommon\\special_contents_dressing_eng");
}

bool uSpecialContentsDressingGUI::costumeBit(s32 panel) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->mDLCCostumeChangeFlag.test(panel);
}

void uSpecialContentsDressingGUI::setCostumeBit(s32 panel, bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->mDLCCostumeChangeFlag.assign(panel, on);
}

void uSpecialContentsDressingGUI::bindPanels() {
    for (s32 i = 0; i < PANEL_NUM; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "i_changingRoom_List%d", i);
        Panel& panel = mPanels[i];
        panel.mpPanel = kxCast<cGUIInstAnimation>(findInstance(name));
        panel.mpChildRoot = nChangingRoom::childRootOf(panel.mpPanel);
        panel.mpName = kxCast<cGUIObjMessage>(findChild(panel.mpPanel, "m_name"));
        panel.mpText1 = nChangingRoom::childText(panel.mpChildRoot, 5);
        panel.mpText2 = nChangingRoom::childText(panel.mpChildRoot, 6);
        panel.mAlternate = costumeBit(i);
    }
}

void uSpecialContentsDressingGUI::bindOthers() {
    mpRoot = kxCast<cGUIInstNull>(findInstance("Null_changingRoom"));
    if (mpRoot != nullptr) mpRoot->setVisible(false);
    mpTopRibbon = kxCast<cGUIInstAnimation>(findInstance("i_top_ribbon"));
    mpRibbonIcon = kxCast<cGUIObjTexture>(findChild(mpTopRibbon, "t_icon"));
    if (mpRibbonIcon != nullptr) mpRibbonIcon->setPosX(mRibbonIconX);
    mpTopCaption = kxCast<cGUIObjMessage>(findChild(mpTopRibbon, "m_top"));
    mpHelpText = kxCast<cGUIObjMessage>(findChild(findInstance("i_text"), "m_text"));
    for (s32 i = 0; i < PANEL_NUM; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "i_characterName%d", i);
        mpNameLists[i] = kxCast<cGUIInstAnimation>(findInstance(name));
        mpNameListTexts[i] = kxCast<cGUIObjMessage>(findChild(mpNameLists[i], "m_name_list"));
    }
    mpCharacterPlate = kxCast<cGUIInstAnimation>(findInstance("i_panel_character"));
    const char* const marks[PANEL_NUM] = {"t_markIcon_X", "t_markIcon_Y", "t_markIcon_Z"};
    for (s32 i = 0; i < PANEL_NUM; ++i) mpMarkIcons[i] = kxCast<cGUIObjTexture>(findChild(mpCharacterPlate, marks[i]));
    refreshTexts();
}

void uSpecialContentsDressingGUI::makeUnits() {
    if (sAppResource* resources = sAppResource::getInstance())
        mpPreviewTexture = resources->getResource(&rRenderTargetTexture::DTI, PREVIEW_TEXTURE, 1);
    nSpecialContents::showTargetIn(*this, previewPicture(), mpPreviewTexture);
    sAppUnit* units = sAppUnit::getInstance();
    const u64 noFlags = 0;
    uScheduler* timeline = kxNew<uScheduler>();
    // The character it moves is the room's to kill.
    if (timeline != nullptr) timeline->mDeleteUnits = false;
    if (timeline != nullptr && units != nullptr && units->addUnit(nChangingRoom::TIMELINE_LINE, timeline, &noFlags)) {
        mTimeline.set(timeline);
    } else if (timeline != nullptr) {
        kxDelete(timeline);
    }
    uScreenSpace* preview = kxNew<uScreenSpace>();
    if (preview == nullptr) return;
    preview->mpCamera.set(nPreviewCharacter::camera());
    if (mpPreviewTexture != nullptr) preview->setRenderTarget(mpPreviewTexture);
    preview->mSceneView = nPreviewCharacter::VIEW;
    preview->mPass = nChangingRoom::PREVIEW_PASS;
    preview->mClearColor = mClearColor;
    // The character plate's picture shows the texture: the pass draws no
    // quad of its own (it would sort over the screen's faders).
    preview->mDraw2D = false;
    preview->setShown(false);
    if (units != nullptr && units->addUnit(nChangingRoom::PREVIEW_LINE, preview, &noFlags)) {
        mPreview.set(preview);
    } else {
        kxDelete(preview);
    }
}

cGUIObject* uSpecialContentsDressingGUI::previewPicture() { return findChild(findInstance("i_panel_character"), "t_preview"); }

nQK::uCharacter* uSpecialContentsDressingGUI::getCharacter() const { return kxCast<nQK::uCharacter>(mCharacter.get()); }
uScheduler* uSpecialContentsDressingGUI::getTimeline() const { return kxCast<uScheduler>(mTimeline.get()); }
uScreenSpace* uSpecialContentsDressingGUI::getPreview() const { return kxCast<uScreenSpace>(mPreview.get()); }

void uSpecialContentsDressingGUI::requestDelete() {
    uAppGUI::requestDelete();
    killCharacter();
    if (uScheduler* timeline = getTimeline()) timeline->requestDelete();
    mTimeline.set(nullptr);
    if (uScreenSpace* preview = getPreview()) preview->requestDelete();
    mPreview.set(nullptr);
}

// ---- Per frame ----

void uSpecialContentsDressingGUI::move() {
    uAppGUI::move();
    if (mClosing && !isFlowBusy()) hideScreen();
    if (mCursor == 0) holdPose();
    nPreviewCharacter::keepOnView(getCharacter());
}

// The closing flow only plays the panels out: its end leaves the backdrop
// and the ribbon standing, and they would cover the extras menu, so the
// screen goes back to how its set-up left it.
void uSpecialContentsDressingGUI::hideScreen() {
    mClosing = false;
    if (mpRoot != nullptr) mpRoot->setVisible(false);
    setShown(false);
}

// Panel 0's character stands still in one pose of its timeline.
void uSpecialContentsDressingGUI::holdPose() {
    nQK::uCharacter* character = getCharacter();
    uScheduler* timeline = getTimeline();
    if (character == nullptr || timeline == nullptr) return;
    if (timeline->getScheduler() != nullptr) {
        const f32 frame = f32(s32(mHeldFrame));
        timeline->setFrameF(frame);
    }
    place(*character, 0);
}

void uSpecialContentsDressingGUI::place(nQK::uCharacter& character, s32 panel) {
    const Placement& placement = mPlacements[panel];
    character.mPos = KxVector3{placement.mPosition.x, placement.mPosition.y, placement.mPosition.z, 0.0f};
    character.setAngle(KxVector3{placement.mAngle.x, placement.mAngle.y, placement.mAngle.z, placement.mAngle.w});
}

// ---- Sequences ----

void uSpecialContentsDressingGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    uAppGUI::setInstanceSequence(instance, sequenceId);
    if (cGUIObjChildAnimationRoot* root = nChangingRoom::childRootOf(instance))
        root->setChildSequenceId(mSequencingAlternate ? SEQ_ALTERNATE : SEQ_NORMAL_COSTUME);
}

void uSpecialContentsDressingGUI::applyChildSequence(const Panel& panel) {
    if (panel.mpChildRoot != nullptr) panel.mpChildRoot->setChildSequenceId(panel.mAlternate ? SEQ_ALTERNATE : SEQ_NORMAL_COSTUME);
}

void uSpecialContentsDressingGUI::applyPanelCostume(s32 panel) {
    if (panel >= 0 && panel < PANEL_NUM) applyChildSequence(mPanels[panel]);
}

void uSpecialContentsDressingGUI::setPanelSequence(s32 panel, u32 sequence) {
    if (panel < 0 || panel >= PANEL_NUM || mPanels[panel].mpPanel == nullptr) return;
    mSequencingAlternate = costumeBit(panel);
    setInstanceSequence(mPanels[panel].mpPanel, sequence);
    mPanels[panel].mpPanel->resetAnimation();
    setPlay(true);
    applyChildSequence(mPanels[mCursor]);
}

void uSpecialContentsDressingGUI::resetPanelAnimations() {
    for (Panel& panel : mPanels)
        if (panel.mpPanel != nullptr) panel.mpPanel->resetAnimation();
}

void uSpecialContentsDressingGUI::refresh() {
    for (s32 i = 0; i < PANEL_NUM; ++i)
        if (i != mCursor) setPanelSequence(i, nChangingRoom::SEQ_IDLE);
    Panel& cursor = mPanels[mCursor];
    if (cursor.mpPanel == nullptr) return;
    mSequencingAlternate = costumeBit(mCursor);
    setInstanceSequence(cursor.mpPanel, nChangingRoom::SEQ_CURSOR);
    cursor.mpPanel->resetAnimation();
    setPlay(true);
    applyChildSequence(cursor);
}

// ---- Opening and closing ----

void uSpecialContentsDressingGUI::open() {
    // A layout without its opening flow is shown and played all the same.
    mClosing = false;
    setShown(true);
    startSequence(4);
    setPlay(true);
    for (s32 i = 0; i < PANEL_NUM; ++i) {
        mSequencingAlternate = costumeBit(i);
        setInstanceSequence(mPanels[i].mpPanel, nChangingRoom::SEQ_OPEN);
    }
    mCursor = 0;
    mCharacterId = costumeBit(0) ? ALTERNATE_IDS[0] : NORMAL_IDS[0];
    if (mpRibbonIcon != nullptr) {
        mpRibbonIcon->setFixFrame(true);
        mpRibbonIcon->setFrame(nChangingRoom::RIBBON_ICON_FRAME, true);
    }
    refresh();
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr) gui->setButtonGuide(this, mGuide);
    setInstanceSequence(mpTopRibbon, nChangingRoom::SEQ_IDLE);
    if (gui != nullptr) gui->setButtonGuide(this, mGuide);
}

void uSpecialContentsDressingGUI::setPreviewShown(bool shown) {
    if (uScreenSpace* preview = getPreview()) preview->setShown(shown && mpPreviewTexture != nullptr);
}

void uSpecialContentsDressingGUI::showList() {
    if (mpRoot != nullptr) mpRoot->setVisible(true);
    setPreviewShown(true);
    refreshTexts();
    for (const Panel& panel : mPanels) applyChildSequence(panel);
    for (s32 i = 0; i < PANEL_NUM; ++i) nChangingRoom::show(mpMarkIcons[i], i == 0);
    for (cGUIInstAnimation* list : mpNameLists) setInstanceSequence(list, nChangingRoom::SEQ_OPEN);
    setInstanceSequence(mpCharacterPlate, nChangingRoom::SEQ_OPEN);
    mShownIndex = 0;
    layoutRibbonIcon();
    refresh();
}

void uSpecialContentsDressingGUI::layoutRibbonIcon() { nRibbonIcon::layout(mpRibbonIcon, mpTopCaption); }

bool uSpecialContentsDressingGUI::isIdle() {
    for (const Panel& panel : mPanels)
        if (!nTitleGUI::isFinished(panel.mpPanel)) return false;
    for (cGUIInstAnimation* list : mpNameLists)
        if (!nTitleGUI::isFinished(list)) return false;
    return true;
}

void uSpecialContentsDressingGUI::hideList() {
    for (s32 i = 0; i < PANEL_NUM; ++i) {
        setPanelSequence(i, nChangingRoom::SEQ_CLOSE);
        nChangingRoom::show(mpMarkIcons[i], false);
    }
    setPreviewShown(false);
}

void uSpecialContentsDressingGUI::close() {
    if (startSequence(5)) {
        setPlay(true);
        mClosing = true;
    } else {
        hideScreen();
    }
    for (s32 i = 0; i < PANEL_NUM; ++i) {
        mSequencingAlternate = costumeBit(i);
        setInstanceSequence(mPanels[i].mpPanel, nChangingRoom::SEQ_CLOSE);
        nChangingRoom::show(mpMarkIcons[i], false);
    }
    killCharacter();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

// ---- The cursor and the costumes ----

bool uSpecialContentsDressingGUI::moveNext() {
    setPanelSequence(mCursor, nChangingRoom::SEQ_IDLE);
    mCursor = mCursor == PANEL_NUM - 1 ? 0 : mCursor + 1;
    applySelection();
    setPanelSequence(mCursor, nChangingRoom::SEQ_CURSOR);
    applyChildSequence(mPanels[mCursor]);
    resetPanelAnimations();
    return true;
}

bool uSpecialContentsDressingGUI::movePrev() {
    setPanelSequence(mCursor, nChangingRoom::SEQ_IDLE);
    mCursor = mCursor == 0 ? PANEL_NUM - 1 : mCursor - 1;
    applySelection();
    resetPanelAnimations();
    setPanelSequence(mCursor, nChangingRoom::SEQ_CURSOR);
    applyChildSequence(mPanels[mCursor]);
    return true;
}

bool uSpecialContentsDressingGUI::moveTo(s32 panel) {
    if (panel < 0 || panel >= PANEL_NUM) return false;
    if (panel != mCursor) {
        setPanelSequence(mCursor, nChangingRoom::SEQ_IDLE);
        mCursor = u8(panel);
    }
    applySelection();
    setPanelSequence(mCursor, nChangingRoom::SEQ_CURSOR);
    applyChildSequence(mPanels[mCursor]);
    resetPanelAnimations();
    return true;
}

void uSpecialContentsDressingGUI::applySelection() {
    const bool alternate = mPanels[mCursor].mAlternate;
    mCharacterId = alternate ? ALTERNATE_IDS[mCursor] : NORMAL_IDS[mCursor];
    setCostumeBit(mCursor, alternate);
    mShownIndex = mCursor;
    showMarkIcon();
}

void uSpecialContentsDressingGUI::toggleCostume() {
    setPanelSequence(mCursor, nChangingRoom::SEQ_CURSOR);
    setPanelSequence(mCursor, nChangingRoom::SEQ_CHANGE);
    Panel& panel = mPanels[mCursor];
    panel.mAlternate = !panel.mAlternate;
    applyChildSequence(panel);
    applySelection();
}

void uSpecialContentsDressingGUI::showMarkIcon() {
    for (s32 i = 0; i < PANEL_NUM; ++i) nChangingRoom::show(mpMarkIcons[i], i == mShownIndex);
}

bool uSpecialContentsDressingGUI::hitTestPanel(s32 panel, const KxVector2& point) {
    if (panel < 0 || panel >= PANEL_NUM || mPanels[panel].mpPanel == nullptr) return false;
    cGUIObject* hit = findChild(mPanels[panel].mpPanel, "pg_hit");
    return hit != nullptr && mPanels[panel].mpPanel->hitTestObject(hit, point, 1.0f);
}

// ---- Texts ----

void uSpecialContentsDressingGUI::refreshTexts() {
    using namespace nChangingRoom;
    for (s32 i = 0; i < PANEL_NUM; ++i) {
        showMessageText(mPanels[i].mpName, mMessages.text(FIRST_PANEL_NAME + i));
        showMessageText(mPanels[i].mpText1, mMessages.text(PANEL_TEXT_1));
        showMessageText(mPanels[i].mpText2, mMessages.text(PANEL_TEXT_2));
        showMessageText(mpNameListTexts[i], mMessages.text(FIRST_NAME_LIST + i));
    }
    showMessageText(mpHelpText, mMessages.text(HELP));
    showMessageText(mpTopCaption, mMessages.text(TOP));
}

void uSpecialContentsDressingGUI::clearTexts() {
    for (Panel& panel : mPanels) {
        showMessageText(panel.mpName, "");
        showMessageText(panel.mpText1, "");
        showMessageText(panel.mpText2, "");
    }
    for (cGUIObjMessage* text : mpNameListTexts) showMessageText(text, "");
    showMessageText(mpHelpText, "");
    showMessageText(mpTopCaption, "");
}

// ---- The character on show ----

const char* uSpecialContentsDressingGUI::archiveOf(u32 characterId) const {
    const auto* row = nChangingRoom::dressRow(characterId);
    return row != nullptr ? row->archive.text() : "";
}

const char* uSpecialContentsDressingGUI::modelPathOf(u32 characterId) const {
    const auto* row = nChangingRoom::dressRow(characterId);
    return row != nullptr ? row->path.text() : "";
}

void uSpecialContentsDressingGUI::killCharacter() {
    nQK::uCharacter* character = getCharacter();
    if (character == nullptr) return;
    character->fadeOutAndKill(0.0f);
    releaseCharacter();
    character->requestDelete();
    mCharacter.set(nullptr);
}

void uSpecialContentsDressingGUI::requestCharacter() {
    killCharacter();
    nPreviewCharacter::requestArchive(archiveOf(mCharacterId));
}

bool uSpecialContentsDressingGUI::isLoaded() const {
    sAppResource* resources = sAppResource::getInstance();
    return resources == nullptr || resources->isAllLoaded();
}

void uSpecialContentsDressingGUI::loadMotion() {
    const char* path = motionPathOf(mCharacterId);
    const sGUI* gui = sGUI::getInstance();
    if (gui != nullptr && path[0] != '\0') {
        gui->replaceLanguageCode(mMotionPath, path, 1);
    } else {
        std::snprintf(mMotionPath, sizeof(mMotionPath), "%s", path);
    }
    cResource* old = mpTimelineResource;
    nChangingRoom::releaseResource(old);
    mpTimelineResource = nullptr;
    sAppResource* resources = sAppResource::getInstance();
    if (resources != nullptr && mMotionPath[0] != '\0')
        mpTimelineResource = static_cast<rScheduler*>(resources->getResource(&rScheduler::DTI, mMotionPath, 1));
}

void uSpecialContentsDressingGUI::createCharacter() {
    nPreviewCharacter::frameCamera({mEye.x, mEye.y, mEye.z}, {mTarget.x, mTarget.y, mTarget.z}, mFov, mAspect);
    if (mCharacterId == 0) {
        mCharacter.set(nullptr);
        return;
    }
    nQK::uFSMCharacter* character = nPreviewCharacter::create(s32(mCharacterId), modelPathOf(mCharacterId));
    mCharacter.set(character);
    // A character that cannot be made leaves the room usable without a model.
    if (character == nullptr) return;
    place(*character, mCursor);
    character->restartFsm();
    uScheduler* timeline = getTimeline();
    if (mCursor != 0 || timeline == nullptr) return;
    // Its acting track moves the character on show, not one of its own.
    const bool attached = nPreviewCharacter::actSchedule(*timeline, mpTimelineResource, character);
    timeline->mLoop = false;
    timeline->move();
    if (attached) timeline->setFrameF(f32(s32(mHeldFrame)));
    place(*character, 0);
}

void uSpecialContentsDressingGUI::releaseCharacter() {
    if (mCharacterId != 0) nPreviewCharacter::cancelArchive(archiveOf(mCharacterId));
    if (uScheduler* timeline = getTimeline()) nPreviewCharacter::stopSchedule(*timeline);
    cResource* old = mpTimelineResource;
    nChangingRoom::releaseResource(old);
    mpTimelineResource = nullptr;
}
