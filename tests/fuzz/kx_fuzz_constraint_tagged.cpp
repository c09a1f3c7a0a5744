// Loads fuzzer bytes as a tagged constraint resource: the first byte picks
// the kind (in the fixture's order), the rest is the file. A resource that
// loads is bound to a unit of its kind (without a model), so its body goes
// through the unit's joint-number check (a tiny chain builds its groups and
// nodes from every record, then runs its stretch, angle and contact passes
// on nodes laid along a line, whatever the records' values). A rotation
// limit clamps angles, which must stay finite whatever its limits; an
// eyeball rewrites its members' ranges, which must stay within its settings.
// A multi-parent makes exactly as many nodes as the file's count, numbered
// from its bytes; a parent keeps the body's numbers.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/chain/uCnsTinyChain.h"
#include "physics/constraint/uCnsLookAtEyeball.h"
#include "physics/constraint/uCnsParent.h"
#include "physics/constraint/uCnsParentN.h"
#include "physics/constraint/uCnsScaleNormalize.h"

namespace {

// The passes that need no model, a few times over the records' nodes.
void stepTinyChain(uCnsTinyChain& unit) {
    for (u32 g = 0; g < unit.getGroupNum(); ++g) {
        uCnsTinyChain::cChainGroup& group = *unit.getChainGroup(g);
        group.mBaseMat = KxMatrix44::identity();
        for (u32 i = 0; i < group.getNodeNum(); ++i) {
            uCnsTinyChain::cChainNode& node = *group.getChainNode(i);
            node.mMat.m[3][0] = f32(i);
            node.mMat.m[3][1] = f32(g);
            node.mPrevPos = {f32(i), f32(g), 0.0f, 0.0f};
            node.mRestLength = node.mR;
        }
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (u32 g = 0; g < unit.getGroupNum(); ++g) {
            uCnsTinyChain::cChainGroup& group = *unit.getChainGroup(g);
            group.solveStretch();
            group.solveAngle();
            group.solveSelfCollision();
            if (g + 1 < unit.getGroupNum()) group.solveChainCollision(*unit.getChainGroup(g + 1));
        }
    }
}

// Finite angles come out of the clamp finite, whatever the limits.
void clampRotateLimit(uCnsRotateLimit& unit) {
    for (f32 angle : {-3.0f, -0.5f, 0.0f, 0.7f, 3.1f}) {
        KxVector3 angles{angle, -angle, angle * 0.5f, 0.0f};
        unit.limitAngles(angles);
        if (!std::isfinite(angles.x) || !std::isfinite(angles.y) || !std::isfinite(angles.z)) abort();
    }
}

// The ranges never open past the settings (degrees, within 180), at any weight.
void checkEyeRanges(uCnsLookAtEyeball& unit) {
    const f32 slack = 1e-3f;
    for (f32 weight : {1.0f, 0.5f, 0.0f, 2.0f}) {
        unit.mBlend = unit.mBlendWeight = weight;
        unit.move();
        for (uCnsRotateLimit* limit : {&unit.leftLimit(), &unit.rightLimit()}) {
            const KxVector3 low = limit->getRotMin(), high = limit->getRotMax();
            if (!(high.x <= unit.getLimitDown() + slack) || !(-low.x <= unit.getLimitUp() + slack)) abort();
            if (!(high.y <= 180.0f + slack) || !(low.y >= -180.0f - slack)) abort();
            clampRotateLimit(*limit);
        }
    }
}

void checkParentN(const uCnsParentN& unit, const rCnsParentN& resource) {
    const u32 count = resource.mData.jointNum;
    if (unit.getNodeNum() != count || unit.mAttr != resource.mData.attr) abort();
    for (u32 i = 0; i < count; ++i) {
        const uCnsParentN::cParentNode* node = unit.getParentNode(i);
        if (node->mJointNo != resource.getJointNumbers()[i] ||
            node->mParentJointNo != resource.getJointNumbers()[count + i]) {
            abort();
        }
    }
}

void checkParent(const uCnsParent& unit, const rCnsParent& resource) {
    if (unit.getAttr() != resource.mData.attr || unit.getJointNo() != resource.mData.jointNo ||
        unit.getParentJointNo() != resource.mData.parentNo) {
        abort();
    }
}

struct Kind {
    const KxDTI* resource;
    const KxDTI* unit;
};

Kind kindOf(uint8_t selector) {
    const std::string& name = nModelFixture::taggedConstraintKinds()[selector % nModelFixture::taggedConstraintKinds().size()];
    if (name == "scl") return {&rCnsScaleNormalize::DTI, &uCnsScaleNormalize::DTI};
    if (name == "ctc") return {&rCnsTinyChain::DTI, &uCnsTinyChain::DTI};
    if (name == "lim") return {&rCnsRotateLimit::DTI, &uCnsRotateLimit::DTI};
    if (name == "lat") return {&rCnsLookAt::DTI, &uCnsLookAt::DTI};
    if (name == "eye") return {&rCnsLookAtEyeball::DTI, &uCnsLookAtEyeball::DTI};
    if (name == "par") return {&rCnsParent::DTI, &uCnsParent::DTI};
    if (name == "pan") return {&rCnsParentN::DTI, &uCnsParentN::DTI};
    return {nullptr, nullptr};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    const Kind kind = kindOf(data[0]);
    if (kind.resource == nullptr) return 0;
    auto* resource = static_cast<rConstraint*>(const_cast<KxDTI*>(kind.resource)->newInstance());
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data + 1), static_cast<u32>(size - 1), KxMemoryStream::READABLE);
    if (resource->load(stream)) {
        auto* unit = static_cast<uConstraint*>(const_cast<KxDTI*>(kind.unit)->newInstance());
        unit->setResourceParams(resource);
        if (unit->getPriority() != resource->mPri || unit->mID != resource->mID) abort();
        if (unit->isKindOf(&uCnsTinyChain::DTI)) stepTinyChain(*static_cast<uCnsTinyChain*>(unit));
        if (unit->isKindOf(&uCnsRotateLimit::DTI)) clampRotateLimit(*static_cast<uCnsRotateLimit*>(unit));
        if (unit->isKindOf(&uCnsLookAtEyeball::DTI)) checkEyeRanges(*static_cast<uCnsLookAtEyeball*>(unit));
        if (unit->isKindOf(&uCnsParentN::DTI))
            checkParentN(*static_cast<uCnsParentN*>(unit), *static_cast<rCnsParentN*>(resource));
        if (unit->isKindOf(&uCnsParent::DTI))
            checkParent(*static_cast<uCnsParent*>(unit), *static_cast<rCnsParent*>(resource));
        unit->setResourceParams(nullptr);
        kxDelete(unit);
    }
    kxDelete(resource);
    return 0;
}
