// Loads fuzzer bytes as a serialised constraint resource: the first byte
// picks the kind (in the fixture's order), the rest is the object
// serialiser's image, read into a resource of that kind with its type value.
// A resource that loads must save and load again to the same priority and id.
// A joint offset that loads with finite settings is bound to its unit, and
// its offset of a plain, a scaled and a collapsed local matrix stays finite.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/ConstraintSerialWriter.h"
#include "physics/constraint/rCnsIK.h"
#include "physics/constraint/uCnsJointOffset.h"
#include "physics/constraint/uCnsScaleNormalize.h"

namespace {

bool finite3(const KxVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void checkJointOffset(rCnsJointOffset* resource) {
    if (!finite3(resource->mRot) || !finite3(resource->mScl) || !finite3(resource->mTrans)) return;
    if (std::fabs(resource->mRot.x) + std::fabs(resource->mRot.y) + std::fabs(resource->mRot.z) > 1e6f) return;
    if (std::fabs(resource->mScl.x) + std::fabs(resource->mScl.y) + std::fabs(resource->mScl.z) > 1e6f) return;
    if (std::fabs(resource->mTrans.x) + std::fabs(resource->mTrans.y) + std::fabs(resource->mTrans.z) > 1e6f) return;
    auto* unit = static_cast<uCnsJointOffset*>(uCnsJointOffset::DTI.newInstance());
    unit->setResourceParams(resource);
    KxMatrix44 scaled = KxMatrix44::identity();
    scaled.m[0][0] = 2.0f;
    KxMatrix44 collapsed = KxMatrix44::identity();
    collapsed.m[1][1] = 0.0f;
    for (const KxMatrix44& local : {KxMatrix44::identity(), scaled, collapsed}) {
        for (f32 weight : {0.0f, 0.5f, 1.0f}) {
            const KxMatrix44 out = unit->offsetLocal(local, weight);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    if (!std::isfinite(out.m[r][c])) abort();
            if (local.m[1][1] == 0.0f && (out.m[1][0] != 0.0f || out.m[1][1] != 0.0f || out.m[1][2] != 0.0f)) abort();
        }
    }
    unit->setResourceParams(nullptr);
    kxDelete(unit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    const auto& kinds = nModelFixture::serializedConstraintKinds();
    const nModelFixture::SerializedConstraintKind& kind = kinds[data[0] % kinds.size()];
    KxDTI* record = cResource::DTI.findByName(kind.className);
    if (record == nullptr) abort();
    auto* resource = static_cast<rConstraint*>(record->newInstance());
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data + 1), static_cast<u32>(size - 1), KxMemoryStream::READABLE);
    if (resource->loadSerialized(stream, kind.type, record)) {
        if (resource->isKindOf(&rCnsJointOffset::DTI)) checkJointOffset(static_cast<rCnsJointOffset*>(resource));
        std::vector<uint8_t> saved(1u << 16);
        KxMemoryStream out;
        out.attach(saved.data(), static_cast<u32>(saved.size()), KxMemoryStream::WRITABLE);
        if (resource->saveSerialized(out, kind.type, record)) {
            auto* again = static_cast<rConstraint*>(record->newInstance());
            KxMemoryStream back;
            back.attach(saved.data(), out.tell(), KxMemoryStream::READABLE);
            if (!again->loadSerialized(back, kind.type, record) || again->mPri != resource->mPri ||
                again->mID != resource->mID) {
                abort();
            }
            kxDelete(again);
        }
    }
    kxDelete(resource);
    return 0;
}
