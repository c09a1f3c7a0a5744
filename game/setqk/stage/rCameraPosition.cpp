#include "game/setqk/stage/rCameraPosition.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageObjectFile.h"

KX_DEFINE_CLASS(nQK::rCameraPosition, cResource, 0);
KX_DEFINE_CLASS(nQK::rCameraPosition::cCameraPositionInfo, KxObject, 0);

namespace nQK {

namespace {

constexpr u16 kCameraPositionFileType = StageObjectFile::TYPE_CAMERA_POSITION;

}  // namespace

#include "game/setqk/stage/CameraPositionShared.inc"

}  // namespace nQK
