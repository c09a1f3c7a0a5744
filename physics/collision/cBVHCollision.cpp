#include "physics/collision/cBVHCollision.h"

#include <atomic>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(cBVHCollision, KxObject, 0);

namespace {

std::atomic<bool> sBVHQueryWorkReady{false};

}  // namespace

void cBVHCollision::createQueryWork() { sBVHQueryWorkReady.store(true); }
void cBVHCollision::destroyQueryWork() { sBVHQueryWorkReady.store(false); }
bool cBVHCollision::hasQueryWork() { return sBVHQueryWorkReady.load(); }
