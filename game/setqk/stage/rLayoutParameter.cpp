#include "game/setqk/stage/rLayoutParameter.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageLists.h"
#include "game/setqk/stage/StageObjectFile.h"
#include "game/setqk/stage/StagePropertyNames.h"

KX_DEFINE_CLASS(nQK::rLayoutParameter, cResource, 0);
KX_DEFINE_CLASS(nQK::rLayoutParameter::cOrnamentInfo, KxObject, 0);
KX_DEFINE_CLASS(nQK::rLayoutParameter::cPositionInfo, KxObject, 0);
KX_DEFINE_CLASS(nQK::rLayoutParameter::cHitInfo, KxObject, 0);
KX_DEFINE_CLASS(nQK::rLayoutParameter::cAngleInfo, KxObject, 0);
KX_DEFINE_CLASS(nQK::rLayoutParameter::cTalkableInfo, KxObject, 0);

namespace nQK {

namespace {

constexpr u16 kLayoutParameterFileType = StageObjectFile::TYPE_LAYOUT_PARAMETER;

}  // namespace

#include "game/setqk/stage/LayoutParameterShared.inc"

rLayoutParameter::cHitInfo::cHitInfo() { std::fill(std::begin(mActive), std::end(mActive), true); }

void rLayoutParameter::cHitInfo::buildPropertyList(KxPropertyList& list) { nQK::addStageBoolTable(this, list, mActive, CUT_NUM); }

}  // namespace nQK
