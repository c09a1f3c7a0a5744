#include "gui/instance/cGUIInstAnimVariable.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/unit/uGUI.h"
#include "gui/variable/cGUIVariable.h"

KX_DEFINE_CLASS(cGUIInstAnimVariable, cGUIInstAnimation, 0);

void cGUIInstAnimVariable::buildPropertyList(KxPropertyList& list) {
    cGUIInstAnimation::buildPropertyList(list);
    list.add(KxProperty::accessor<&cGUIInstAnimVariable::getVariable, &cGUIInstAnimVariable::setVariableValue>(
        this, "Variable", KX_PROP_TYPE_U32));
}

void cGUIInstAnimVariable::setVariable(u32 id) {
    mVariableId = id;
    mpVariable = mpOwner != nullptr ? mpOwner->findVariable(id) : nullptr;
}

// The unit may build its variables after the start parameters named one.
void cGUIInstAnimVariable::initOnPlay() {
    cGUIInstAnimation::initOnPlay();
    setVariable(mVariableId);
}

f32 cGUIInstAnimVariable::variableValue() const {
    if (mpVariable == nullptr) return 0.0f;
    if (mpVariable->isKindOf(&cGUIVarInt::DTI)) return f32(static_cast<const cGUIVarInt*>(mpVariable)->getValue());
    if (mpVariable->isKindOf(&cGUIVarFloat::DTI)) return static_cast<const cGUIVarFloat*>(mpVariable)->getValue();
    return 0.0f;
}

void cGUIInstAnimVariable::update(f32) {
    if (mpRootObject == nullptr || mpVariable == nullptr) return;
    const f32 value = variableValue();
    const f32 v = value > 0.0f ? value : 0.0f;
    if (!(v < mFrame || v > mFrame)) return;
    mFrame = v;
    setFrameTree(mpRootObject, v, false);
    mpRootObject->update(0.0f);
}
