#pragma once
// cGUIInstAnimVariable: an animation whose frame follows a GUI variable of
// its unit (negative values show frame 0); it is always finished.
#include "gui/instance/cGUIInstAnimation.h"

class cGUIVariable;

class cGUIInstAnimVariable : public cGUIInstAnimation {
    KX_DECLARE_CLASS(cGUIInstAnimVariable)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void initOnPlay() override;
    bool isFinished() override { return true; }
    void update(f32 delta) override;
    virtual void setVariable(u32 id);

    u32 getVariable() const { return mVariableId; }
    cGUIVariable* getBoundVariable() const { return mpVariable; }
    // The variable's value as a frame: integers and floats, 0 for other kinds.
    f32 variableValue() const;

    u32 mVariableId = NONE;
    cGUIVariable* mpVariable = nullptr;

private:
    void setVariableValue(u32 id) { setVariable(id); }
};
