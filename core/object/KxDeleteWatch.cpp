#include "core/object/KxDeleteWatch.h"

namespace {
thread_local KxDeleteWatch* tInnermost = nullptr;
}

KxDeleteWatch::KxDeleteWatch(Hook hook, void* context) : mpHook(hook), mpContext(context), mpOuter(tInnermost) {
    tInnermost = this;
}

KxDeleteWatch::~KxDeleteWatch() { tInnermost = mpOuter; }

bool KxDeleteWatch::takesOver(KxObject* object) {
    for (KxDeleteWatch* watch = tInnermost; watch != nullptr; watch = watch->mpOuter) {
        if (watch->mpHook(watch->mpContext, object)) return true;
    }
    return false;
}
