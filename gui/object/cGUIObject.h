#pragma once
// cGUIObject: the base of every layout object kind (least form: the record
// below which the GUI system finds the object classes whose properties
// layouts bind).
#include "core/object/KxObject.h"

class cGUIObject : public KxObject {
    KX_DECLARE_CLASS(cGUIObject)
};
