#include "app/unit/cSystem.h"

#include "core/memory/KxAllocator.h"
#include "core/object/KxDefineClass.h"
#include "core/serial/KxObjectSerializer.h"

KX_DEFINE_CLASS_NO_CREATE(cSystem, KxObject, KxDTI::ABSTRACT);

namespace {

// Systems install process-wide state when they are built: data read from a
// file fills one that exists but never makes one.
[[maybe_unused]] const bool gSystemsRefused = kxRefuseSerializedClass(&cSystem::DTI);

}  // namespace

std::atomic<bool> cSystem::mParallel{false};

cSystem::cSystem() = default;
cSystem::~cSystem() = default;

void cSystem::clear() {}
void cSystem::update() {}
void cSystem::buildDebugMenu(KxPropertyList&) {}
void cSystem::addPosition(const KxVector3&, const KxVector3&) {}

void cSystem::setParallel(bool parallel) {
    mParallel.store(parallel, std::memory_order_relaxed);
    kxAllocatorParallelFlag.store(parallel);
}
