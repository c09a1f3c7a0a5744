#include "game/script/ScriptSampleSupport.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nScriptTest::sSampleScenarioQK, nQK::sScenario, 0);
KX_DEFINE_CLASS(nScriptTest::sSampleScenarioVX, nVX::sScenario, 0);
