#include "render/primitive/sPrimitive.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sPrimitive, cSystem, 0);

sPrimitive* sPrimitive::mpInstance = nullptr;

sPrimitive::sPrimitive(u32 bufferBytes, u32 vertexBytes) : mBufferBytes(bufferBytes), mVertexBytes(vertexBytes) {
    mpInstance = this;
}

sPrimitive::~sPrimitive() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sPrimitive::update() { kxTraceCall("sPrimitive", "update"); }
void sPrimitive::beginFrame() { kxTraceCall("sPrimitive", "beginFrame"); }
void sPrimitive::endFrame() { kxTraceCall("sPrimitive", "endFrame"); }
