#include "gui/unit/uGUIScheduler.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uGUIScheduler, uGUI, 0);

void uGUIScheduler::buildPropertyList(KxPropertyList& list) {
    uGUI::buildPropertyList(list);
    list.add(KxProperty::accessor<&uGUIScheduler::getFlowId, &uGUIScheduler::setFlowId>(this, "FlowId",
                                                                                        KX_PROP_TYPE_U32));
}

void uGUIScheduler::setResource(rGUI* layout) {
    uGUI::setResource(layout);
    if (getLayout() == nullptr) return;
    setPlay(true);
    // The flow runs from its start record at once.
    advanceFrame(0.0f);
}

u32 uGUIScheduler::getFlowId() const {
    const nGUI::FlowRecord* current = const_cast<uGUIScheduler*>(this)->getCurrentFlow();
    return current != nullptr ? current->mId : nGUI::NONE;
}

void uGUIScheduler::setFlowId(u32 id) {
    if (!getPlay() || getLayout() == nullptr) return;
    const nGUI::FlowRecord* record = findFlow(id);
    if (record == nullptr) return;
    setWait(false);
    gotoFlow(record, true);
    setWait(true);
}
