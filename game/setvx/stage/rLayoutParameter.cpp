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

namespace {

constexpr u16 kLayoutParameterFileType = rLayoutParameter::FILE_TYPE;

}  // namespace

#include "game/setqk/stage/LayoutParameterShared.inc"

rLayoutParameter::cHitInfo::cHitInfo() { std::fill(std::begin(mOn), std::end(mOn), true); }

void rLayoutParameter::cHitInfo::buildPropertyList(KxPropertyList& list) { nQK::addStageBoolTable(this, list, mOn, HIT_NUM); }

}  // namespace nVX
