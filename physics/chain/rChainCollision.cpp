#include "physics/chain/rChainCollision.h"

#include <cmath>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rChainCollision, cResource, 0);

rChainCollision::rChainCollision() { mAttr = ATTR_NATIVE; }

bool rChainCollision::validate(const nChain::cImage& image) {
    const u32 count = image.count();
    if (!image.holds(nChain::cImage::HEADER_SIZE, u64{count} * sizeof(Shape))) return false;
    const auto* shapes = reinterpret_cast<const Shape*>(image.data() + nChain::cImage::HEADER_SIZE);
    for (u32 i = 0; i < count; ++i) {
        const Shape& shape = shapes[i];
        if (shape.mKind > KIND_ROTATED_BOX || shape.mJointNo > MAX_JOINT_NO) return false;
        if (shape.hasSecondJoint() && shape.mJointNo2 > MAX_JOINT_NO) return false;
        if (!std::isfinite(shape.mRadius) || shape.mRadius < 0.0f) return false;
    }
    return true;
}

bool rChainCollision::load(KxStream& stream) {
    unload();
    if (!mImage.loadValid(stream, MAGIC, VERSION, &validate)) return false;
    mShapeNum = mImage.count();
    mpShapes = reinterpret_cast<const Shape*>(mImage.data() + nChain::cImage::HEADER_SIZE);
    mChangeStamp = nChain::nextChangeStamp();
    return true;
}

void rChainCollision::unload() {
    mImage.release();
    mShapeNum = 0;
    mpShapes = nullptr;
}
