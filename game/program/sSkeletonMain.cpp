#include "game/program/sSkeletonMain.h"

#include <new>
#include <utility>

#include "app/area/sResume.h"
#include "app/input/sKeyboard.h"
#include "app/input/sMouse.h"
#include "app/main/KxCallTrace.h"
#include "app/main/sApp.h"
#include "game/program/aViewer.h"
#include "app/system/sCoprocessor.h"
#include "app/system/sPlatformUtil.h"
#include "app/unit/sBenchmark.h"
#include "app/unit/sSyncPoint.h"
#include "app/vibration/sVibration.h"
#include "core/container/KxArray.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "fx/grass/sGrass.h"
#include "fx/movie/uMovie.h"
#include "fx/shadow/sShadow.h"
#include "fx/capture/sCapture.h"
#include "game/app/area/ScreenAreas.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAutoSave.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/setqk/CharacterCommands.h"
#include "game/sound/cMovieSoundOutput.h"
#include "game/table/sAppTable.h"
#include "model/resource/rModel.h"
#include "net/sNetwork.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/rigid/nPhysicsSystem.h"
#include "render/device/sAppRender.h"
#include "render/material/rMaterial.h"
#include "render/primitive/sPrimitive.h"
#include "render/scene/sScene.h"
#include "render/shader/sShader2.h"
#include "world/ai/sAI.h"
#include "world/zone/sZone.h"

KX_DEFINE_CLASS(sSkeletonMain, sMain, 0);

sSkeletonMain* sSkeletonMain::mpInstance = nullptr;

namespace {

constexpr u32 kViewerBenchmarkFrames = 100;
constexpr u32 kSceneCapacity = 2048;
constexpr u32 kShadowKeys = 64;
constexpr u32 kToolBytes = 0x100000;
constexpr u32 kCameraLayer = 17;
constexpr const char* kShaderPackage = "custom_shaders\\CustomShaderPackage";

// A system of class T from its record's allocator, 16-byte aligned; null
// when the allocator has no memory.
template <class T, class... Args>
T* makeSystem(const char* name, Args&&... args) {
    kxTraceCall(name, "create");
    KxAllocator* allocator = kxAllocatorOf(&T::DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(sizeof(T), 16, T::DTI.getId()) : nullptr;
    if (block == nullptr) return nullptr;
    return ::new (block) T(std::forward<Args>(args)...);
}

// Every system but the table set and the scenario system is used without a
// check from here on, so one that could not be made ends the start.
template <class T>
T* require(T* system, const char* member) {
    if (system == nullptr) {
        kxFatalError("Main : Error : sSkeletonMain::sSkeletonMain() '%s' : Failed to allocate memory\n", member);
    }
    return system;
}

template <class T>
void deleteSystem(T*& system, const char* name) {
    if (system == nullptr) return;
    kxTraceCall(name, "delete");
    kxDelete(system);
    system = nullptr;
}

void markLocked(KxAllocator* allocator) {
    if (allocator != nullptr) allocator->setAttr(allocator->getAttr() | KX_ALLOC_LOCK_ALWAYS);
}

// The program renders on the device and presents through its main window. A
// main system built without a window the GPU can present to (the scripted
// windows of tests) gets the device-less stand-in, which keeps the arguments.
sAppRender* makeRender() {
    constexpr sAppRender::DeviceParam param{0x303, 0x600000, 0x200000, 0x200000, 0x80000, 1, 0, 574};
    const sApp* app = sApp::getInstance();
    const nWin::Window* window = app != nullptr ? app->getMainWindow() : nullptr;
    if (window == nullptr || window->native() == nullptr) return makeSystem<sAppRender>("sAppRender", param);
    return makeSystem<sAppRender>("sAppRender", param.mFlags, param.mCommandBytes, param.mUnusedBytes,
                                  param.mVertexRingBytes, param.mIndexRingBytes, param.mHdrFormat,
                                  param.mAntiAliasMode, param.mSceneAttributes);
}

// The game's view of the main system. It is filed exactly while the main
// system's instance is set, so there is always one to answer for; it lives
// outside the class, whose record keeps its size.
class cSkeletonMainLink final : public cAppMainLink {
public:
    sAppTable* getAppTable() const override { return main().getAppTable(); }
    sScenario* getScenario() const override { return main().getScenario(); }
    sAchievement* getAchievement() const override { return main().mpAchievement; }
    f32 getFastForwardSpeed() const override { return main().getFastForwardSpeed(); }
    void switchEpisodeSet() override { main().switchEpisodeSet(); }

private:
    static sSkeletonMain& main() { return *sSkeletonMain::getInstance(); }
};

cSkeletonMainLink gGameLink;

}  // namespace

sSkeletonMain::sSkeletonMain() {
    mpInstance = this;
    cAppMainLink::file(&gGameLink);
    markSharedAllocatorsLocked();
    kxAllocatorSlots[KX_SLOT_TEST_UNIT] = kxAllocatorSlots[KX_SLOT_UNIT];
    createSystems();
    setUpSystems();
}

void sSkeletonMain::markSharedAllocatorsLocked() {
    markLocked(kxAllocatorOf(&cResource::DTI));
    markLocked(kxAllocatorOf(&cSystem::DTI));
    markLocked(kxAllocatorOf(&KxArray::DTI));
    markLocked(kxAllocatorSlots[KX_SLOT_TEMPORARY]);
    markLocked(kxAllocatorSlots[KX_SLOT_STRING]);
    markLocked(kxAllocatorSlots[KX_SLOT_GLOBAL]);
}

void sSkeletonMain::createSystems() {
    mpLauncher = require(makeSystem<sLauncher>("sLauncher"), "mpLauncher");
    mpResource = require(makeSystem<sAppResource>("sAppResource"), "mpResource");
    mpPlatformUtil = sPlatformUtil::getInstance();
    if (mpPlatformUtil == nullptr) mpPlatformUtil = require(makeSystem<sPlatformUtil>("sPlatformUtil"), "mpPlatformUtil");
    mpUnit = require(makeSystem<sAppUnit>("sAppUnit"), "mpUnit");
    mpRender = require(makeRender(), "mpRender");
    mpGuide = require(makeSystem<sAppGuide>("sAppGuide"), "mpGuide");
    mpNetwork = require(makeSystem<sNetwork>("sNetwork", sNetwork::Param{}), "mpNetwork");
    mpRPC = require(makeSystem<sRemoteProcedure>("sRemoteProcedure"), "mpRPC");
    mpAchievement = require(makeSystem<sAchievement>("sAchievement"), "mpAchievement");
    mpCamera = require(makeSystem<sAppCamera>("sAppCamera"), "mpCamera");
    mpShader2 = require(makeSystem<sShader2>("sShader2", kShaderPackage, true), "mpShader2");
    mpTool = require(makeSystem<sAppTool>("sAppTool", kToolBytes), "mpTool");
    mpPad = require(makeSystem<sAppPad>("sAppPad"), "mpPad");
    mpSavedata = require(makeSystem<sAppSaveData>("sAppSaveData"), "mpSavedata");
    mpSavedata->applyEnvOption();
    mpAutoSave = require(makeSystem<sAutoSave>("sAutoSave"), "mpAutoSave");
    mpMouse = require(makeSystem<sMouse>("sMouse"), "mpMouse");
    mpKeyboard = require(makeSystem<sKeyboard>("sKeyboard"), "mpKeyboard");
    mpScene = require(makeSystem<sScene>("sScene", kSceneCapacity), "mpScene");
    mpScene->mUseBalanceSimulatedLighting = true;
    mpGUI = require(makeSystem<sAppGUI>("sAppGUI", sGUI::Settings{32768, 0x200000, 0x80000, 1}), "mpGUI");
    mpEffect = require(makeSystem<sAppEffect>("sAppEffect"), "mpEffect");
    sCollision::cSystemInitializeParam collision;
    collision.setColliderGroupNum(8);
    mpCollision = require(makeSystem<sCollision>("sCollision", &collision), "mpCollision");
    mpCapture = require(makeSystem<sCapture>("sCapture"), "mpCapture");
    mpArea = require(makeSystem<sAppArea>("sAppArea"), "mpArea");
    if (sGpuParticle* existing = sGpuParticle::getInstance()) kxDelete(existing);
    mpGpuParticle = require(makeSystem<sGpuParticle>("sGpuParticle", 0x300000u, 0x100000u), "mpGpuParticle");
    mpSound = require(makeSystem<sAppSound>("sAppSound", 0u, 0u, sSound::Pair{0, 6}), "mpSound");
    // Movies reach the PCM voice through this hook (fx lies below sound).
    static cMovieSoundOutput movieSound;
    uMovie::setPcmOutput(&movieSound);
    // Models bind their materials from the material files (the model
    // resource lies above the material resource).
    rModel::setMaterialSource(&rMaterial::DTI, &rMaterial::findIn);
    mpAppFade = require(makeSystem<sAppFade>("sAppFade"), "mpAppFade");
    mpAppFilter = require(makeSystem<sAppFilter>("sAppFilter"), "mpAppFilter");
    mpAppFlag = require(makeSystem<sAppFlag>("sAppFlag"), "mpAppFlag");
    mpAppLight = require(makeSystem<sAppLight>("sAppLight"), "mpAppLight");
    mpAppLog = nullptr;
    mpAppTable = nullptr;
    mpAppVibration = require(makeSystem<sAppVibration>("sAppVibration"), "mpAppVibration");
    mpScenario = makeSystem<nVX::sScenario>("nVX::sScenario");
    mpInputAction = require(makeSystem<sInputAction>("sInputAction"), "mpInputAction");
    mpOption = require(makeSystem<sOption>("sOption"), "mpOption");
    mpAutoPlay = require(makeSystem<sAutoPlay>("sAutoPlay"), "mpAutoPlay");
    mpResume = require(makeSystem<sResume>("sResume"), "mpResume");
    mpVibration = require(makeSystem<sVibration>("sVibration"), "mpVibration");
    mpBenchmark = require(makeSystem<sBenchmark>("sBenchmark"), "mpBenchmark");
    mpPhysics2 = require(makeSystem<nPhysics::System>("nPhysics::System", nPhysics::System::InitParam{}), "mpPhysics2");
    mpAI = require(makeSystem<sAI>("sAI"), "mpAI");
    mpZone = require(makeSystem<sZone>("sZone"), "mpZone");
    mpGrass = sGrass::getInstance();
    if (mpGrass == nullptr) mpGrass = require(makeSystem<sGrass>("sGrass"), "mpGrass");
    if (sPrimitive* existing = sPrimitive::getInstance()) kxDelete(existing);
    mpPrimitive = require(makeSystem<sPrimitive>("sPrimitive", 0x600000u, 0x400000u), "mpPrimitive");
    mpOccluder = sOccluder::getInstance();
    if (mpOccluder == nullptr) mpOccluder = require(makeSystem<sOccluder>("sOccluder"), "mpOccluder");
    mpSyncPoint = sSyncPoint::getInstance();
    if (mpSyncPoint == nullptr) {
        // Without its pool the program runs without sync points.
        mpSyncPoint = makeSystem<sSyncPoint>("sSyncPoint");
        if (mpSyncPoint != nullptr && !mpSyncPoint->allocatePool(SYNC_POINT_POOL_BYTES)) deleteSystem(mpSyncPoint, "sSyncPoint");
    }
    mpShadow = sShadow::getInstance();
    if (mpShadow == nullptr) mpShadow = require(makeSystem<sShadow>("sShadow", kShadowKeys), "mpShadow");
    mpCoprocessor = require(makeSystem<sCoprocessor>("sCoprocessor"), "mpCoprocessor");
}

void sSkeletonMain::setUpSystems() {
    mpBenchmark->addBenchmark(&aViewer::DTI, kViewerBenchmarkFrames, nullptr);
    mpGUI->applyLanguage();
    mpResource->enableArchives();
    mpPad->setup();
    mpSavedata->setup();
    mpSound->setup();
    if (mpScenario != nullptr) {
        kxTraceCall("sScenario", "reset");
        mpScenario->reset();
    }
    mpAchievement->setup();
    mpInputAction->activate();
    registerCharacterCommands();
    mpArea->requestChange(&aScrnCheck::DTI);
    mpCamera->mBGColor = 0xFF000000;
    mFps = FRAME_RATE;
    mMaxFps = FRAME_RATE;
    mFastForwardSpeed = FAST_FORWARD_SPEED;
    setJobThreadNum(START_JOB_THREADS);
    const u32 viewports[3][3] = {{0, 1, 2}, {0, 0, 1}, {0, 2, 3}};
    for (u32 i = 0; i < 3; ++i) {
        kxTraceCall("sAppCamera", "setViewport");
        mpCamera->setViewport(sCamera::Assignment{viewports[i][0], viewports[i][1], viewports[i][2], nullptr,
                                                  {0, 0, 0, 0}, kCameraLayer, i + 1, 0, true});
    }
    kxTraceCall("sAppRender", "setPresentMode");
    mpRender->setPresentMode(0);
}

// ---- The frame ----

void sSkeletonMain::frameStep() {
    sMain::frameStep();
    stepFrameStart();
    stepUpdates();
    stepFrameEnd();
    mFirstFrame = false;
}

void sSkeletonMain::stepFrameStart() {
    mpResume->update();
    mpPlatformUtil->update();
    mpResource->beginFrame();
    mpTool->beginFrame();
    mpEffect->beginFrame();
    mpCollision->preUpdate();
    mpZone->beginFrame();
    mpPhysics2->applyRequests();
    mpPhysics2->wakeThread();
    mpPrimitive->beginFrame();
    mpGpuParticle->beginFrame();
    mpGUI->beginFrame();
    mpRender->beginFrame();
    mpUnit->updateStageDraw();
    mpEffect->prepareFrame();
}

void sSkeletonMain::stepUpdates() {
    mpAchievement->update();
    mpArea->update();
    mpVibration->update();
    mpPad->update();
    mpMouse->update();
    mpKeyboard->update();
    mpInputAction->update();
    mpSavedata->update();
    kxTraceCall("sShader2", "update");
    mpShader2->update();
    mpAI->update();
    mpOption->update();
    mpAutoPlay->update();
    if (mpScenario != nullptr) mpScenario->update();
    mpUnit->update();
    mpCollision->update();
    mpGUI->update();
    mpUnit->postMoveAll();
    mpUnit->updateAll();
    mpAI->updateTasks();
    mpEffect->update();
    mpGpuParticle->update();
    mpCamera->update();
    mpZone->update();
    mpSound->update();
    if (mpAppTable != nullptr) mpAppTable->update();
    mpLauncher->update();
    mpAutoSave->update();
    mpAppVibration->step();
    mpResource->update();
    mpRPC->update();
    mpGuide->update();
    mpNetwork->update();
    mpBenchmark->update();
    mpGrass->update();
    mpScene->update();
    mpInputAction->updatePointer();
    mpShadow->update();
    mpTool->update();
    mpPrimitive->update();
    mpCoprocessor->update();
}

void sSkeletonMain::stepFrameEnd() {
    mpCollision->postUpdate();
    mpRender->update();
    if (!mpRender->isFrameOnRenderThread()) endBufferedFrame();
    mpAppFade->update();
    mpAppFilter->update();
    mpAppFlag->update();
    mpRender->endFrame();
    if (mpRender->isFrameOnRenderThread()) endBufferedFrame();
    mpGUI->releaseFinished();
    mpPrimitive->endFrame();
    mpPhysics2->waitThread();
    mpCapture->update();
}

void sSkeletonMain::endBufferedFrame() {
    mpGUI->endFrame();
    mpGpuParticle->endFrame();
}

// ---- Episode sets ----

void sSkeletonMain::switchEpisodeSet() {
    switch (mpLauncher->getEpisodeSet()) {
    case sLauncher::EPISODE_VX:
        replaceScenario(&nVX::sScenario::DTI);
        replaceTables(&nVX::sAppTable::DTI);
        break;
    case sLauncher::EPISODE_QK:
        replaceScenario(&nQK::sScenario::DTI);
        replaceTables(&nQK::sAppTable::DTI);
        break;
    case sLauncher::EPISODE_COLLECTION:
        replaceTables(&nVask::sAppTable::DTI);
        break;
    case sLauncher::EPISODE_NONE:
        replaceTables(nullptr);
        break;
    default:
        break;
    }
}

void sSkeletonMain::replaceTables(KxDTI* record) {
    deleteSystem(mpAppTable, "sAppTable");
    if (record != nullptr) mpAppTable = static_cast<sAppTable*>(record->newInstance());
}

void sSkeletonMain::replaceScenario(KxDTI* record) {
    deleteSystem(mpScenario, "sScenario");
    mpScenario = static_cast<sScenario*>(record->newInstance());
}

// ---- Fan-outs ----

void sSkeletonMain::clear() {
    cSystem* const systems[] = {mpPlatformUtil, mpGpuParticle, mpArea,      mpCapture,   mpRender,    mpRPC,
                                mpNetwork,      mpGuide,       mpTool,      mpCamera,    mpPad,       mpSavedata,
                                mpMouse,        mpKeyboard,    mpEffect,    mpCollision, mpResource,  mpShader2,
                                mpScene,        mpSound,       mpGUI,       mpGrass,     mpOccluder,  mpVibration,
                                mpBenchmark,    mpAI,          mpZone,      mpUnit,      mpPhysics2,  mpAppFade,
                                mpAppFilter,    mpAppFlag,     mpAppLight,  mpAppTable,  mpScenario,  mpInputAction,
                                mpLauncher,     mpAchievement, mpOption,    mpAutoSave,  mpAutoPlay};
    for (cSystem* system : systems) {
        if (system != nullptr) system->clear();
    }
    mpAppVibration->clearState();
    mpShadow->clear();
}

void sSkeletonMain::buildDebugMenu(KxPropertyList& list) {
    cSystem* const before[] = {mpScenario, mpGpuParticle, mpTool, mpArea, mpResource, mpRender};
    for (cSystem* system : before) {
        if (system != nullptr) system->buildDebugMenu(list);
    }
    sMain::buildDebugMenu(list);
    cSystem* const after[] = {mpPlatformUtil, mpBenchmark, mpUnit,      mpCamera,    mpPad,      mpMouse,
                              mpKeyboard,     mpSavedata,  mpEffect,    mpCollision, mpShader2,  mpSound,
                              mpCapture,      mpVibration, mpPhysics2,  mpAI,        mpZone,     mpRPC,
                              mpNetwork,      mpPrimitive, mpGrass,     mpOccluder,  mpSyncPoint, mpShadow,
                              mpAppFade,      mpAppFilter, mpAppFlag,   mpAppLight,  mpAppTable};
    for (cSystem* system : after) {
        if (system != nullptr) system->buildDebugMenu(list);
    }
    mpAppVibration->buildDebugMenu(list);
}

void sSkeletonMain::addPosition(const KxVector3& offset, const KxVector3& second) {
    cSystem* const systems[] = {mpGpuParticle, mpArea,   mpCapture,   mpRender,   mpTool,     mpCamera,
                                mpPad,         mpMouse,  mpKeyboard,  mpEffect,   mpCollision, mpResource,
                                mpShader2,     mpScene,  mpSound,     mpGUI,      mpGrass,    mpOccluder,
                                mpVibration,   mpBenchmark, mpAI,     mpZone,     mpUnit,     mpPhysics2};
    for (cSystem* system : systems) system->addPosition(offset, second);
}

// ---- Properties ----

void sSkeletonMain::buildPropertyList(KxPropertyList& list) {
    sMain::buildPropertyList(list);
    constexpr u32 kFlags = KX_PROP_CONFIG | KX_PROP_CONFIG_AND_NORMAL;
    auto add = [&](const char* name, void* member) {
        list.add(KxProperty::field(this, name, KX_PROP_TYPE_CLASSREF, member, kFlags));
    };
    add("mpAchievement", &mpAchievement);
    add("mpRender", &mpRender);
    add("mpShader2", &mpShader2);
    add("mpUnit", &mpUnit);
    add("mpTool", &mpTool);
    add("mpArea", &mpArea);
    add("mpResource", &mpResource);
    add("mpCamera", &mpCamera);
    add("mpPad", &mpPad);
    add("mpMouse", &mpMouse);
    add("mpKeyboard", &mpKeyboard);
    add("mpSavedata", &mpSavedata);
    add("mpAutoSave", &mpAutoSave);
    add("mpAutoPlay", &mpAutoPlay);
    add("mpOption", &mpOption);
    add("mpEffect", &mpEffect);
    add("mpCollision", &mpCollision);
    add("mpGpuParticle", &mpGpuParticle);
    add("mpSound", &mpSound);
    add("mpCapture", &mpCapture);
    add("mpVibration", &mpVibration);
    add("mpBenchmark", &mpBenchmark);
    add("mpPhysics2", &mpPhysics2);
    add("mpAI", &mpAI);
    add("mpAppFade", &mpAppFade);
    add("mpAppFilter", &mpAppFilter);
    add("mpAppFlag", &mpAppFlag);
    add("mpAppLight", &mpAppLight);
    add("mpAppLog", &mpAppLog);
    if (mpAppTable != nullptr) add("mpAppTable", &mpAppTable);
    if (mpScenario != nullptr) add("mpScenario", &mpScenario);
    add("mpScene", &mpScene);
    add("mpZone", &mpZone);
    add("mpRPC", &mpRPC);
    add("mpNetwork", &mpNetwork);
    add("mpPrimitive", &mpPrimitive);
    add("mpGrass", &mpGrass);
    add("mpOccluder", &mpOccluder);
    add("mpGUI", &mpGUI);
    add("mpSyncPoint", &mpSyncPoint);
    add("mpShadow", &mpShadow);
    add("mpPlatformUtil", &mpPlatformUtil);
}

// ---- Shutdown ----

sSkeletonMain::~sSkeletonMain() {
    stopJobThreads();
    if (mpRender != nullptr) mpRender->flushFrame();
    if (mpResource != nullptr) {
        kxTraceCall("sAppResource", "stop");
        mpResource->stop();
    }
    deleteSystem(mpPlatformUtil, "sPlatformUtil");
    if (mpAI != nullptr) mpAI->clear();
    if (mpNetwork != nullptr) mpNetwork->clear();
    deleteSystem(mpSyncPoint, "sSyncPoint");
    deleteSystem(mpPrimitive, "sPrimitive");
    if (mpResource != nullptr) mpResource->releaseAll();
    deleteSystems();
    rModel::setMaterialSource(nullptr, nullptr);
    if (mpInstance == this) {
        mpInstance = nullptr;
        cAppMainLink::withdraw(&gGameLink);
    }
    releaseCoreMemory();
}

void sSkeletonMain::deleteSystems() {
    deleteSystem(mpAppFlag, "sAppFlag");
    deleteSystem(mpAppFilter, "sAppFilter");
    deleteSystem(mpAppFade, "sAppFade");
    deleteSystem(mpAppLight, "sAppLight");
    deleteSystem(mpInputAction, "sInputAction");
    deleteSystem(mpAchievement, "sAchievement");
    deleteSystem(mpLauncher, "sLauncher");
    deleteSystem(mpOption, "sOption");
    deleteSystem(mpAutoSave, "sAutoSave");
    deleteSystem(mpAutoPlay, "sAutoPlay");
    deleteSystem(mpCoprocessor, "sCoprocessor");
    deleteSystem(mpBenchmark, "sBenchmark");
    deleteSystem(mpVibration, "sVibration");
    deleteSystem(mpArea, "sAppArea");
    deleteSystem(mpCapture, "sCapture");
    deleteSystem(mpCollision, "sCollision");
    deleteSystem(mpPad, "sAppPad");
    deleteSystem(mpResume, "sResume");
    deleteSystem(mpSavedata, "sAppSaveData");
    deleteSystem(mpMouse, "sMouse");
    deleteSystem(mpKeyboard, "sKeyboard");
    deleteSystem(mpTool, "sAppTool");
    deleteSystem(mpCamera, "sAppCamera");
    deleteSystem(mpUnit, "sAppUnit");
    deleteSystem(mpAppTable, "sAppTable");
    deleteSystem(mpScenario, "sScenario");
    deleteSystem(mpAppVibration, "sAppVibration");
    deleteSystem(mpGrass, "sGrass");
    deleteSystem(mpOccluder, "sOccluder");
    deleteSystem(mpGUI, "sAppGUI");
    deleteSystem(mpShadow, "sShadow");
    deleteSystem(mpEffect, "sAppEffect");
    deleteSystem(mpSound, "sAppSound");
    deleteSystem(mpGpuParticle, "sGpuParticle");
    deleteSystem(mpShader2, "sShader2");
    deleteSystem(mpScene, "sScene");
    deleteSystem(mpRender, "sAppRender");
    deleteSystem(mpPhysics2, "nPhysics::System");
    deleteSystem(mpAI, "sAI");
    deleteSystem(mpZone, "sZone");
    deleteSystem(mpRPC, "sRemoteProcedure");
    deleteSystem(mpNetwork, "sNetwork");
    deleteSystem(mpGuide, "sAppGuide");
    deleteSystem(mpResource, "sAppResource");
}
