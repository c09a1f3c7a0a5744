#pragma once
// Least forms of the game's application layer: the systems the main system
// creates, sets up and steps. Each keeps its construction arguments and does
// what the frame relies on; the rest of their work comes later.
#include "app/area/sArea.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppTool.h"
#include "game/camera/sAppCamera.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/sCamera.h"
#include "app/unit/cUnitRef.h"
#include "game/sound/sAppSound.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/app/sAppVibration.h"
#include "game/app/sOption.h"
#include "game/app/sAchievement.h"
#include "game/app/sAppGuide.h"


