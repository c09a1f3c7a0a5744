#include "game/gui/framework/uMsgWndGUI.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/message/MessageWindowServices.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/message/uNextIconGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uMsgWndGUI, uAppGUI, 0);

using namespace nMsgWnd;

namespace {

constexpr const char* LAYOUT = "UI\\0_system\\01_window\\sys_msg";
constexpr u32 TALK_CHAR_GUI = 46;
constexpr u32 SECOND_WINDOW_GUI = 37;
constexpr u32 TUTORIAL_ICON_GUI = 73;
constexpr s32 NO_CHANGE = 30;
// The marker's sequence table ends at ten statements.
constexpr u32 MARKER_LAST = 10;
constexpr u32 MARKER_FIRST_OBJECT = 5;
constexpr u32 MARKER_OBJECTS = 10;
constexpr u32 PANEL_ALPHA_OBJECT = 33;
constexpr u32 SEQ_NO_NAME = 1;
constexpr u32 SEQ_NAMED = 1000000;
constexpr u32 SEQ_SECOND_PLAIN = 1000001;
constexpr u32 SEQ_FLASH = 1;
constexpr u32 SEQ_FLASH_SECOND = 1000019;
// The no-name ids of sets 1 and 2; the last is the narration.
constexpr s32 NO_NAME_IDS[2][5] = {{68, 69, 72, 73, 74}, {49, 50, 53, 54, 55}};
constexpr s32 EMPTY_NAME[2] = {68, 49};
constexpr f32 FADE_PER_FRAME = 0.25f;
constexpr u32 PRIORITY[2] = {221, 500};
// The window panels' alpha by the transparency option 0-2.
constexpr u8 PANEL_ALPHA[3] = {255, 218, 125};
// Set 2's characters from this id on are add-on characters.
constexpr s32 FIRST_ADD_ON_CHARACTER = 153;
constexpr u64 CHILD_GROUP = 0x90000;
constexpr u32 CHILD_LINE = 16;

// Record offsets.
constexpr u32 AT_ROUTINE = 0;
constexpr u32 AT_STYLE = 4;
constexpr u32 AT_ALPHA = 8;
constexpr u32 AT_NAME_TAG = 12;
constexpr u32 AT_NEXT_ICON = 28;
constexpr u32 AT_CAPTION = 36;
constexpr u32 AT_BASE = 48;
constexpr u32 AT_ZERO = 60;
constexpr u32 AT_MARKER = 64;
constexpr u32 AT_TEXT = 65;

u32 setIndex() { return sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK ? 1 : 0; }

template <class T>
T* refOf(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return kxCast<T>(unit);
}
void putWord(u8* record, u32 at, u32 value) { std::memcpy(record + at, &value, sizeof value); }
u32 wordAt(const u8* record, u32 at) {
    u32 value = 0;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}
f32 floatAt(const u8* record, u32 at) {
    f32 value = 0.0f;
    std::memcpy(&value, record + at, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}
void hideObject(cGUIObject* object) {
    if (object != nullptr) object->setVisible(false);
}
void setObjectAlpha(cGUIObject* object, u8 alpha) {
    if (object != nullptr && object->isKindOf(&cGUIObjPolygon::DTI)) static_cast<cGUIObjPolygon*>(object)->setVertexAlpha(alpha);
}
cGUIObject* findById(cGUIInstAnimation* instance, u32 id) {
    cGUIObjRoot* root = instance != nullptr ? instance->getRootObject() : nullptr;
    return root != nullptr ? root->findById(id) : nullptr;
}

// A unit built with its constructor's arguments in its class's own memory,
// as the class record builds it without them.
template <class T, class... Args>
T* constructUnit(Args... args) {
    KxAllocator* allocator = kxAllocatorOf(&T::DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(sizeof(T), 32, T::DTI.getId()) : nullptr;
    return block != nullptr ? ::new (block) T(args...) : nullptr;
}

// Files a child on its line; a child the unit manager does not take is
// deleted again.
void adopt(cUnitRef& ref, cUnit* child) {
    sAppUnit* units = sAppUnit::getInstance();
    if (child == nullptr) return;
    if (units == nullptr || !units->addUnit(CHILD_LINE, child, &CHILD_GROUP)) {
        kxDelete(child);
        return;
    }
    ref.set(child);
}

void releaseTexture(cResource* resource) {
    sResource* manager = sResource::getInstance();
    if (resource != nullptr && manager != nullptr) manager->release(resource);
}

uTutorialButtonIconGUI* tutorialIcons() { return guiOf<uTutorialButtonIconGUI>(TUTORIAL_ICON_GUI); }

// The folder of a speaker's picture: set 1's cast, set 2's cast, or set 2's
// add-on folder for add-on characters; false when it does not fit.
bool pictureFolder(char* out, u32 size, s32 character) {
    if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX)
        return std::snprintf(out, size, "%s", "UI\\2_doc\\21_cast\\tex\\win_") < s32(size);
    if (character < FIRST_ADD_ON_CHARACTER)
        return std::snprintf(out, size, "%s", "UI\\2_doc\\21_cast_QK\\tex\\win_") < s32(size);
    return nAddOnContent::makePath(out, size, "UI\\cast\\win_");
}

// The row's iconPath of the current set's character table, through the
// bounded row accessor (empty outside it).
template <class Tables>
const char* iconPathIn(const ::sAppTable* tables, s32 character) {
    if (tables == nullptr || !tables->isKindOf(&Tables::DTI)) return nullptr;
    const auto* row = kxTableRow(static_cast<const Tables*>(tables)->mID_CHARACTER, u32(character));
    return row != nullptr ? row->iconPath.text() : nullptr;
}

const ::sAppTable* gpTables = nullptr;

const char* iconPathOf(s32 character) {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* tables = gpTables != nullptr ? gpTables : main != nullptr ? main->getAppTable() : nullptr;
    if (character < 0) return "";
    const char* path = sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX ? iconPathIn<nVX::sAppTable>(tables, character)
                                                                               : iconPathIn<nQK::sAppTable>(tables, character);
    return path != nullptr ? path : "";
}

}  // namespace

uMsgWndGUI::uMsgWndGUI(s32 variant) : uAppGUI(LAYOUT), mVariant(variant == 1 ? 1 : 0) {
    setPriority(PRIORITY[mVariant]);
    if (!isJapanese()) mMarkerPos[0] = 695.0f;
    createChildren();
    if (sResource* manager = sResource::getInstance())
        mpDummyTexture = manager->getResource(&rTexture::DTI, DUMMY_PICTURE, sResource::OPTION_SYNC);
}

uMsgWndGUI::~uMsgWndGUI() {
    releaseTexture(mpDummyTexture);
    mpDummyTexture = nullptr;
    for (cUnitRef* ref : {&mpNameTag, &mpNextIcon, &mpCaption}) ref->set(nullptr);
}

uMsgWndGUI* uMsgWndGUI::create(s32 variant) { return constructUnit<uMsgWndGUI>(variant); }

void uMsgWndGUI::useTables(const ::sAppTable* tables) { gpTables = tables; }

void uMsgWndGUI::createChildren() {
    adopt(mpNameTag, constructUnit<uNameTagGUI>(this, mVariant));
    adopt(mpNextIcon, constructUnit<uNextIconGUI>(mVariant));
    if (mVariant == 0) adopt(mpCaption, constructUnit<uMsgCaptionGUI>(this));
}

void uMsgWndGUI::attachChildren(uNameTagGUI* tag, uNextIconGUI* icon, uMsgCaptionGUI* caption) {
    mpNameTag.set(tag);
    mpNextIcon.set(icon);
    mpCaption.set(mVariant == 0 ? caption : nullptr);
}

uNameTagGUI* uMsgWndGUI::getNameTag() const { return refOf<uNameTagGUI>(mpNameTag); }
uNextIconGUI* uMsgWndGUI::getNextIcon() const { return refOf<uNextIconGUI>(mpNextIcon); }
uMsgCaptionGUI* uMsgWndGUI::getCaption() const { return refOf<uMsgCaptionGUI>(mpCaption); }

void uMsgWndGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAlphaScale", KX_PROP_TYPE_F32, &mAlphaScale));
    list.add(KxProperty::field(this, "mpInstAnim", KX_PROP_TYPE_CLASSREF, &mpInstAnim, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpInstFlash", KX_PROP_TYPE_CLASSREF, &mpInstFlash, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpNameTag", KX_PROP_TYPE_CLASSREF, mpNameTag.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpNextIcon", KX_PROP_TYPE_CLASSREF, mpNextIcon.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpCaption", KX_PROP_TYPE_CLASSREF, mpCaption.targetSlot(), KX_PROP_REFERENCE));
    // "発光" and "ベース座標" in Shift-JIS.
    list.add(KxProperty::event<&uMsgWndGUI::flash>(this, "\x94\xAD\x8C\xF5"));
    list.add(KxProperty::field(this, "\x83\x78\x81\x5B\x83\x58\x8D\xC0\x95\x57", KX_PROP_TYPE_VECTOR3, mBaseCoord));
    list.add(KxProperty::accessor<&uMsgWndGUI::isVivible>(this, "isVivible", KX_PROP_TYPE_BOOL, KX_PROP_READONLY));
}

// ---- Set-up ----

void uMsgWndGUI::init() {
    uAppGUI::init();
    cGUIInstance* root = findInstance("pg_Null");
    mpInstRoot = kxCast<cGUIInstNull>(root);
    cGUIInstAnimation* main = kxCast<cGUIInstAnimation>(findInstance("i_window"));
    cGUIInstAnimation* second = kxCast<cGUIInstAnimation>(findInstance("i_sub_window"));
    const bool japanese = isJapanese();
    mpInstAnim = mVariant == 0 ? main : second;
    if (mVariant == 0) {
        uAppGUI::setInstanceSequence(second, SEQ_HIDDEN);
    } else {
        if (second != nullptr) second->setSequenceId(SEQ_HIDDEN);
        uAppGUI::setInstanceSequence(main, SEQ_HIDDEN);
        mpObjTail = findChild(mpInstAnim, japanese ? "tail" : "tail_eng");
    }
    mpObjPanel = findChild(mpInstAnim, "window_panel");
    mpObjPanelEng = findChild(mpInstAnim, "window_panel_eng");
    applyPanelAlpha();
    mpInstTestimony = kxCast<cGUIInstAnimation>(findInstance("i_testimony"));
    mpInstFlash = kxCast<cGUIInstAnimation>(findInstance("i_flash"));
    hideObject(findChild(mpInstFlash, japanese ? "window_flash_eng" : "window_flash"));
    if (mpInstTestimony != nullptr) mpInstTestimony->setSequenceId(SEQ_HIDDEN);
    uAppGUI::setInstanceSequence(mpInstFlash, SEQ_HIDDEN);
    mpObjIcon = findChild(mpInstAnim, "pg_icon");
    if (mpObjIcon != nullptr) setupWindowObjects(japanese);
    setDrawView(1u);
}

// Set-up steps that need the picture object: the language's window frame,
// the window colour, the marker's origin and the layout's panel alpha.
void uMsgWndGUI::setupWindowObjects(bool japanese) {
    mpObjNullWindow = findChild(mpInstAnim, japanese ? "Null_window" : "Null_window_eng");
    hideObject(findChild(mpInstAnim, japanese ? "Null_window_eng" : "Null_window"));
    if (cGUIObject* exam = findChild(mpInstAnim, "Null_exam")) exam->setFrame(japanese ? 0.0f : 1.0f, true);
    if (mpInstAnim != nullptr) {
        mpInstAnim->setColorControl(0);
        mpInstAnim->setColorScale(KxVector4{1.0f, 1.0f, 1.0f, mAlphaScale});
    }
    mMarkerPos[0] = japanese ? 578.0f : 695.0f;
    mMarkerPos[1] = -293.0f;
    const sAppGUI* gui = sAppGUI::getInstance();
    const f32 width = gui != nullptr ? gui->mMessageWindowWidth : 218.0f;
    setObjectAlpha(findById(mpInstAnim, PANEL_ALPHA_OBJECT), u8(std::fmin(std::fmax(width, 0.0f), 255.0f)));
}

void uMsgWndGUI::applyPanelAlpha() {
    const sOption* option = sOption::getInstance();
    const u32 setting = option != nullptr ? option->mTransparencySetting : 0;
    if (setting >= std::size(PANEL_ALPHA)) return;
    setObjectAlpha(mpObjPanel, PANEL_ALPHA[setting]);
    setObjectAlpha(mpObjPanelEng, PANEL_ALPHA[setting]);
}

void uMsgWndGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    uAppGUI::setInstanceSequence(instance, sequenceId);
    const bool japanese = isJapanese();
    hideObject(findChild(instance, japanese ? "Null_window_eng" : "Null_window"));
    hideObject(findChild(instance, japanese ? "window_flash_eng" : "window_flash"));
}

// ---- Speaker, caption and style ----

void uMsgWndGUI::setSpeaker(s32 id) {
    if (id == NO_CHANGE) return;
    setRoutine(RNO_CAPTION_EFFECT);
    uMsgCaptionGUI* caption = getCaption();
    if (caption == nullptr) return;
    const s32 set = sLauncher::currentEpisodeSet();
    const s32 lastHidden = set == sLauncher::EPISODE_VX ? 2 : set == sLauncher::EPISODE_QK ? 3 : -1;
    const s32 panel = subPanelState();
    if ((id >= 0 && id <= lastHidden) || testStatus(STATUS_CAPTION_OFF) || panel == 7 || panel == 8 ||
        (isStorySet() && isFlagSet(0, 40))) {
        caption->setShown(false);
        return;
    }
    caption->setText(id);
    caption->setShown(true);
    caption->setTopPosition(false);
}

void uMsgWndGUI::showParts() {
    setStyle(STYLE_PICTURE);
    if (uNameTagGUI* tag = getNameTag()) tag->setStyleState(uNameTagGUI::STYLE_SHOWING);
}

void uMsgWndGUI::hideParts() {
    setStyle(STYLE_RESTYLE);
    if (uNameTagGUI* tag = getNameTag()) tag->setStyleState(uNameTagGUI::STYLE_RESTYLING);
}

void uMsgWndGUI::refreshCaption() {
    setRoutine(RNO_CAPTION_EFFECT);
    if (uMsgCaptionGUI* caption = getCaption()) caption->setText(caption->mCaptionId);
}

void uMsgWndGUI::setCaptionText(s32 id) {
    if (uMsgCaptionGUI* caption = getCaption()) caption->setText(id);
}

s32 uMsgWndGUI::getCaptionId() const {
    const uMsgCaptionGUI* caption = getCaption();
    return caption != nullptr ? caption->mCaptionId : uMsgCaptionGUI::NO_CAPTION;
}

bool uMsgWndGUI::isNoNameId(s32 id) const {
    for (s32 noName : NO_NAME_IDS[setIndex()])
        if (id == noName) return true;
    return false;
}

void uMsgWndGUI::applyStyle() {
    uNameTagGUI* tag = getNameTag();
    if (!isStorySet() || tag == nullptr) return;
    const bool noName = isNoNameId(tag->mNameTagID);
    if (mVariant == 0) {
        applyMainStyle(noName);
        tag->setShown(!noName);
    } else {
        applySecondStyle(tag->mNameTagID, noName);
    }
}

// The no-name sequence switches only when it does not play already, as the
// named one does, so its idle animation runs.
void uMsgWndGUI::applyMainStyle(bool noName) { switchWindow(noName ? SEQ_NO_NAME : SEQ_NAMED); }

void uMsgWndGUI::applySecondStyle(s32 id, bool noName) {
    if (mpInstAnim == nullptr) return;
    const s32 panel = subPanelState();
    const bool plain = panel == 15 || panel == 3;
    if (noName) {
        if (mpObjTail != nullptr && panel != 28) mpObjTail->setVisible(true);
        const s32 narration = NO_NAME_IDS[setIndex()][4];
        playWindow(plain || panel == 28 || panel == 27 || id == narration ? SEQ_SECOND_PLAIN : SEQ_HIDDEN);
        return;
    }
    const uTalkCharGUI* talk = guiOf<uTalkCharGUI>(TALK_CHAR_GUI);
    const s32 slot = talk != nullptr ? talk->getHighlightedSide() : -1;
    switchWindow(slot == 0 ? 1000014 : slot == 1 ? 1000013 : plain ? SEQ_SECOND_PLAIN : SEQ_HIDDEN);
}

// Switches only when another sequence stands, so a running one goes on.
void uMsgWndGUI::switchWindow(u32 sequence) {
    if (mpInstAnim != nullptr && mpInstAnim->getSequenceId() != sequence) mpInstAnim->setSequenceId(sequence);
}

void uMsgWndGUI::restartStyle() {
    setStyle(STYLE_RESTYLE);
    if (uNameTagGUI* tag = getNameTag()) tag->setStyleState(uNameTagGUI::STYLE_RESTYLING);
}

void uMsgWndGUI::showSpeakerPicture() {
    setStyle(STYLE_PICTURE);
    if (uNameTagGUI* tag = getNameTag()) tag->setStyleState(uNameTagGUI::STYLE_SHOWING);
    loadSpeakerPicture();
}

void uMsgWndGUI::hideInstantly() {
    if (uNameTagGUI* tag = getNameTag(); tag != nullptr && isStorySet()) tag->setName(EMPTY_NAME[setIndex()]);
    setStyle(STYLE_CLOSED);
    if (mpInstAnim == nullptr) return;
    uAppGUI::setInstanceSequence(mpInstAnim, SEQ_HIDDEN);
    mpInstAnim->setFrame(9999.0f, true);
}

void uMsgWndGUI::flash() {
    if (mpInstFlash == nullptr) return;
    setRoutine(RNO_FLASHING);
    uAppGUI::setInstanceSequence(mpInstFlash, SEQ_FLASH);
}

// ---- The speaker picture ----

void uMsgWndGUI::loadSpeakerPicture() {
    if (!isStorySet()) return;
    const RunningPlayer player = runningPlayer();
    if (!player.mRunning) return;
    char path[PATH_SIZE] = {};
    if (!pictureFolder(path, sizeof path, player.mTalkChrID)) return;
    const size_t used = std::strlen(path);
    const s32 written = std::snprintf(path + used, sizeof path - used, "%s_BM_NOMIP_HQ", iconPathOf(player.mTalkChrID));
    if (written < 0 || size_t(written) >= sizeof path - used) return;
    sResource* manager = sResource::getInstance();
    cResource* texture = manager != nullptr ? manager->getResource(&rTexture::DTI, path, sResource::OPTION_SYNC) : nullptr;
    setPictureTexture(mpObjIcon, texture);
    releaseTexture(texture);
}

void uMsgWndGUI::setPictureTexture(cGUIObject* object, cResource* texture) {
    rGUI* layout = getLayout();
    sResource* manager = sResource::getInstance();
    if (layout == nullptr || texture == nullptr || manager == nullptr || object == nullptr ||
        !object->isKindOf(&cGUIObjTexture::DTI))
        return;
    auto* textured = static_cast<cGUIObjTexture*>(object);
    if (layout->findTexture(textured->getTexture()) == nullptr) return;
    manager->addRef(texture);
    releaseTexture(layout->setTexture(textured->getTexture(), texture));
    textured->refreshTexture();
}

void uMsgWndGUI::restoreDummyPicture() {
    if (mpObjIcon != nullptr && getLayout() != nullptr) setPictureTexture(mpObjIcon, mpDummyTexture);
}

// ---- The testimony marker ----

void uMsgWndGUI::setTestimonyMarker(bool shown) {
    mMarkerShown = shown ? 1 : 0;
    if (mpInstTestimony == nullptr) return;
    if (!shown || mVariant != 0) {
        mpInstTestimony->setSequenceId(SEQ_HIDDEN);
        return;
    }
    const sScenario* scenario = sScenario::getCurrent();
    const nQK::sScenario* story =
        scenario != nullptr && scenario->isKindOf(&nQK::sScenario::DTI) ? static_cast<const nQK::sScenario*>(scenario) : nullptr;
    u32 count = story != nullptr ? story->getStatementCount() : 0;
    if (count > MARKER_LAST) count = MARKER_LAST;
    mpInstTestimony->setSequenceId(count <= 1 ? 1000003 : 1000002 + count);
    mpInstTestimony->setPosX(mMarkerPos[0] - 20.0f * f32(count));
    mpInstTestimony->setPosY(mMarkerPos[1]);
    const f32 frame = story != nullptr ? story->mStatementFrame : 0.0f;
    for (u32 id = MARKER_FIRST_OBJECT; id < MARKER_FIRST_OBJECT + MARKER_OBJECTS; ++id) {
        cGUIObject* object = findById(mpInstTestimony, id);
        if (object == nullptr) continue;
        object->setFixFrame(true);
        object->setFrame(frame, true);
    }
}

// ---- Opening and closing ----

void uMsgWndGUI::open(bool instant) {
    if (instant) {
        mAlphaScale = 1.0f;
        setRoutine(RNO_IDLE);
    } else {
        setRoutine(RNO_OPENING);
    }
    if (const uMsgCaptionGUI* caption = getCaption(); caption != nullptr && !caption->isShownFlag()) mTextShown = 1;
}

void uMsgWndGUI::close(bool instant) {
    if (instant) {
        setRoutine(RNO_IDLE);
        mAlphaScale = 0.0f;
        restoreDummyPicture();
    } else {
        setRoutine(RNO_CLOSING);
    }
    // The typed text's icons leave with the window.
    if (uTutorialButtonIconGUI* icons = tutorialIcons(); icons != nullptr && icons->getCurrentListKind() == 1) icons->hide(1);
    if (mVariant == 1) {
        if (uTalkCharGUI* talk = guiOf<uTalkCharGUI>(TALK_CHAR_GUI)) talk->clearHighlight();
    }
    if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->fadeOutVoice();
    }
}

bool uMsgWndGUI::isSteady() const {
    const u8 routine = getRoutine(), style = getStyle();
    return routine > RNO_CLOSING && mAlphaScale >= 1.0f && style != STYLE_CLOSING && style != STYLE_CLOSE_WAIT;
}

bool uMsgWndGUI::isChanging() const {
    const s32 set = sLauncher::currentEpisodeSet();
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return false;
    const u8 style = getStyle();
    const bool settled = style == STYLE_FOLLOW || style == STYLE_HELD || (set == sLauncher::EPISODE_QK && style == STYLE_CLOSED);
    const uNameTagGUI* tag = getNameTag();
    return !(getRoutine() == RNO_IDLE && settled && (tag == nullptr || !tag->isChanging()));
}

// ---- The players' name-tag calls ----

void uMsgWndGUI::changeName(s32 nameId, bool immediate) {
    if (uNameTagGUI* tag = getNameTag()) tag->changeName(nameId, immediate);
}

void uMsgWndGUI::setName(s32 nameId) {
    if (uNameTagGUI* tag = getNameTag()) tag->setName(nameId);
}

void uMsgWndGUI::setNameTagVisible(bool on) {
    if (uNameTagGUI* tag = getNameTag()) tag->setShown(on);
}

s32 uMsgWndGUI::getNameId() const {
    const uNameTagGUI* tag = getNameTag();
    return tag != nullptr ? tag->mNameTagID : -1;
}

// ---- The frame ----

void uMsgWndGUI::move() {
    if (isBackLogOpen()) return;
    uAppGUI::move();
    stepRoutine();
    stepStyle();
    if (mpInstAnim != nullptr) mpInstAnim->setColorScale(KxVector4{1.0f, 1.0f, 1.0f, mAlphaScale});
    applyPanelAlpha();
    if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK && mAlphaScale <= 0.0f && isClosing()) setStyle(STYLE_FOLLOW);
    updateNextIconAlpha();
    placeWindow();
    // Screen layout 2 leaves the root's scale to its layout.
    if (mpInstRoot != nullptr && !sAppCamera::inScreenLayout2()) {
        mpInstRoot->setSclX(1.0f);
        mpInstRoot->setSclY(1.0f);
    }
    stepFlash();
}

void uMsgWndGUI::stepRoutine() {
    switch (getRoutine()) {
        case RNO_NEW: setRoutine(RNO_IDLE); break;
        case RNO_OPENING:
            mAlphaScale += mDeltaTime * FADE_PER_FRAME;
            if (mAlphaScale > 1.0f) {
                mAlphaScale = 1.0f;
                setRoutine(RNO_IDLE);
            } else if (mAlphaScale > 0.5f) {
                mTextShown = 1;
                if (uTutorialButtonIconGUI* icons = tutorialIcons()) icons->selectList(1);
            }
            break;
        case RNO_CLOSING:
            mAlphaScale -= mDeltaTime * FADE_PER_FRAME;
            if (mAlphaScale < 0.0f) {
                mAlphaScale = 0.0f;
                setRoutine(RNO_IDLE);
                restoreDummyPicture();
            } else if (mAlphaScale < 0.5f) {
                mTextShown = 0;
            }
            break;
        case RNO_CAPTION_EFFECT:
        case RNO_WINDOW_EFFECT:
            playWindow(getRoutine() == RNO_CAPTION_EFFECT ? SEQ_CAPTION_EFFECT : SEQ_WINDOW_EFFECT);
            mBaseCoord[1] = 0.0f;
            setRoutine(RNO_IDLE);
            break;
        case RNO_FLASHING:
            // Without a flash instance there is nothing to wait for.
            if (mpInstFlash != nullptr && !mpInstFlash->isFinished()) break;
            uAppGUI::setInstanceSequence(mpInstFlash, SEQ_HIDDEN);
            setRoutine(RNO_IDLE);
            break;
        default: break;
    }
}

void uMsgWndGUI::stepStyle() {
    switch (getStyle()) {
        case STYLE_NEW: setStyle(STYLE_FOLLOW); break;
        case STYLE_PICTURE:
            if (!isWindowFinished()) break;
            playWindow(SEQ_PICTURE);
            setStyle(STYLE_HELD);
            break;
        case STYLE_RESTYLE:
            if (!isWindowFinished()) break;
            applyStyle();
            setStyle(STYLE_FOLLOW);
            break;
        case STYLE_FOLLOW: applyStyle(); break;
        case STYLE_HELD: switchWindow(SEQ_PICTURE); break;
        case STYLE_CLOSING:
            if (getRoutine() == RNO_OPENING) break;
            playWindow(SEQ_HIDDEN);
            setStyle(STYLE_CLOSE_WAIT);
            [[fallthrough]];
        case STYLE_CLOSE_WAIT:
            if (isWindowFinished()) setStyle(STYLE_CLOSED);
            break;
        default: break;
    }
}

// The flash instance's own end, whatever the routine.
void uMsgWndGUI::stepFlash() {
    if (mpInstFlash == nullptr || !mpInstFlash->isFinished()) return;
    const u32 sequence = mpInstFlash->getSequenceId();
    if (sequence == SEQ_FLASH)
        uAppGUI::setInstanceSequence(mpInstFlash, SEQ_HIDDEN);
    else if (sequence == SEQ_FLASH_SECOND)
        mpInstFlash->setSequenceId(SEQ_HIDDEN);
}

// A missing window instance counts as finished, so no wait lasts for ever.
bool uMsgWndGUI::isWindowFinished() const { return mpInstAnim == nullptr || mpInstAnim->isFinished(); }

void uMsgWndGUI::playWindow(u32 sequence) {
    if (mpInstAnim != nullptr) mpInstAnim->setSequenceId(sequence);
}

// In sub-panel state 15 the icon shows only over a steady, visible second
// window (opened when absent).
void uMsgWndGUI::updateNextIconAlpha() {
    uNextIconGUI* icon = getNextIcon();
    if (icon == nullptr) return;
    if (subPanelState() != 15) {
        icon->mAlpha = mAlphaScale;
        return;
    }
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getGUI(SECOND_WINDOW_GUI) : nullptr;
    const uMsgWndGUI* second = kxCast<uMsgWndGUI>(unit);
    icon->mAlpha = second != nullptr && second->isVivible() && second->isSteady() ? mAlphaScale : 0.0f;
}

// The window stands at its base, shaken by its variant's quake offset times
// the effect system's GUI quake factor.
void uMsgWndGUI::placeWindow() {
    if (mpInstAnim == nullptr) return;
    const sAppEffect* effects = sAppEffect::getInstance();
    const KxVector3 quake = effects != nullptr ? effects->getQuakeOffset(u32(mVariant)) : KxVector3{};
    const f32 q = effects != nullptr ? f32(effects->mGuiQuakeScale) : 0.0f;
    const f32* base = mVariant == 0 ? mBasePos : mSubBasePos;
    mpInstAnim->setPosX(base[0] + q * quake.x);
    mpInstAnim->setPosY(base[1] + q * quake.y);
}

// ---- Drawing and deletion ----

bool uMsgWndGUI::isDrawBlocked() const {
    if (isStorySet()) {
        if (testStatus(STATUS_BACKLOG)) return true;
        if (testStatus(mVariant == 0 ? STATUS_MAIN_HIDDEN : STATUS_SECOND_HIDDEN)) return true;
    }
    const s32 panel = subPanelState();
    if ((mVariant == 0 && (panel == 2 || panel == 3)) || panel == 26) return true;
    return isStorySet() && isFlagSet(0, 2);
}

void uMsgWndGUI::draw(cDraw& draw) {
    if (isDrawBlocked()) return;
    uMsgCaptionGUI* caption = getCaption();
    if (caption != nullptr && caption->isShownFlag()) {
        const s32 panel = subPanelState();
        if ((isStorySet() && isFlagSet(0, 40)) || testStatus(STATUS_CAPTION_OFF) || panel == 7 || panel == 8)
            caption->setShown(false);
        else if (mpInstAnim != nullptr)
            mpInstAnim->setPosY(mRaisedPosY);
    }
    uAppGUI::draw(draw);
}

void uMsgWndGUI::requestDelete() {
    for (cUnitRef* ref : {&mpNameTag, &mpNextIcon, &mpCaption}) {
        if (cUnit* child = ref->get()) child->requestDelete();
        ref->set(nullptr);
    }
    restoreDummyPicture();
    uAppGUI::requestDelete();
}

// ---- The save slot ----

void uMsgWndGUI::storeState(u8* record) const {
    putWord(record, AT_ROUTINE, getRoutine());
    putWord(record, AT_STYLE, getStyle());
    std::memcpy(record + AT_ALPHA, &mAlphaScale, sizeof mAlphaScale);
    if (const uNameTagGUI* tag = getNameTag()) tag->storeState(record + AT_NAME_TAG);
    if (const uNextIconGUI* icon = getNextIcon()) icon->storeState(record + AT_NEXT_ICON);
    if (const uMsgCaptionGUI* caption = getCaption()) caption->storeState(record + AT_CAPTION);
    std::memcpy(record + AT_BASE, mBaseCoord, 3 * sizeof(f32));
    putWord(record, AT_ZERO, 0);
    record[AT_MARKER] = mMarkerShown;
    record[AT_TEXT] = mTextShown;
}

void uMsgWndGUI::restoreState(const u8* record) {
    const f32 alpha = floatAt(record, AT_ALPHA);
    mAlphaScale = std::fmin(std::fmax(alpha, 0.0f), 1.0f);
    const u8 routine = u8(wordAt(record, AT_ROUTINE)), style = u8(wordAt(record, AT_STYLE));
    setRoutine(routine <= RNO_FLASHING ? routine : u8(RNO_IDLE));
    setStyle(style <= STYLE_CLOSED ? style : u8(STYLE_FOLLOW));
    mTextShown = record[AT_TEXT] != 0 ? 1 : 0;
    if (getStyle() == STYLE_HELD) loadSpeakerPicture();
    if (getStyle() == STYLE_CLOSED && mpInstAnim != nullptr) {
        mpInstAnim->setSequenceId(SEQ_HIDDEN);
        mpInstAnim->setFrame(9999.0f, true);
    }
    if (uNameTagGUI* tag = getNameTag()) tag->restoreState(record + AT_NAME_TAG);
    if (uNextIconGUI* icon = getNextIcon()) icon->restoreState(record + AT_NEXT_ICON);
    if (uMsgCaptionGUI* caption = getCaption()) caption->restoreState(record + AT_CAPTION);
    for (u32 i = 0; i < 3; ++i) mBaseCoord[i] = floatAt(record, AT_BASE + 4 * i);
    mBaseCoord[3] = 0.0f;
    setTestimonyMarker(record[AT_MARKER] != 0);
}
