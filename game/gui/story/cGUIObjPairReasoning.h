#pragma once
// cGUIObjPairReasoning: the text object of the pair-reasoning texts, which
// the script player of the lower window also uses for its together text.
// Least form: a typing text object; the pair-reasoning drawing comes with
// the pair-reasoning GUIs.
#include "gui/object/cGUIObjMessage.h"

class cGUIObjPairReasoning : public cGUIObjText {
    KX_DECLARE_CLASS(cGUIObjPairReasoning)
};
