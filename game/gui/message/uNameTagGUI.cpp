#include "game/gui/message/uNameTagGUI.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/MessageWindowServices.h"
#include "game/screen/sAppEffect.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/sGUI.h"

using namespace nMsgWnd;

namespace {

// "使用禁止\n" in Shift-JIS.
constexpr char USE_PROHIBITED[] = "\x8E\x67\x97\x70\x8B\xD6\x8E\x7E\n";

KxObject* createProhibited(const KxDTI&) { kxFatalError("%s", USE_PROHIBITED); }

constexpr const char* LAYOUT = "UI\\0_system\\01_window\\sys_nametag";
constexpr const char* NAME_FILE = "msg\\name_jpn";
constexpr u32 TAG_ID = 2;
constexpr u32 POSITION_ID = 3;
constexpr u32 NAME_OBJECT_JPN = 11;
constexpr u32 NAME_OBJECT_OTHER = 16;
constexpr s32 SUB_PANEL_BACKLOG = 26;
constexpr u32 PRIORITY[2] = {222, 620};

s32 liveSet() { return sLauncher::currentEpisodeSet(); }
const char* messageOf(const cResource* resource, s32 id) {
    if (resource == nullptr || id < 0 || !resource->isKindOf(&rGUIMessage::DTI)) return "";
    const char* text = static_cast<const rGUIMessage*>(resource)->getMessage(u32(id));
    return text != nullptr ? text : "";
}

}  // namespace

KX_DEFINE_CLASS_RECORD(uNameTagGUI, "uNameTagGUI", uAppGUI, 0, &createProhibited);

uNameTagGUI::uNameTagGUI(uMsgWndGUI* owner, s32 variant) : uAppGUI(LAYOUT), mVariant(variant), mOwner(owner) {
    const s32 set = liveSet();
    mNameTagID = set == sLauncher::EPISODE_VX ? 68 : set == sLauncher::EPISODE_QK ? 49 : 0;
    mPendingID = set == sLauncher::EPISODE_VX ? 192 : 160;
    setPriority(PRIORITY[variant == 1 ? 1 : 0]);
    loadNames();
}

uNameTagGUI::~uNameTagGUI() {
    if (sResource* manager = sResource::getInstance()) {
        if (mpNames != nullptr) manager->release(mpNames);
        if (mpNamesSecond != nullptr) manager->release(mpNamesSecond);
    }
}

void uNameTagGUI::loadNames() {
    sResource* manager = sResource::getInstance();
    const sGUI* gui = sGUI::getInstance();
    if (manager == nullptr) return;
    char path[sGUI::PATH_SIZE] = {};
    if (gui != nullptr)
        gui->replaceLanguageCode(path, NAME_FILE, 0);
    else
        std::strncpy(path, NAME_FILE, sizeof path - 1);
    mpNames = manager->getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC);
}

void uNameTagGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mNameTagID", KX_PROP_TYPE_S32, &mNameTagID));
    list.add(KxProperty::fieldArray(this, "mTexRect", KX_PROP_TYPE_F32, mTexRect, 4));
    list.add(KxProperty::field(this, "mpInstAnim", KX_PROP_TYPE_CLASSREF, &mpInstAnim, KX_PROP_REFERENCE));
}

uMsgWndGUI* uNameTagGUI::owner() const {
    cUnit* unit = mOwner.get();
    return kxCast<uMsgWndGUI>(unit);
}

void uNameTagGUI::init() {
    uAppGUI::init();
    mpInstPosition = findInstance(POSITION_ID);
    cGUIInstance* tag = findInstance(TAG_ID);
    mpInstAnim = kxCast<cGUIInstAnimation>(tag);
    cGUIObjRoot* root = mpInstAnim != nullptr ? mpInstAnim->getRootObject() : nullptr;
    cGUIObject* name = root != nullptr ? root->findById(isJapanese() ? NAME_OBJECT_JPN : NAME_OBJECT_OTHER) : nullptr;
    mpObjName = kxCast<cGUIObjMessage>(name);
    cGUIObject* null = findChild(mpInstAnim, "Null");
    mpObjNull = null != nullptr && null->isKindOf(&cGUIObjNull::DTI) ? null : nullptr;
    if (mpObjNull != nullptr && !isJapanese()) mpObjNull->setFrame(1.0f, true);
    if (mpInstAnim != nullptr) {
        mpInstAnim->setColorControl(0);
        mpInstAnim->setSequenceId(tagSequence());
    }
    setName(0);
    setDrawView(1u);
}

// The tag's resting sequence: 1000000 in the second window, 1 in the first.
u32 uNameTagGUI::tagSequence() const { return mVariant == 1 ? 1000000 : 1; }

const char* uNameTagGUI::nameText(s32 id) const {
    if (liveSet() == sLauncher::EPISODE_QK && id >= SECOND_FILE_FIRST) return messageOf(mpNamesSecond, id - SECOND_FILE_FIRST);
    return messageOf(mpNames, id);
}

void uNameTagGUI::setName(s32 id) {
    mNameTagID = id;
    if (!isStorySet() || mpObjName == nullptr) return;
    const char* text = nameText(id);
    if (text[0] == '\0')
        mpObjName->clearMessage();
    else
        mpObjName->setText(text);
}

void uNameTagGUI::changeName(s32 id, bool immediate) {
    if ((getChangeRoutine() == CHANGE_RUNNING && mPendingID == id) || id == mNameTagID) return;
    if (std::strcmp(nameText(mNameTagID), nameText(id)) == 0) immediate = true;
    mPendingID = id;
    if (immediate) {
        setName(id);
        if (mpInstAnim != nullptr) mpInstAnim->setSequenceId(1);
    } else {
        setChangeRoutine(CHANGE_RUNNING);
        mCounter = 0;
    }
}

void uNameTagGUI::playTag(u32 variant0, u32 variant1) {
    if (mpInstAnim != nullptr) mpInstAnim->setSequenceId(mVariant == 1 ? variant1 : variant0);
}

bool uNameTagGUI::isTagFinished() const { return mpInstAnim == nullptr || mpInstAnim->isFinished(); }

void uNameTagGUI::stepChange() {
    switch (getChangeRoutine()) {
        case CHANGE_NEW: setChangeRoutine(CHANGE_IDLE); break;
        case CHANGE_RUNNING:
            if (mCounter == 0) {
                playTag(3, 1000002);
                mCounter = 1;
            } else if (mCounter == 1) {
                if (!isTagFinished()) break;
                setName(mPendingID);
                playTag(2, 1000001);
                mCounter = 2;
            } else if (isTagFinished()) {
                playTag(1, 1000000);
                setChangeRoutine(CHANGE_IDLE);
            }
            break;
        default: break;
    }
}

void uNameTagGUI::stepStyle() {
    const u8 state = getStyleState();
    // Without the tag instance nothing is left to wait for.
    const bool playsOne = mpInstAnim == nullptr || mpInstAnim->getSequenceId() == 1;
    switch (state) {
        case STYLE_NEW: setStyleState(STYLE_IDLE); break;
        case STYLE_SHOWING:
        case STYLE_RESTYLING:
            if (isTagFinished() && playsOne)
                setStyleState(state == STYLE_SHOWING ? STYLE_HELD : STYLE_IDLE);
            else if (mpInstAnim != nullptr && !playsOne)
                mpInstAnim->setSequenceId(1);
            break;
        case STYLE_HELD:
            if (mpInstAnim != nullptr && !playsOne) mpInstAnim->setSequenceId(1);
            break;
        default: break;
    }
}

void uNameTagGUI::move() {
    if (isBackLogOpen()) return;
    uAppGUI::move();
    stepChange();
    stepStyle();
    const uMsgWndGUI* window = owner();
    if (mpInstAnim != nullptr) {
        mpInstAnim->setColorScale(KxVector4{1.0f, 1.0f, 1.0f, window != nullptr ? window->mAlphaScale : 0.0f});
        if (!sAppCamera::inScreenLayout2()) {
            mpInstAnim->setSclX(1.0f);
            mpInstAnim->setSclY(1.0f);
        }
    }
    if (mpInstPosition != nullptr && mpInstPosition->isKindOf(&cGUIInstNull::DTI)) {
        const sAppEffect* effects = sAppEffect::getInstance();
        const f32 quake = effects != nullptr ? effects->getQuakeOffset(0).y : 0.0f;
        static_cast<cGUIInstNull*>(mpInstPosition)->setPosY((window != nullptr ? window->mBaseCoord[1] : 0.0f) + quake);
    }
}

void uNameTagGUI::draw(cDraw& draw) {
    if (mVariant == 1) return;
    if (isStorySet() && (testStatus(STATUS_BACKLOG) || testStatus(STATUS_MAIN_HIDDEN) || isFlagSet(0, 2))) return;
    if (subPanelState() == SUB_PANEL_BACKLOG) return;
    uAppGUI::draw(draw);
}

void uNameTagGUI::storeState(u8* record) const {
    const u32 words[4] = {u32(mNameTagID), u32(mPendingID), u32(mCounter), getStyleState()};
    std::memcpy(record, words, sizeof words);
}

void uNameTagGUI::restoreState(const u8* record) {
    u32 words[4] = {};
    std::memcpy(words, record, sizeof words);
    setName(s32(words[0]));
    mPendingID = s32(words[1]);
    mCounter = words[2] <= 2 ? s32(words[2]) : 0;
    setStyleState(words[3] <= STYLE_HELD ? u8(words[3]) : u8(STYLE_IDLE));
}
