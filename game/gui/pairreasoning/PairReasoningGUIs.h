#pragma once
// The pair-reasoning GUIs the controller owns: the line, the title and the
// topic banner.
#include "game/gui/pairreasoning/uPairReasoningDemoGUI.h"
#include "game/gui/pairreasoning/uPairReasoningMessageGUI.h"
#include "game/gui/pairreasoning/uPairReasoningTopicGUI.h"
