#pragma once
// The camera changes the menu areas make on the camera system: a place's
// layout camera on viewport 0 and, when they leave, the top GUI camera back.
class cUnit;
class uCamera;

namespace nAreaCamera {

// The motion camera of a layout scheduler's layout (either set), or null.
uCamera* layoutCameraOf(cUnit* scheduler);
// Puts `camera` on viewport 0; nothing for none, so the viewport keeps the
// camera it has.
void putOnViewport0(uCamera* camera);
// The top GUI camera on viewport 0 when it is a camera, else none.
void restoreTopGUICamera();
// The camera system's stage-on-top switch.
void setStageOnTop(bool on);

}  // namespace nAreaCamera
