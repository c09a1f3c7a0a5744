#pragma once
// sSkeletonMain: the game's main system. Its constructor creates every
// singleton system in a fixed order and sets them up; its frame step runs
// them in a fixed order once a frame; its destructor deletes them in another
// fixed order. It replaces the scenario system and the table set when the
// launcher changes the episode set. Only the table set, and the scenario
// system in the clear and debug-menu fan-outs, may be missing: any other
// system that cannot be made ends the start with a fatal error.
#include "app/main/sMain.h"
#include "game/app/cAppMainLink.h"

class KxAllocator;
class sAchievement;
class sAI;
class sAppArea;
class sAppCamera;
class sAppEffect;
class sAppFade;
class sAppFilter;
class sAppFlag;
class sAppGUI;
class sAppGuide;
class sAppLight;
class sAppPad;
class sAppRender;
class sAppResource;
class sAppSaveData;
class sAppSound;
class sAppTable;
class sAppTool;
class sAppUnit;
class sAppVibration;
class sAutoPlay;
class sAutoSave;
class sBenchmark;
class sCapture;
class sCollision;
class sCoprocessor;
class sGpuParticle;
class sGrass;
class sInputAction;
class sKeyboard;
class sLauncher;
class sMouse;
class sNetwork;
class sOccluder;
class sOption;
class sPlatformUtil;
class sPrimitive;
class sRemoteProcedure;
class sResume;
class sScenario;
class sScene;
class sShader2;
class sShadow;
class sSyncPoint;
class sVibration;
class sZone;
namespace nPhysics {
class System;
}

class sSkeletonMain : public sMain {
    KX_DECLARE_CLASS(sSkeletonMain)

public:
    static constexpr f32 FRAME_RATE = 30.0f;
    static constexpr f32 FAST_FORWARD_SPEED = cAppMainLink::FAST_FORWARD_SPEED;
    static constexpr u32 SYNC_POINT_POOL_BYTES = 0x6000;
    static constexpr u32 START_JOB_THREADS = 1;

    sSkeletonMain();
    ~sSkeletonMain() override;
    static sSkeletonMain* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void clear() override;
    void update() override { frameStep(); }
    // One frame of every system.
    void frameStep();
    void buildDebugMenu(KxPropertyList& list) override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    // Follows the launcher's episode set: the scenario system and the table
    // set of the set chosen.
    void switchEpisodeSet();

    sSyncPoint* getSyncPoint() const { return mpSyncPoint; }
    sScenario* getScenario() const { return mpScenario; }
    sAppTable* getAppTable() const { return mpAppTable; }
    sLauncher* getLauncher() const { return mpLauncher; }
    f32 getFastForwardSpeed() const { return mFastForwardSpeed; }

    sLauncher* mpLauncher = nullptr;
    sAppResource* mpResource = nullptr;
    sPlatformUtil* mpPlatformUtil = nullptr;
    sAppUnit* mpUnit = nullptr;
    sAppRender* mpRender = nullptr;
    sAppGuide* mpGuide = nullptr;
    sNetwork* mpNetwork = nullptr;
    sRemoteProcedure* mpRPC = nullptr;
    sAchievement* mpAchievement = nullptr;
    sAppCamera* mpCamera = nullptr;
    sShader2* mpShader2 = nullptr;
    sAppTool* mpTool = nullptr;
    sAppPad* mpPad = nullptr;
    sAppSaveData* mpSavedata = nullptr;
    sAutoSave* mpAutoSave = nullptr;
    sMouse* mpMouse = nullptr;
    sKeyboard* mpKeyboard = nullptr;
    sScene* mpScene = nullptr;
    sAppGUI* mpGUI = nullptr;
    sAppEffect* mpEffect = nullptr;
    sCollision* mpCollision = nullptr;
    sCapture* mpCapture = nullptr;
    sAppArea* mpArea = nullptr;
    sGpuParticle* mpGpuParticle = nullptr;
    sAppSound* mpSound = nullptr;
    sAppFade* mpAppFade = nullptr;
    sAppFilter* mpAppFilter = nullptr;
    sAppFlag* mpAppFlag = nullptr;
    sAppLight* mpAppLight = nullptr;
    KxObject* mpAppLog = nullptr;
    sAppTable* mpAppTable = nullptr;
    sAppVibration* mpAppVibration = nullptr;
    sScenario* mpScenario = nullptr;
    sInputAction* mpInputAction = nullptr;
    sOption* mpOption = nullptr;
    sAutoPlay* mpAutoPlay = nullptr;
    sResume* mpResume = nullptr;
    sVibration* mpVibration = nullptr;
    sBenchmark* mpBenchmark = nullptr;
    nPhysics::System* mpPhysics2 = nullptr;
    sAI* mpAI = nullptr;
    sZone* mpZone = nullptr;
    sGrass* mpGrass = nullptr;
    sPrimitive* mpPrimitive = nullptr;
    sOccluder* mpOccluder = nullptr;
    sSyncPoint* mpSyncPoint = nullptr;
    sShadow* mpShadow = nullptr;
    sCoprocessor* mpCoprocessor = nullptr;

private:
    void markSharedAllocatorsLocked();
    void createSystems();
    void setUpSystems();
    void stepFrameStart();
    void stepUpdates();
    void stepFrameEnd();
    // Steps 30 and 33: the GUI's and the GPU particles' frame ends.
    void endBufferedFrame();
    void deleteSystems();
    void replaceTables(KxDTI* record);
    void replaceScenario(KxDTI* record);

    static sSkeletonMain* mpInstance;
    f32 mFastForwardSpeed = FAST_FORWARD_SPEED;
    bool mFirstFrame = true;
};
