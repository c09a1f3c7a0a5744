#include "game/gui/framework/uSwitchMedalGUI.h"

#include <cstring>

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"

KX_DEFINE_CLASS(uSwitchMedalGUI, uAppGUI, 0);
KX_DEFINE_CLASS_NAMED(uSwitchMedalGUI::cSwitchMedal, "uSwitchMedalGUI::cSwitchMedal", KxObject, 0);

namespace {

// "表示時間", "早送りする秒数" and "タイマー" in Shift-JIS.
constexpr const char* kDisplayTimeName = "\x95\x5C\x8E\xA6\x8E\x9E\x8A\xD4";
constexpr const char* kCutTimeName = "\x91\x81\x91\x97\x82\xE8\x82\xB7\x82\xE9\x95\x62\x90\x94";
constexpr const char* kTimerName = "\x83\x5E\x83\x43\x83\x7D\x81\x5B";

template <class T>
T* childAs(uAppGUI& gui, cGUIInstance* instance, const char* name) {
    cGUIObject* object = instance != nullptr ? gui.findChild(instance, name) : nullptr;
    return kxCast<T>(object);
}

f32 frameSeconds() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 30.0f;
}

}  // namespace

// A medal id reaches the message file and the textures only inside their ranges.
void uSwitchMedalGUI::cSwitchMedal::setTexts(const rGUIMessage* messages) {
    const bool valid = mMedalId >= 0 && mMedalId < MEDAL_ID_MAX;
    showMessageText(mpName, messages != nullptr && valid ? messages->getMessage(u32(mMedalId) + 1) : nullptr);
    showMessageText(mpLine, messages != nullptr ? messages->getMessage(LINE_MESSAGE) : nullptr);
}

uSwitchMedalGUI::uSwitchMedalGUI() : uAppGUI(LAYOUT) {
    for (s32& id : mQueue) id = -1;
}

uSwitchMedalGUI::~uSwitchMedalGUI() { nAppMessageFile::release(mpMessages); }

void uSwitchMedalGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, kDisplayTimeName, KX_PROP_TYPE_F32, &mDisplayTime));
    list.add(KxProperty::field(this, kCutTimeName, KX_PROP_TYPE_F32, &mCutTime));
    list.add(KxProperty::field(this, kTimerName, KX_PROP_TYPE_F32, &mTimer));
}

void uSwitchMedalGUI::init() {
    reload(false);
    setDrawView(256);
    cGUIInstance* null = findInstance("Null_switch_medal");
    mpNull = null != nullptr && null->isKindOf(&cGUIInstNull::DTI) ? null : nullptr;
    mpPopUp = findInstance("i_switch_medal");
    mMedal.mpName = childAs<cGUIObjMessage>(*this, mpPopUp, "m_medalName");
    mMedal.mpLine = childAs<cGUIObjMessage>(*this, mpPopUp, "m_getText");
    mMedal.mpIcon = childAs<cGUIObjTexture>(*this, mpPopUp, "t_medalIcon");
    nAppMessageFile::release(mpMessages);
    mpMessages = nAppMessageFile::loadLocalised(MESSAGES);
    setRoutine(ROUTINE_IDLE);
    mDisplayTime = 6.0f;
    mCutTime = 2.0f;
    reset();
}

void uSwitchMedalGUI::reset() {
    if (mpNull != nullptr) {
        mpNull->setVisible(false);
        mpNull->setPlay(false);
    }
    for (s32& id : mQueue) id = -1;
    mTimer = 0.0f;
}

void uSwitchMedalGUI::start() { setRoutine(ROUTINE_SHOW); }

bool uSwitchMedalGUI::atFlow(u32 id) {
    const nGUI::FlowRecord* current = getCurrentFlow();
    return current != nullptr && current->mId == id;
}

void uSwitchMedalGUI::jumpToFlow(u32 id) {
    if (const nGUI::FlowRecord* flow = findFlow(id)) gotoFlow(flow, true);
}

void uSwitchMedalGUI::showHead() {
    // Playing starts at the start record: the jump comes after it.
    setPlay(true);
    jumpToFlow(FLOW_SHOW);
    setShown(true);
    if (mpNull != nullptr) mpNull->setVisible(true);
    mMedal.mMedalId = mQueue[0];
    mMedal.setTexts(mpMessages);
    const s32 id = mMedal.mMedalId;
    if (mMedal.mpIcon != nullptr && id >= 0 && id < MEDAL_ID_MAX) mMedal.mpIcon->setTexture(u32(id) + FIRST_ICON_TEXTURE);
    if (sAppSound* sound = sAppSound::getInstance()) sound->playSystemSe(SYSTEM_SE_MEDAL);
}

void uSwitchMedalGUI::move() {
    uAppGUI::move();
    const u32 step = getStep();
    switch (getRoutine()) {
    case ROUTINE_SHOW:
        if (step == 0) {
            showHead();
            setRoutine(ROUTINE_SHOW, 1);
        } else if (atFlow(FLOW_SHOWN)) {
            setRoutine(ROUTINE_WAIT);
            mTimer = 0.0f;
        }
        break;
    case ROUTINE_WAIT: {
        const f32 limit = mQueue[1] != -1 ? mDisplayTime - mCutTime : mDisplayTime;
        if (mTimer < limit) {
            mTimer += frameSeconds();
        } else {
            setRoutine(ROUTINE_HIDE);
            mTimer = 0.0f;
        }
        break;
    }
    case ROUTINE_HIDE:
        if (step == 0) {
            jumpToFlow(FLOW_HIDE);
            setRoutine(ROUTINE_HIDE, 1);
        } else if (atFlow(FLOW_HIDDEN)) {
            setRoutine(ROUTINE_NEXT);
            mTimer = 0.0f;
        }
        break;
    case ROUTINE_NEXT:
        if (step == 0) {
            std::memmove(mQueue, mQueue + 1, sizeof(mQueue) - sizeof(mQueue[0]));
            mQueue[QUEUE_NUM - 1] = -1;
            if (mQueue[0] == -1) {
                reset();
                setRoutine(ROUTINE_IDLE);
            } else {
                setRoutine(ROUTINE_NEXT, 1);
            }
        } else {
            setRoutine(ROUTINE_SHOW);
            mTimer = 0.0f;
        }
        break;
    default: break;
    }
}
