#include "game/support/AreaTestSupport.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NAMED(nAreaTest::uTestLoadingIcon, "nAreaTest::uTestLoadingIcon", cUnit, 0);
KX_DEFINE_CLASS_NAMED(nAreaTest::uTestStartupTitle, "nAreaTest::uTestStartupTitle", cUnit, 0);
KX_DEFINE_CLASS_NAMED(nAreaTest::uTestLogo, "nAreaTest::uTestLogo", cUnit, 0);
KX_DEFINE_CLASS_NAMED(nAreaTest::uTestDialog, "nAreaTest::uTestDialog", cUnit, 0);
KX_DEFINE_CLASS_NAMED(nAreaTest::uTestSaveData, "nAreaTest::uTestSaveData", cUnit, 0);
