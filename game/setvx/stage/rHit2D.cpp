#include "game/setvx/stage/rHit2D.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageObjectFile.h"
#include "game/setqk/stage/StagePropertyNames.h"

KX_DEFINE_CLASS(nVX::rHit2D, cResource, 0);
KX_DEFINE_CLASS(nVX::rHit2D::cHitRegionInfo, KxObject, 0);

namespace nVX {

namespace {

constexpr u16 kHit2DFileType = rHit2D::FILE_TYPE;

}  // namespace

#include "game/setqk/stage/Hit2DShared.inc"

}  // namespace nVX
