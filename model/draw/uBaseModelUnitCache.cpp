// The model library's side of the unit manager's draw-command caches
// (app/unit/KxUnitDrawHooks.h): model units keep them. Filled while the
// library is loaded.
#include "app/unit/KxUnitDrawHooks.h"
#include "model/draw/uBaseModel.h"

namespace {

void rebuild(cUnit* model) { static_cast<uBaseModel*>(model)->rebuildDrawCommandCache(); }

void flush(cUnit* model) { static_cast<uBaseModel*>(model)->flushDrawCommandCache(); }

const bool kHooksFilled =
    (kxUnitCacheHooks = KxUnitCacheHooks{&uBaseModel::DTI, uBaseModel::CLASS_UNIT_GROUP, &rebuild, &flush}, true);

}  // namespace
