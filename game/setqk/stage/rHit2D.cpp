#include "game/setqk/stage/rHit2D.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageObjectFile.h"
#include "game/setqk/stage/StagePropertyNames.h"

KX_DEFINE_CLASS(nQK::rHit2D, cResource, 0);
KX_DEFINE_CLASS(nQK::rHit2D::cHitRegionInfo, KxObject, 0);

namespace nQK {

namespace {

constexpr u16 kHit2DFileType = StageObjectFile::TYPE_HIT_2D;

}  // namespace

#include "game/setqk/stage/Hit2DShared.inc"

}  // namespace nQK
