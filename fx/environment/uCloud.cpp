#include "fx/environment/uCloud.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/rCloud.h"
#include "fx/environment/uCloudControl.h"

KX_DEFINE_CLASS(uCloud, uCoord, 0);

f32 uCloud::mainFps() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mFps : 30.0f;
}

uCloud::uCloud(uCloudControl* controller) : mController(controller) { setDrawMode(1); }

uCloud::~uCloud() {
    freePuffs();
    setResource(nullptr);
}

void uCloud::buildPropertyList(KxPropertyList& list) {
    uCoord::buildPropertyList(list);
    const u32 information = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    list.add(KxProperty::field(this, "mTimer", KX_PROP_TYPE_F32, &mTimer, information));
    list.add(KxProperty::field(this, "mStandBy", KX_PROP_TYPE_BOOL, &mStandBy, information));
    KxProperty resource;
    list.add(KxProperty::initCustomField(resource, this, "mpResource", "resource", &mpResource, 0, 1));
}

uCloudControl* uCloud::getController() const { return static_cast<uCloudControl*>(mController.get()); }

void uCloud::setResource(rCloud* resource) {
    if (resource == mpResource) return;
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) {
        mpResource = nullptr;
        return;
    }
    cResource* held = mpResource;
    manager->hold(held, resource);
    mpResource = static_cast<rCloud*>(held);
}

void uCloud::freePuffs() {
    if (mpPuffs != nullptr) {
        if (KxAllocator* allocator = kxAllocatorOf(&uCloud::DTI)) allocator->free(mpPuffs);
    }
    mpPuffs = nullptr;
    mPuffNum = 0;
    mFinishedNum = 0;
}

void uCloud::createPuffs() {
    freePuffs();
    mTimer = 0.0f;
    const rCloud* r = mpResource;
    if (r == nullptr) return;
    mRandom.setSeed(r->mSeed >= 0 ? u32(r->mSeed) : kxGlobalRandom.next());
    // The loader refuses larger counts; a resource filled in code is held to the tables too.
    const u32 count = std::min<u32>(r->mPuffNum, CloudParameters::PUFF_CAPACITY);
    mLatestStart = 0;
    if (count == 0) return;
    KxAllocator* allocator = kxAllocatorOf(&uCloud::DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(u64(count) * sizeof(cPuff), 16, uCloud::DTI.getId())
                                       : nullptr;
    if (block == nullptr) return;
    std::memset(block, 0, u64(count) * sizeof(cPuff));
    mpPuffs = static_cast<cPuff*>(block);
    mPuffNum = count;
    auto sym = [&](f32 range) { return (2.0f * unitOf(mRandom.next()) - 1.0f) * range; };
    for (u32 i = 0; i < count; ++i) {
        cPuff& p = mpPuffs[i];
        for (u32 axis = 0; axis < 3; ++axis) (&p.mPosition.x)[axis] = (&r->mPosition[i].x)[axis] + sym(r->mPositionSpread);
        for (u32 axis = 0; axis < 3; ++axis) (&p.mVelocity.x)[axis] = (&r->mVelocity[i].x)[axis] + sym(r->mVelocitySpread);
        const s32 spread = r->mStartTimeSpread;
        const s32 shift = s32((s64(mRandom.next() & 0xFFFF) * spread) >> 16) - (spread >> 1);
        p.mStartTime = u32(std::clamp<s32>(s32(r->mStartTime[i]) + shift, 0, 65535));
        std::memcpy(p.mTexRect, r->mTexRect[i], sizeof p.mTexRect);
        p.mSize = r->mPuffSize[i] + sym(r->mSizeSpread);
        const u16 width = p.mTexRect[2], height = p.mTexRect[3];
        p.mWidthFactor = (height == 0 || width == height ? 1.0f : f32(width) / f32(height)) * r->mWidthScale[i];
        // The mirror choices come from the shared generator, so they differ
        // between clouds of one seed.
        if ((r->mMirrorFlags & 1) != 0 && (kxGlobalRandom.next() & 0x8000) != 0) p.mWidthFactor = -p.mWidthFactor;
        if ((r->mMirrorFlags & 2) != 0 && (kxGlobalRandom.next() & 0x8000) != 0) {
            p.mWidthFactor = -p.mWidthFactor;
            p.mSize = -p.mSize;
        }
        p.mState = WAITING;
        p.mAlpha = 0.0f;
        mLatestStart = std::max(mLatestStart, p.mStartTime);
    }
}

f32 uCloud::frameStep() const {
    const f32 rate = mpResource != nullptr && mpResource->mIs30Fps != 0 ? 30.0f : 60.0f;
    return mDeltaTime * mainFps() / rate;
}

void uCloud::move() {
    if (mpResource == nullptr || mStandBy) return;
    const f32 step = frameStep();
    mTimer += step;
    uCloudControl* controller = getController();
    if (controller != nullptr && !controller->isAlive()) {
        mController.set(nullptr);
        controller = nullptr;
    }
    f32 scale = 1.0f;
    if (controller != nullptr) {
        mPos = mPos + controller->mWind * (mDeltaTime / mainFps());
        scale = controller->mScale;
    }
    mRadius = 1.0f;
    for (u32 i = 0; i < mPuffNum; ++i) {
        cPuff& puff = mpPuffs[i];
        if (puff.mState == FINISHED) continue;
        movePuff(puff, step, scale);
        if (mpResource->mOriented != 0) orientPuff(puff, i, scale);
    }
    if (mPuffNum != 0 && mFinishedNum >= mPuffNum) requestDelete();
}

void uCloud::movePuff(cPuff& puff, f32 step, f32 scale) {
    const rCloud& r = *mpResource;
    if (puff.mState == WAITING && mTimer >= 0.0f && u32(mTimer) >= puff.mStartTime) puff.mState = FADING_IN;
    puff.mPosition = puff.mPosition + puff.mVelocity * step;
    if (puff.mState == FADING_IN) {
        puff.mAlpha += step * r.mFadeRate;
        if (puff.mAlpha >= 1.0f) {
            puff.mAlpha = 1.0f;
            puff.mState = SHOWN;
        }
    } else if (puff.mState == SHOWN) {
        // A puff that started later fades out earlier.
        if (!(f32(r.mShownTime - puff.mStartTime + mLatestStart) > mTimer)) puff.mState = FADING_OUT;
    } else if (puff.mState == FADING_OUT) {
        puff.mAlpha -= step * r.mFadeRate;
        if (puff.mAlpha <= 0.0f) {
            puff.mAlpha = 0.0f;
            puff.mState = FINISHED;
            ++mFinishedNum;
        }
    }
    puff.mSize += step * r.mGrowthRate;
    const KxVector3 offset = puff.mPosition * scale;
    mRadius = std::max(mRadius, std::sqrt(offset.dot(offset)) + puff.mSize * scale * 1.4142135f);
}

void uCloud::orientPuff(cPuff& puff, u32 index, f32 scale) const {
    const u32 order = mpResource->mRotationOrder[index];
    if (order <= 5) {
        const KxVector3& a = mpResource->mAngle[index];
        const KxMatrix44 r =
            rotationOfAngles(KxVector3{a.x * DEGREE, a.y * DEGREE, a.z * DEGREE, 0.0f}, u16(order));
        for (u32 row = 0; row < 3; ++row)
            for (u32 column = 0; column < 4; ++column) puff.mMatrix.m[row][column] = r.m[row][column] * scale;
    }
    const KxVector3 at = puff.mPosition * scale + mPos;
    puff.mMatrix.m[3][0] = at.x, puff.mMatrix.m[3][1] = at.y, puff.mMatrix.m[3][2] = at.z, puff.mMatrix.m[3][3] = 1.0f;
}

void uCloud::setController(uCloudControl* controller) { mController.set(controller); }
