#include "gui/instance/cGUIInstRoot.h"

#include <utility>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/unit/uGUI.h"

KX_DEFINE_CLASS(cGUIInstRoot, cGUIInstance, KxDTI::HIDDEN);

namespace {

constexpr u32 kEventFlags = 0xA0000;
constexpr const char* kEventNames[cGUIInstRoot::EVENT_NUM] = {
    "Event00", "Event01", "Event02", "Event03", "Event04", "Event05", "Event06", "Event07",
    "Event08", "Event09", "Event10", "Event11", "Event12", "Event13", "Event14", "Event15"};

}  // namespace

cGUIInstRoot::cGUIInstRoot() { mFlags |= FLAG_ACTIVE; }

void cGUIInstRoot::buildPropertyList(KxPropertyList& list) {
    cGUIInstance::buildPropertyList(list);
    for (const char* name : {"Mouse Reaction", "Play", "Priority", "Visible"}) {
        if (KxProperty* p = list.findByName(name)) p->mAttr |= KX_PROP_READONLY;
    }
    [&]<u32... I>(std::integer_sequence<u32, I...>) {
        (list.add(KxProperty::event<&cGUIInstRoot::fireEvent>(this, kEventNames[I], I)), ...);
    }(std::make_integer_sequence<u32, EVENT_NUM>{});
    for (KxProperty* p = list.first(); p != nullptr; p = p->mNext) {
        if (p->getType() == KX_PROP_TYPE_EVENT32) p->mAttr |= kEventFlags;
    }
}

void cGUIInstRoot::updateWorldMatrix(const KxMatrix44& parent) {
    if (hasFlag(FLAG_TRANSFORM_DIRTY)) mWorld = parent;
}

void cGUIInstRoot::fireEvent(u32 index) {
    if (mpOwner == nullptr) return;
    const nGUI::FlowRecord* flow = mpOwner->getCurrentFlow();
    if (flow == nullptr) return;
    mpOwner->onInstanceEvent(flow->mId, index);
}
