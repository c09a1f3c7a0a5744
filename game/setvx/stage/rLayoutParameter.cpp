#include "game/setvx/stage/rLayoutParameter.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageLists.h"
#include "game/setqk/stage/StageObjectFile.h"
#include "game/setqk/stage/StagePropertyNames.h"

KX_DEFINE_CLASS(nVX::rLayoutParameter, cResource, 0);
KX_DEFINE_CLASS(nVX::rLayoutParameter::cOrnamentInfo, KxObject, 0);
KX_DEFINE_CLASS(nVX::rLayoutParameter::cPositionInfo, KxObject, 0);
KX_DEFINE_CLASS(nVX::rLayoutParameter::cHitInfo, KxObject, 0);
KX_DEFINE_CLASS(nVX::rLayoutParameter::cAngleInfo, KxObject, 0);
KX_DEFINE_CLASS(nVX::rLayoutParameter::cTalkableInfo, KxObject, 0);

namespace nVX {

using namespace nQK::nStageNames;
using nQK::addStageBoolTable;
using nQK::emptyStageList;

namespace {

const KxDTI* const kKinds[] = {&rLayoutParameter::cOrnamentInfo::DTI, &rLayoutParameter::cPositionInfo::DTI,
                               &rLayoutParameter::cHitInfo::DTI, &rLayoutParameter::cAngleInfo::DTI,
                               &rLayoutParameter::cTalkableInfo::DTI};

}  // namespace

rLayoutParameter::cOrnamentInfo::cOrnamentInfo() { std::fill(std::begin(mVisible), std::end(mVisible), true); }

void rLayoutParameter::cOrnamentInfo::buildPropertyList(KxPropertyList& list) {
    addStageBoolTable(this, list, mVisible, CUT_NUM);
}

rLayoutParameter::cPositionInfo::cPositionInfo() { showAll(); }

void rLayoutParameter::cPositionInfo::showAll(u32) { std::fill(std::begin(mVisible), std::end(mVisible), true); }

void rLayoutParameter::cPositionInfo::hideAll(u32) { std::fill(std::begin(mVisible), std::end(mVisible), false); }

void rLayoutParameter::cPositionInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mCutNo", KX_PROP_TYPE_U32, &mCutNo));
    list.add(KxProperty::event<&cPositionInfo::showAll>(this, kAllOn));
    list.add(KxProperty::event<&cPositionInfo::hideAll>(this, kAllOff));
    addStageBoolTable(this, list, mVisible, POSITION_NUM);
}

rLayoutParameter::cHitInfo::cHitInfo() { std::fill(std::begin(mOn), std::end(mOn), true); }

void rLayoutParameter::cHitInfo::buildPropertyList(KxPropertyList& list) { addStageBoolTable(this, list, mOn, HIT_NUM); }

void rLayoutParameter::cAngleInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mCutNo", KX_PROP_TYPE_U8, &mCutNo));
    list.add(KxProperty::field(this, "mPosition", KX_PROP_TYPE_U8, &mPosition));
    list.add(KxProperty::field(this, "mAngle", KX_PROP_TYPE_S16, &mAngle));
}

void rLayoutParameter::cTalkableInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_S32, &mId));
}

rLayoutParameter::rLayoutParameter() {
    mAttr = ATTR;
    for (KxArray* list : {&mOrnamentList, &mPositionList, &mHitList, &mAngleList, &mTalkableList}) {
        list->setAutoDelete(true);
    }
}

rLayoutParameter::~rLayoutParameter() {
    clear();
    emptyStageList(mTalkableList);
}

void rLayoutParameter::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mOrnamentList", KX_PROP_TYPE_CLASS, &mOrnamentList));
    list.add(KxProperty::field(this, "mPositionList", KX_PROP_TYPE_CLASS, &mPositionList));
    list.add(KxProperty::field(this, "mHitList", KX_PROP_TYPE_CLASS, &mHitList));
    list.add(KxProperty::field(this, "mAngleList", KX_PROP_TYPE_CLASS, &mAngleList));
    list.add(KxProperty::field(this, "mTalkableList", KX_PROP_TYPE_CLASS, &mTalkableList));
    cResource::buildPropertyList(list);
}

bool rLayoutParameter::load(KxStream& stream) {
    const bool read = nQK::StageObjectFile::read(stream, FILE_TYPE, this, kKinds, u32(std::size(kKinds)));
    nQK::StageList lists[] = {{&mOrnamentList, kKinds[0]}, {&mPositionList, kKinds[1]}, {&mHitList, kKinds[2]},
                              {&mAngleList, kKinds[3]},    {&mTalkableList, kKinds[4]}};
    nQK::claimStageLists(this, lists, u32(std::size(lists)));
    return read;
}

bool rLayoutParameter::save(KxStream& stream) { return nQK::StageObjectFile::write(stream, FILE_TYPE, this); }

void rLayoutParameter::clear() {
    for (KxArray* list : {&mOrnamentList, &mPositionList, &mHitList, &mAngleList}) emptyStageList(*list);
}

bool rLayoutParameter::isTalkable(s32 id) const {
    for (u32 i = 0; i < mTalkableList.getLength(); ++i) {
        const auto* entry = static_cast<const cTalkableInfo*>(mTalkableList.get(i));
        if (entry != nullptr && entry->matches(id)) return true;
    }
    return false;
}

}  // namespace nVX
