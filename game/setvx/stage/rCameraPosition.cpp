#include "game/setvx/stage/rCameraPosition.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageObjectFile.h"

KX_DEFINE_CLASS(nVX::rCameraPosition, cResource, 0);
KX_DEFINE_CLASS(nVX::rCameraPosition::cCameraPositionInfo, KxObject, 0);

namespace nVX {

using nQK::StageObjectFile;

void rCameraPosition::cCameraPositionInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mCut", KX_PROP_TYPE_S32, &mCut));
    for (u32 i = 0; i < POSITION_NUM; ++i) {
        list.add(KxProperty::field(this, StageObjectFile::elementName(i), KX_PROP_TYPE_S8, &mTransition[i]));
    }
}

void rCameraPosition::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    using T = rCameraPosition;
    list.add(KxProperty::arrayAccessor<&T::getDataValue, nullptr, &T::getDataCount, &T::resizeNothing>(
        this, "mData", KX_PROP_TYPE_CLASS));
    list.add(KxProperty::arrayAccessor<&T::getLookDownCut, &T::setLookDownCut, &T::getLookDownCutCount,
                                       &T::resizeLookDownCuts>(this, "mLookDownCuts", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mHammerOneCut", KX_PROP_TYPE_U32, &mHammerOneCut));
    list.add(KxProperty::field(this, "mHammerThreeCut", KX_PROP_TYPE_U32, &mHammerThreeCut));
}

void rCameraPosition::setLookDownCut(u32 cut, u32 index) {
    if (index < mLookDownCuts.size()) mLookDownCuts[index] = cut;
}

void rCameraPosition::resizeLookDownCuts(u32 count) { mLookDownCuts.resize(std::min(count, LOOK_DOWN_CUT_MAX)); }

namespace {

// The one class a file may create: the file's records are all embedded.
const KxDTI* const kKinds[] = {&rCameraPosition::cCameraPositionInfo::DTI};

}  // namespace

bool rCameraPosition::load(KxStream& stream) { return StageObjectFile::read(stream, FILE_TYPE, this, kKinds, 1); }

bool rCameraPosition::save(KxStream& stream) { return StageObjectFile::write(stream, FILE_TYPE, this); }

s32 rCameraPosition::getCut(s32 position) const { return isPosition(position) ? mData[position].mCut : -1; }

s32 rCameraPosition::getTransition(s32 from, s32 to) const {
    return isPosition(from) && isPosition(to) ? mData[from].mTransition[to] : 0;
}

}  // namespace nVX
