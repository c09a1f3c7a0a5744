#pragma once
// cGUIObjSysMsg: the text object of the system dialog. When typing reaches
// one of its tag nodes it hands the node to the dialog that owns it; without
// a dialog the nodes are passed over.
#include "gui/object/cGUIObjMessage.h"

class uSysMsgGUI;
struct cSysMsgTagNode;

class cGUIObjSysMsg : public cGUIObjText {
    KX_DECLARE_CLASS(cGUIObjSysMsg)

public:
    void setDialog(uSysMsgGUI* dialog) { mpDialog = dialog; }
    uSysMsgGUI* getDialog() const { return mpDialog; }
    void onCommandTyped(void* payload, u32 flags) override;
    void runTagNode(const cSysMsgTagNode& node);

private:
    uSysMsgGUI* mpDialog = nullptr;
};
