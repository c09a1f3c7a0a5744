#pragma once
// A sync-point scope around a pass: entering runs the ring at once; leaving
// runs the ring left in the scope variable, which entering sets to -1, so
// nothing runs at the end unless the pass stored a ring there.
#include "platform/types.h"

void syncPointScopeEnter(s32& scope, u32 ring);
void syncPointScopeLeave(s32& scope);
