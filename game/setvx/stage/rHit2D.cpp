#include "game/setvx/stage/rHit2D.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageObjectFile.h"
#include "game/setqk/stage/StagePropertyNames.h"

KX_DEFINE_CLASS(nVX::rHit2D, cResource, 0);
KX_DEFINE_CLASS(nVX::rHit2D::cHitRegionInfo, KxObject, 0);

namespace nVX {

using namespace nQK::nStageNames;
using nQK::StageObjectFile;

void rHit2D::cHitRegionInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, kHitRect, KX_PROP_TYPE_RECT, &mRect));
    list.add(KxProperty::field(this, kHitFlag, KX_PROP_TYPE_S32, &mHitFlag));
    list.add(KxProperty::field(this, kConditionFlag, KX_PROP_TYPE_S32, &mConditionFlag));
}

void rHit2D::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    using T = rHit2D;
    list.add(KxProperty::field(this, "mPointOutType", KX_PROP_TYPE_S32, &mPointOutType));
    list.add(KxProperty::field(this, kEventCut, KX_PROP_TYPE_U32, &mEventCut));
    list.add(KxProperty::field(this, kFlagType, KX_PROP_TYPE_U32, &mFlagType));
    list.add(KxProperty::arrayAccessor<&T::getHitValue, nullptr, &T::getHitCount, &T::resizeNothing>(
        this, kHits, KX_PROP_TYPE_CLASS));
    list.add(KxProperty::field(this, kHitNum, KX_PROP_TYPE_U32, &mHitNum));
}

namespace {

// The one class a file may create: the file's records are all embedded.
const KxDTI* const kKinds[] = {&rHit2D::cHitRegionInfo::DTI};

}  // namespace

bool rHit2D::load(KxStream& stream) {
    const bool read = StageObjectFile::read(stream, FILE_TYPE, this, kKinds, 1);
    if (mHitNum > HIT_MAX) mHitNum = HIT_MAX;
    return read;
}

bool rHit2D::save(KxStream& stream) { return StageObjectFile::write(stream, FILE_TYPE, this); }

}  // namespace nVX
