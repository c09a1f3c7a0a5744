#pragma once
// cGUIInstRoot: the top of every GUI unit's instance tree. It is never drawn
// itself and carries the sixteen instance events of the GUI.
#include "gui/instance/cGUIInstance.h"

class cGUIInstRoot : public cGUIInstance {
    KX_DECLARE_CLASS(cGUIInstRoot)

public:
    static constexpr u32 EVENT_NUM = 16;

    cGUIInstRoot();

    void buildPropertyList(KxPropertyList& list) override;
    void update(f32) override {}
    void beginDraw(nGUI::Draw&) override {}
    void draw(nGUI::Draw&) override {}
    // The given matrix when the transform is dirty.
    void updateWorldMatrix(const KxMatrix44& parent) override;

    // Hands the event to the owning unit with the current flow record's id.
    void fireEvent(u32 index);
};
