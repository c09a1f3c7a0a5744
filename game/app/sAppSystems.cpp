#include "game/app/sAppSystems.h"

#include <cstring>
#include <initializer_list>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"

