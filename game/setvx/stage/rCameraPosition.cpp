#include "game/setvx/stage/rCameraPosition.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageObjectFile.h"

KX_DEFINE_CLASS(nVX::rCameraPosition, cResource, 0);
KX_DEFINE_CLASS(nVX::rCameraPosition::cCameraPositionInfo, KxObject, 0);

namespace nVX {

namespace {

constexpr u16 kCameraPositionFileType = rCameraPosition::FILE_TYPE;

}  // namespace

#include "game/setqk/stage/CameraPositionShared.inc"

}  // namespace nVX
