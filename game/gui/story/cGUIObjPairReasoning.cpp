#include "game/gui/story/cGUIObjPairReasoning.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(cGUIObjPairReasoning, cGUIObjText, 0);
