#include "render/objects/DrawQuery.h"

#include "core/object/KxDefineClass.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(nDraw::Query, nDraw::Buffer, 0);

namespace nDraw {

Query::Query() {
    sRender* render = sRender::getInstance();
    if (render == nullptr || render->getDevice() == nullptr) return;
    nGpu::QueryDesc desc{nGpu::kQueryOcclusion, 0};
    sRender::checkResult(render->getDevice()->createQuery(&desc, &mpQuery), "IRender->getDevice()->CreateQuery(&desc,&mpQuery)");
}

Query::~Query() {
    if (mpQuery != nullptr) mpQuery->release();
}

void Query::begin() {
    ContextLock lock;
    nGpu::Context* context = lock.lock();
    if (context != nullptr && mpQuery != nullptr) context->begin(mpQuery);
}

void Query::end() {
    ContextLock lock;
    nGpu::Context* context = lock.lock();
    if (context != nullptr && mpQuery != nullptr) context->end(mpQuery);
}

u64 Query::readSamples() {
    u64 samples = 0;
    ContextLock lock;
    nGpu::Context* context = lock.lock();
    if (context == nullptr || mpQuery == nullptr) return 0;
    // Bounded: the layer answers a query never issued at once.
    for (u32 poll = 0; poll < 100000; ++poll) {
        if (context->getData(mpQuery, &samples, sizeof(samples), 0) == nGpu::kOk) return samples;
    }
    return 0;
}

}  // namespace nDraw
