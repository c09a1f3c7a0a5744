#include "render/objects/DrawQuery.h"

#include "core/object/KxDefineClass.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(nDraw::Query, nDraw::Buffer, 0);
KX_DEFINE_CLASS(nDraw::OcclusionQuery, nDraw::Query, 0);

namespace nDraw {

namespace {

// Runs `call` on the immediate context under the render system's
// device-context lock and the draw layer's context lock.
template <class Call>
void onContext(Call call) {
    DeviceContextScope scope;
    ContextLock lock;
    if (nGpu::Context* context = lock.lock()) call(*context);
}

}  // namespace

Query::Query() : Buffer(kUsageRenderTarget) {
    sRender* render = sRender::getInstance();
    if (render == nullptr || render->getDevice() == nullptr) return;
    const nGpu::QueryDesc desc{nGpu::kQueryOcclusion, 0};
    for (nGpu::Query*& query : mpQuery) {
        sRender::checkResult(render->getDevice()->createQuery(&desc, &query),
                             "IRender->getDevice()->CreateQuery(&desc,&mpQuery[i])");
    }
    if (mpQuery[0] != nullptr) mDataSize = mpQuery[0]->getDataSize();
}

Query::~Query() {
    for (nGpu::Query*& query : mpQuery) {
        if (query != nullptr) query->release();
        query = nullptr;
    }
}

void Query::begin() {
    nGpu::Query* query = mpQuery[mWriteIndex];
    if (mActive != 0 || query == nullptr || isFull()) return;
    onContext([query](nGpu::Context& context) { context.begin(query); });
    mActive = 1;
}

void Query::end() {
    nGpu::Query* query = mpQuery[mWriteIndex];
    if (mActive == 0 || query == nullptr) return;
    onContext([query](nGpu::Context& context) { context.end(query); });
    mEndFrame[mWriteIndex] = sRender::getFrameNumber();
    mActive = 0;
    mWriteIndex = (mWriteIndex + 1) % RING;
}

u32 Query::getResult(s32* frame) {
    nGpu::Query* query = mpQuery[mReadIndex];
    if (isEmpty() || query == nullptr) return NO_RESULT;
    u64 samples = 0;
    nGpu::Result result = nGpu::kFalse;
    const u32 size = mDataSize < sizeof(samples) ? mDataSize : u32(sizeof(samples));
    onContext([&](nGpu::Context& context) { result = context.getData(query, &samples, size, 0); });
    if (result != nGpu::kOk) return NO_RESULT;
    if (frame != nullptr) *frame = mEndFrame[mReadIndex];
    mReadIndex = (mReadIndex + 1) % RING;
    return u32(samples);
}

}  // namespace nDraw
