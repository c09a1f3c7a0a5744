#pragma once
// Least forms of the stage units of both episode sets that the unit manager's
// factories make: the layout schedulers (a schedule player on the scheduler
// line holding the place's layout), the place layouts with their motion
// camera and colour fog, and the VX set's background camera models the
// background fader tints. The stages are game/setqk/stage/uScene.h and
// game/setvx/stage/uScene.h.
#include "app/unit/cUnitRef.h"
#include "app/unit/uScheduler.h"
#include "fx/environment/uColorFog.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/camera/uCameraModel.h"
#include "game/setqk/model/uAppCameraModel.h"
#include "game/setvx/model/uAppCameraModel.h"
#include "game/unit/AppSceneState.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/unit/uAppUnit.h"

class sAppTable;

// What the scenes of both sets share: the fog density of the layout's
// colour fog.
class AppSceneFog {
public:
    // "mDensity" of the layout's alive colour fog; -1.0 without either.
    static f32 getDensity(const cUnitRef& layoutFog);
    // Written only when the fog is there and alive.
    static void setDensity(const cUnitRef& layoutFog, f32 density);
};

// What the layouts, layout schedulers and scenes of both sets share: the
// unit references they hold and the units they make.
class AppStageParts {
public:
    // A motion camera filed on the camera line; null when it cannot be filed.
    static uAppMotionCamera* createMotionCamera();
    // Asks the referenced unit to delete itself and clears the reference.
    static void deleteHeld(cUnitRef& ref);
    // The layout's camera position where the layout keeps one, else the
    // scene's own; 0 without a layout.
    template <class Layout>
    static s32 cameraPositionOf(const Layout* layout, s32 stored) {
        if constexpr (requires { layout->getCameraPosition(); }) return layout != nullptr ? layout->getCameraPosition() : 0;
        else return layout != nullptr ? stored : 0;
    }
};

// The layout scheduler each set declares alike; the layouts are in
// game/setqk/stage and game/setvx/stage.
#define KX_APP_STAGE_CLASSES()                                                 \
    /* Plays a place's schedule and holds the place's layout. */               \
    class uLayoutScheduler : public uScheduler {                               \
        KX_DECLARE_CLASS(uLayoutScheduler)                                     \
                                                                               \
    public:                                                                    \
        /* The layout unit, or null until it is filed. */                      \
        uAppLayout* getLayout() const { return static_cast<uAppLayout*>(mpLayout.get()); } \
        void setLayout(uAppLayout* layout) { mpLayout.set(layout); }           \
        /* ---- Building the place (AppLayoutSchedulers.cpp) ----           \
           Attaches the schedule, runs two moves so that its frame-0 tracks    \
           make and place their units, and keeps the unit of its "Layout"     \
           track; while the sub-panel controller is open the layout's camera   \
           becomes the stage camera at cut 0. */                               \
        void setScheduler(rScheduler* schedule);                               \
        /* Detaching the schedule deletes the units it made. */                \
        void requestDelete() override;                                         \
                                                                               \
    private:                                                                   \
        cUnitRef mpLayout;                                                     \
    };

namespace nQK {
constexpr u32 SCENE_STATE_BYTES = 5216;
KX_APP_STAGE_CLASSES()
}  // namespace nQK

namespace nVX {
constexpr u32 SCENE_STATE_BYTES = 4304;

KX_APP_STAGE_CLASSES()
}  // namespace nVX

#undef KX_APP_STAGE_CLASSES

// The VX stage, which callers of this header reach with the layout schedulers.
#include "game/setvx/stage/uScene.h"

#include "game/setqk/stage/uScene.h"
