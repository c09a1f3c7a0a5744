#include "physics/collision/sCollision.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/sCollisionParam.h"

KX_DEFINE_CLASS(sCollision, cSystem, 0);

sCollision::sCollision(u32 flags, const Param& param)
    : mFlags(flags), mQueryCounts{param.mTuneCount[0], param.mTuneCount[1]} {}

void sCollision::update() { kxTraceCall("sCollision", "update"); }
void sCollision::beginFrame() { kxTraceCall("sCollision", "beginFrame"); }
void sCollision::endFrame() { kxTraceCall("sCollision", "endFrame"); }
