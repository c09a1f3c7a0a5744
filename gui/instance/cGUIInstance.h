#pragma once
// cGUIInstance: the base of every instance kind of a GUI unit's instance tree
// (least form: the record below which the GUI system finds the instance
// classes whose properties layouts bind).
#include "core/object/KxObject.h"

class cGUIInstance : public KxObject {
    KX_DECLARE_CLASS(cGUIInstance)
};
