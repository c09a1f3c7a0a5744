#pragma once
// The sub-panels the controller shows for testimonies, jury phases and
// talks. Least forms: what auto clear reads and moves of them; the
// controller reaches each through a unit reference. The classes are
// abstract: each set's panels derive from them.
#include "core/object/KxObject.h"
#include "game/gui/subpanel/cSubPanelButtonTouch.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

// The multi-witness panel and the jury, jury hit, light and window panels.
#include "game/gui/trial/uSubPanelBattleGUI.h"
#include "game/gui/trial/uSubPanelBattleHitGUI.h"
#include "game/gui/trial/uSubPanelBattleLightGUI.h"
#include "game/gui/trial/uSubPanelBattleWindowGUI.h"
#include "game/gui/trial/uSubPanelExamMultiGUI.h"

// The topic list of a talk.
#include "game/gui/subpanel/uSubPanelTopicGUI.h"

// The page-clear panel.
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"

// The command-button panel, with its buttons.
#include "game/gui/subpanel/uSubPanelButtonGUI.h"

// The pursue and look-around cancel panels of the multi-witness states.
#include "game/gui/subpanel/uSubPanelMimawasuCancelGUI.h"
#include "game/gui/subpanel/uSubPanelPursueGUI.h"
