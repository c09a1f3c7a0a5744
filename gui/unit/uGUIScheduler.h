#pragma once
// uGUIScheduler: a GUI unit whose flow is steered from outside through one
// property, FlowId (a schedule's object track can drive it like any other
// property): setting it moves the flow to the record of that id even while
// Wait holds the flow, and then holds it there. It plays by itself once a
// layout is bound.
#include "gui/unit/uGUI.h"

class uGUIScheduler : public uGUI {
    KX_DECLARE_CLASS(uGUIScheduler)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void setResource(rGUI* layout) override;

    // The id of the current flow record, or -1.
    u32 getFlowId() const;
    void setFlowId(u32 id);
};
