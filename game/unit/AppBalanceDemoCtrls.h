#pragma once
// The balance-demo controllers of both episode sets, one at a time each, on
// unit line 9.
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/setvx/stage/uBalanceDemoCtrl.h"
