#include "game/gui/message/uMsgCheckerGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(uMsgCheckerGUI, uAppGUI, 0);

uMsgCheckerGUI::uMsgCheckerGUI() { setRoutine(ROUTINE_IDLE); }

void uMsgCheckerGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpInstText", KX_PROP_TYPE_CLASSREF, &mpInstText, KX_PROP_REFERENCE));
}

void uMsgCheckerGUI::init() {
    uAppGUI::init();
    setDrawView(1u);
    cGUIInstance* instance = createInstance(&cGUIInstText::DTI);
    if (instance != nullptr && instance->isKindOf(&cGUIInstText::DTI)) {
        mpInstText = static_cast<cGUIInstText*>(instance);
        mpInstText->setFont(0);
        // The instance's one float value: each message shows at once.
        mpInstText->setTypingSpeed(0.0f);
        addInstance(mpInstText);
    }
    setPlay(true);
}

void uMsgCheckerGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
        case ROUTINE_SHOW: {
            // The index starts at -1, a missing message that clears the text.
            if (mpMessages == nullptr || (mIndex >= 0 && u32(mIndex) >= mpMessages->getMessageCount())) {
                setRoutine(ROUTINE_IDLE);
                break;
            }
            const char* text = mIndex >= 0 ? mpMessages->getMessage(u32(mIndex)) : nullptr;
            if (mpInstText != nullptr) {
                if (text == nullptr || text[0] == '\0')
                    mpInstText->clearMessage();
                else
                    mpInstText->setText(text);
            }
            setRoutine(ROUTINE_NEXT);
            break;
        }
        case ROUTINE_NEXT:
            ++mIndex;
            setRoutine(ROUTINE_SHOW);
            break;
        default: break;
    }
}
