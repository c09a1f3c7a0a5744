#include "render/primitive/sPrimitive.h"

#include <algorithm>

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"

KX_DEFINE_CLASS(sPrimitive, cSystem, 0);

sPrimitive* sPrimitive::mpInstance = nullptr;

namespace {

constexpr u32 kLifeCreated = 1;
constexpr u32 kLifeReleased = 2;

// A lock of the system for one scope.
class ScopedLock {
public:
    explicit ScopedLock(cSystem& system) : mSystem(system) { mSystem.lock(); }
    ~ScopedLock() { mSystem.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    cSystem& mSystem;
};

}  // namespace

// mOcclusionVTF starts true: the render device's option word, set before
// this system is made, has the vertex-texture-fetch bit.
sPrimitive::sPrimitive(u32 vertexBytes, u32 tagBytes) {
    mpInstance = this;
    create(vertexBytes, tagBytes);
}

sPrimitive::~sPrimitive() {
    release();
    if (mpInstance == this) mpInstance = nullptr;
}

void sPrimitive::buildPropertyList(KxPropertyList& list) {
    struct Field {
        const char* mpName;
        u16 mType;
        void* mpField;
        u32 mAttributes;
    };
    const Field fields[] = {
        {"mOcclusionVTF", KX_PROP_TYPE_BOOL, &mOcclusionVTF, KX_PROP_READONLY | KX_PROP_TRANSIENT},
        {"mDrawPrimitive", KX_PROP_TYPE_BOOL, &mDrawPrimitive, KX_PROP_TRANSIENT},
        {"mDepthDiv", KX_PROP_TYPE_U32, &mDepthDiv, 0},
        {"mIntensityScale", KX_PROP_TYPE_F32, &mIntensityScale, 0},
        {"mSceneClampType", KX_PROP_TYPE_U32, &mSceneClampType, 0},
        {"mSceneClampRange", KX_PROP_TYPE_F32, &mSceneClampRange, 0},
        {"mPrimModelLtNum", KX_PROP_TYPE_U32, &mPrimModelLtNum, 0},
        {"mPrimAlphaClip", KX_PROP_TYPE_F32, &mPrimAlphaClip, 0},
        {"mDepthCmpLimit", KX_PROP_TYPE_F32, &mDepthCmpLimit, 0},
        {"mPrimStencilFunc", KX_PROP_TYPE_S32, &mPrimStencilFunc, 0},
        {"mPrimStencilRef", KX_PROP_TYPE_U8, &mPrimStencilRef, 0},
        {"mScreenPassLayer", KX_PROP_TYPE_U32, &mScreenPassLayer, 0},
        {"mTessDistMin", KX_PROP_TYPE_F32, &mTessDistMin, 0},
        {"mTessDistMax", KX_PROP_TYPE_F32, &mTessDistMax, 0},
        {"mVolumeScale", KX_PROP_TYPE_F32, &mVolumeScale, 0},
        {"mVolumeEnable", KX_PROP_TYPE_BOOL, &mVolumeEnable, 0},
        {"mParallaxScale", KX_PROP_TYPE_F32, &mParallaxScale, 0},
        {"mParallaxMinLoop", KX_PROP_TYPE_U32, &mParallaxMinLoop, 0},
        {"mParallaxMaxLoop", KX_PROP_TYPE_U32, &mParallaxMaxLoop, 0},
        {"mParallaxFadeStart", KX_PROP_TYPE_F32, &mParallaxFadeStart, 0},
        {"mParallaxFadeEnd", KX_PROP_TYPE_F32, &mParallaxFadeEnd, 0},
        {"mParallaxEnable", KX_PROP_TYPE_BOOL, &mParallaxEnable, 0},
        {"mNearStart", KX_PROP_TYPE_F32, &mNearStart, 0},
        {"mNearEnd", KX_PROP_TYPE_F32, &mNearEnd, 0},
        {"mFarStart", KX_PROP_TYPE_F32, &mFarStart, 0},
        {"mFarEnd", KX_PROP_TYPE_F32, &mFarEnd, 0},
        {"mRefractZThreshold", KX_PROP_TYPE_F32, &mRefractZThreshold, 0},
        {"mRefractZBlur", KX_PROP_TYPE_F32, &mRefractZBlur, 0},
        {"mReductionDist", KX_PROP_TYPE_U32, &mReductionDist, 0},
        {"mAutoReduction", KX_PROP_TYPE_BOOL, &mAutoReduction, 0},
        {"mScreenLayout", KX_PROP_TYPE_U32, &mScreenLayout, 0},
        {"mVirtualScrW", KX_PROP_TYPE_U32, &mVirtualScrW, 0},
        {"mVirtualScrH", KX_PROP_TYPE_U32, &mVirtualScrH, 0},
    };
    for (const Field& field : fields) {
        list.add(KxProperty::field(this, field.mpName, field.mType, field.mpField, field.mAttributes));
    }
}

void sPrimitive::update() { kxTraceCall("sPrimitive", "update"); }
void sPrimitive::endFrame() { kxTraceCall("sPrimitive", "endFrame"); }

// ---- Creation and release ----

void sPrimitive::create(u32 vertexBytes, u32 tagBytes) {
    if (mLifeState == kLifeCreated) return;
    ScopedLock lock(*this);
    if ((mpRecordPool = kxNew<cPrimTexHandleManager>()) != nullptr) mpRecordPool->init(nPrim::RECORD_CAPACITY);
    mContextCount = CONTEXT_NUM;
    if ((mpVertexBuffer = kxNew<cPrimBufferManager>()) != nullptr) mpVertexBuffer->init(vertexBytes);
    if ((mpTagManager = kxNew<cPrimTagManager>()) != nullptr) mpTagManager->init(tagBytes);
    for (u32 k = 0; k < CONTEXT_NUM; ++k) {
        if ((mpContexts[k] = cPrim::create()) == nullptr) return;
    }
    resetContexts();
    mLifeState = kLifeCreated;
}

void sPrimitive::release() {
    ScopedLock lock(*this);
    for (cPrim*& prim : mpContexts) {
        kxDelete(prim);
        prim = nullptr;
    }
    kxDelete(mpRecordPool);
    kxDelete(mpVertexBuffer);
    kxDelete(mpTagManager);
    mpRecordPool = nullptr;
    mpVertexBuffer = nullptr;
    mpTagManager = nullptr;
    mLifeState = kLifeReleased;
}

void sPrimitive::resetContexts() {
    for (cPrim* prim : mpContexts) {
        if (prim != nullptr) prim->reset();
    }
}

// ---- Frame ----

u32 sPrimitive::activeContextCount() {
    const sMain* main = sMain::getInstance();
    const u32 threads = main != nullptr ? main->getCurrentJobThreadNum() : 1;
    return std::clamp(threads, 1u, CONTEXT_NUM);
}

void sPrimitive::beginFrame() {
    kxTraceCall("sPrimitive", "beginFrame");
    const u32 active = activeContextCount();
    if (mpTagManager != nullptr) mpTagManager->distribute(mpContexts, active);
    for (u32 k = 0; k < CONTEXT_NUM; ++k) {
        cPrim* prim = mpContexts[k];
        if (prim == nullptr) continue;
        if (k >= active || mpTagManager == nullptr) prim->mpTagList->assign(nullptr, nullptr, 0);
        prim->reset();
    }
    if (mpRecordPool != nullptr) mpRecordPool->mNext = 1;
    if (mpVertexBuffer != nullptr) mpVertexBuffer->rewind();
}

// ---- Batches ----

cPrim* sPrimitive::beginPrimitive(cDraw& draw, u32 kind, const void* owner) {
    cPrim* prim = getContext(draw.mThreadIndex);
    if (prim == nullptr) return nullptr;
    prim->setDrawContext(draw);
    prim->mKind = kind & 31;
    prim->mOwnerKey = u32(reinterpret_cast<uintptr_t>(owner) >> 8);
    return prim;
}

cPrim* sPrimitive::beginScreenPrimitive(cDraw& draw, u32 mode, const void* owner) {
    return beginPrimitive(draw, mode == 2 ? 23 : 17, owner);
}

// ---- Shared allocations ----

void sPrimitive::allocVertices(cPrimBuffer& buffer, u32 bytes) {
    u8* start = nullptr;
    u32 granted = 0;
    {
        ScopedLock lock(*this);
        if (mpVertexBuffer != nullptr) granted = mpVertexBuffer->grant(bytes, start);
    }
    buffer.mCapacity = granted;
    buffer.mpBase = buffer.mpWrite = start;
    buffer.mCommitted = 0;
}

void sPrimitive::allocBatch(cPrimTexHandle& block) {
    {
        ScopedLock lock(*this);
        if (mpRecordPool != nullptr) {
            mpRecordPool->grant(block);
        } else {
            block.reset();
        }
    }
    block.mCount = 0;
}

void primitiveAllocVertices(cPrimBuffer& buffer, u32 bytes) {
    if (sPrimitive* primitive = sPrimitive::getInstance()) {
        primitive->allocVertices(buffer, bytes);
    } else {
        buffer.reset();
    }
}

void primitiveAllocBatch(cPrimTexHandle& block) {
    if (sPrimitive* primitive = sPrimitive::getInstance()) {
        primitive->allocBatch(block);
    } else {
        block.reset();
    }
}
