#include "app/main/sMain.h"

#include <cstdio>

#include "app/main/KxCallTrace.h"
#include "app/main/sApp.h"
#include "app/main/sAppItem.h"
#include "app/resource/sResource.h"
#include "app/unit/cUnitRef.h"
#include "app/unit/sBenchmark.h"
#include "app/unit/sSyncPoint.h"
#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/system/KxErrorReporter.h"
#include "platform/os/Clock.h"
#include "platform/os/Processor.h"
#include "platform/os/Sync.h"
#include "platform/os/Thread.h"
#include "platform/win/WindowSystem.h"
#include "registry/KxCoreStartup.h"

KX_DEFINE_CLASS(sMain, cSystem, 0);

std::atomic<sMain*> sMain::mpInstance{nullptr};

namespace {

constexpr u64 kTimerWrap = (u64{1} << 56) - 1;
constexpr const char* kSceneRoot = "KvFramework Scene 1.0";
constexpr const char* kConfigRoot = "KvFramework Config 1.0";

// Drops leading blanks and every blank that follows a blank.
void copyNormalisingBlanks(const char* from, char* to, u32 capacity) {
    u32 length = 0;
    bool previousBlank = true;
    for (; *from != '\0' && length + 1 < capacity; ++from) {
        const bool blank = *from == ' ';
        if (!(blank && previousBlank)) to[length++] = *from;
        previousBlank = blank;
    }
    to[length] = '\0';
}

bool hasBit(u32 word, u32 bit) { return (word >> bit & 1u) != 0; }

}  // namespace

sMain::sMain() {
    mThreaded = true;
    mpInstance.store(this, std::memory_order_release);
    mpClock = &nOs::currentClock();
    std::snprintf(mDelayJobSemaphoreName, sizeof mDelayJobSemaphoreName, "%s 0X%08lx", "sMain::DelayJob",
                  static_cast<unsigned long>(nOs::processId()));
    mpDelayJobSemaphore = nOs::Semaphore::create(0, DELAY_JOB_RING_SIZE, mDelayJobSemaphoreName);
    kxSortClassTree();
    detectCpu();
    if ((mCPUCaps & CPU_SSE2) == 0) kxFatalError("ERR02 : Could not use SSE2 instructions.");
    mMainThreadId = nOs::threadId();

    const u32 jobThreads = mCPULogicalProcessorNum < MAX_JOB_THREADS ? mCPULogicalProcessorNum : MAX_JOB_THREADS;
    mRequestedJobThreadNum = jobThreads >= 4 ? jobThreads - 1 : jobThreads;
    mCurrentJobThreadNum = mRequestedJobThreadNum;
    mDelayJobThreadNum = mCPULogicalProcessorNum < MAX_DELAY_THREADS ? mCPULogicalProcessorNum : MAX_DELAY_THREADS;
    createDelayJobThreads();

    mFrequency = mpClock->frequency();
    mInverseFrequency = 1.0 / static_cast<f64>(mFrequency);
    const s64 now = readCounter();
    mCounterTimer.mPrevious = now;
    mSecondsTimer.mPrevious = mSecondsTimer.mSeconds;

    if (sApp* app = sApp::getInstance()) {
        app->addIntItem(sApp::Item::GROUP_CPU,
                        KxProperty::accessor<&sMain::getJobThreadNum, &sMain::setJobThreadNum>(
                            this, "JobThread", KX_PROP_TYPE_S32),
                        1, static_cast<s32>(mCPULogicalProcessorNum), nullptr);
    }
    resetTimer();
}

sMain::~sMain() {
    stopJobThreads();
    sMain* self = this;
    mpInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    if (mpDelayJobSemaphore != nullptr) mpDelayJobSemaphore->close();
    mpDelayJobSemaphore = nullptr;
}

void sMain::releaseCoreMemory() {
    if (!mReleaseCoreOnDestroy || mCoreReleased) return;
    kxTraceCall("sMain", "releaseCoreMemory");
    mCoreReleased = true;
    kxCoreTeardown();
}

void sMain::detectCpu() {
    mCPUCaps = 0;
    mCPUCoreNum = 1;
    mCPULogicalProcessorNum = 1;
    mHyperThreading = false;
    mProcessorName[0] = '\0';

    nOs::ProcessorSource& source = nOs::currentProcessorSource();
    char raw[PROCESSOR_NAME_SIZE];
    if (source.modelName(raw, sizeof raw)) copyNormalisingBlanks(raw, mProcessorName, sizeof mProcessorName);
    mCPULogicalProcessorNum = source.logicalProcessorCount();
    if (mCPULogicalProcessorNum == 0) mCPULogicalProcessorNum = 1;

    const nOs::CpuidRegisters vendor = source.cpuid(0, 0);
    u32 logicalPerPackage = 1;
    if (vendor.eax != 0) {
        const nOs::CpuidRegisters features = source.cpuid(1, 0);
        if (hasBit(features.edx, 23)) mCPUCaps |= CPU_MMX;
        if (hasBit(features.edx, 25)) {
            mCPUCaps |= CPU_SSE;
            if (hasBit(features.edx, 26)) {
                mCPUCaps |= CPU_SSE2;
                if (hasBit(features.ecx, 0)) mCPUCaps |= CPU_SSE3;
            }
        }
        if (hasBit(features.edx, 28)) {
            mHyperThreading = true;
            logicalPerPackage = features.ebx >> 16 & 0xFF;
        }
    }

    // The vendor string is EBX, EDX, ECX of leaf 0.
    const bool intel = vendor.ebx == 0x756E6547 && vendor.edx == 0x49656E69 && vendor.ecx == 0x6C65746E;
    const bool amd = vendor.ebx == 0x68747541 && vendor.edx == 0x69746E65 && vendor.ecx == 0x444D4163;
    u32 coresPerPackage = 1;
    if (intel && vendor.eax >= 4) {
        coresPerPackage = (source.cpuid(4, 0).eax >> 26) + 1;
    } else if (amd) {
        const u32 highestExtended = source.cpuid(0x80000000, 0).eax;
        if (highestExtended != 0) {
            const nOs::CpuidRegisters extended = source.cpuid(0x80000001, 0);
            if (hasBit(extended.edx, 23)) mCPUCaps |= CPU_MMX;
            if (hasBit(extended.edx, 22)) mCPUCaps |= CPU_MMX_EXT;
            if (hasBit(extended.edx, 31)) {
                mCPUCaps |= CPU_3DNOW;
                if (hasBit(extended.edx, 30)) mCPUCaps |= CPU_3DNOW_EXT;
            }
            if (highestExtended >= 0x80000008) {
                coresPerPackage = (source.cpuid(0x80000008, 0).ecx & 0xFF) + 1;
                if (hasBit(extended.ecx, 0)) logicalPerPackage = coresPerPackage;
            }
        }
    }

    if (logicalPerPackage == 0) return;  // a count of 0 names no package layout
    if (mCPULogicalProcessorNum == logicalPerPackage) {
        mCPUCoreNum = coresPerPackage;
    } else if (mCPULogicalProcessorNum % logicalPerPackage == 0) {
        mCPUCoreNum = coresPerPackage * (mCPULogicalProcessorNum / logicalPerPackage);
    }
}

// ---- Frame timing ----

s64 sMain::readCounter() {
    const s64 counter = mpClock->counter();
    mCounterTimer.mCounter = counter;
    mCounterTimer.mDelta = static_cast<u32>(counter - mCounterTimer.mPrevious);
    mCounterTimer.mPrevious = counter;
    mSecondsTimer.mSeconds = static_cast<f64>(counter) * mInverseFrequency;
    mSecondsTimer.mDelta = static_cast<f32>(mSecondsTimer.mSeconds - mSecondsTimer.mPrevious);
    mSecondsTimer.mPrevious = mSecondsTimer.mSeconds;
    return counter;
}

// A reading earlier than the last adds nothing.
void sMain::advanceFrameClock(s64 counter) {
    if (counter > mLastCounter) {
        mFrameClock += static_cast<s64>(static_cast<f64>(counter - mLastCounter) * static_cast<f64>(mFps));
    }
    mLastCounter = counter;
}

void sMain::frameStep() {
    kxTraceCall("sMain", "frameStep");
    mCurrentJobThreadNum = mRequestedJobThreadNum;
    stepPause();
    readCounter();
    sampleFps();

    mFrequency = mpClock->frequency();
    mInverseFrequency = 1.0 / static_cast<f64>(mFrequency);
    const s64 now = readCounter();
    s64 previous = mLastCounter;
    if (previous == 0 || previous > now) previous = now;
    updateTimer(now);
    mFrameClock += static_cast<s64>(static_cast<f64>(now - previous) * static_cast<f64>(mFps));

    const f32 delta = mFixedStep ? takeFixedStep() : mFrameWait ? waitWholeFrame() : waitForFrame();
    mDeltaTime = delta * mGlobalSpeed;

    if (sSyncPoint* syncPoint = sSyncPoint::getInstance()) syncPoint->runRing(0);
    cUnitRefList::getInstance().update();
}

void sMain::stepPause() {
    if (!mPause) {
        mStepCount = 0;
        mPausedThisFrame = false;
    } else if (mStepCount != 0) {
        --mStepCount;
        mPausedThisFrame = mStepCount == 0;
    } else {
        mPausedThisFrame = true;
    }
}

void sMain::sampleFps() {
    ++mFpsSample.mFramesSinceSample;
    const f32 now = static_cast<f32>(mSecondsTimer.mSeconds);
    const f32 elapsed = now - mFpsSample.mLastSampleTime;
    mFpsSample.mTime = now;
    if (elapsed > 1.0f) {
        mFpsSample.mMeasuredFps = static_cast<f32>(mFpsSample.mFramesSinceSample) / elapsed;
        mFpsSample.mLastSampleTime = now;
        mFpsSample.mFramesSinceSample = 0;
    }
    mActualFps = mFpsSample.mMeasuredFps;
}

void sMain::updateTimer(s64 counter) {
    u64 timer = static_cast<u64>((counter - mClockBase) * 1000 / mFrequency);
    // A stepped run's time is its frames, so input repeats and vibration see
    // the same times however busy the machine is.
    if (mFixedStep && mFps > 0.0f) timer = static_cast<u64>(static_cast<f64>(mFixedSteps) * 1000.0 / static_cast<f64>(mFps));
    if (timer > kTimerWrap) timer -= kTimerWrap;
    mTimer = timer;
    mLastCounter = counter;
    mFrameTimer = static_cast<u32>(static_cast<u64>(static_cast<u32>(mFps)) * mTimer / 1000);
}

// Whole frames with 1 ms sleeps; a backlog beyond one frame is dropped.
// The frame clock is taken as it stands: one nominal frame, no wait.
f32 sMain::takeFixedStep() {
    // The loads a frame asked for end before the next frame, so a stepped run
    // meets them in the same frame however busy the machine is; a load that
    // hangs holds the frame for at most thirty seconds.
    constexpr u32 kFixedStepLoadWaitMs = 30000;
    if (sResource* resources = sResource::getInstance()) resources->waitForQueuedLoads(kFixedStepLoadWaitMs);
    mFrameMark = mFrameClock;
    ++mFixedSteps;
    return 1.0f;
}

f32 sMain::waitWholeFrame() {
    while (mFrameClock < mFrameMark) {
        mpClock->sleepMs(1);
        advanceFrameClock(readCounter());
    }
    mFrameMark += mFrequency;
    if (mFrameClock > mFrameMark) mFrameClock = mFrameMark;
    return 1.0f;
}

// At most mMaxFps: sleeps all but the last millisecond, busy-waits the rest.
// A cut delta keeps its remainder in the frame clock; a stall loses it.
f32 sMain::waitForFrame() {
    const f32 minimum = mFps / mMaxFps;
    const f64 frequency = static_cast<f64>(mFrequency);
    f32 d = static_cast<f32>(static_cast<f64>(mFrameClock - mFrameMark) / frequency);
    const f32 wait = (minimum - d) * (1000.0f / mFps);
    if (wait >= 2.0f) mpClock->sleepMs(static_cast<u32>(wait) - 1);
    while (d < minimum) {
        advanceFrameClock(readCounter());
        d = static_cast<f32>(static_cast<f64>(mFrameClock - mFrameMark) / frequency);
    }
    if (!(d >= 0.0f)) d = 0.0f;
    s64 base = mFrameMark;
    if (d > mDeltaTimeBorder) {
        mDelayFrame += d - 1.0f;
        d = 1.0f;
        base = mFrameClock;
    }
    if (d > mDeltaTimeLimite) d = mDeltaTimeLimite;
    mFrameMark = base + static_cast<s64>(static_cast<f64>(d) * frequency);
    return d;
}

void sMain::resetFrame() {
    mFrameMark = mFrameClock;
    mLastCounter = 0;
    mDelayFrame = 0.0f;
    mDeltaTime = 1.0f;
}

void sMain::setFrameWait(bool wait) {
    resetFrame();
    mFrameWait = wait;
}

void sMain::resetTimer() {
    mClockBase = readCounter();
    mTimer = 0;
    mFrameTimer = 0;
}

void sMain::step() { mStepCount = 2; }

// ---- Closing and menus ----

bool sMain::canClose() {
    sBenchmark* benchmark = sBenchmark::getInstance();
    return benchmark == nullptr || benchmark->canClose();
}

void sMain::requestExit() {
    mClosing.store(true);
    sApp* app = sApp::getInstance();
    if (app == nullptr || app->getWindowSystem() == nullptr || app->getMainWindow() == nullptr) return;
    app->getWindowSystem()->sendMessage(app->getMainWindow(), nWin::Msg::Destroy);
}

void sMain::buildDebugMenu(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mPause", KX_PROP_TYPE_BOOL, &mPause));
    list.add(KxProperty::event<&sMain::step>(this, "Skip"));
    if (sApp* app = sApp::getInstance()) app->buildDebugMenu(list);
    list.add(KxProperty::event<&sMain::requestExit>(this, "Exit"));
}

void sMain::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    constexpr u32 kConfig = KX_PROP_CONFIG;
    constexpr u32 kShown = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    list.add(KxProperty::field(this, "mFps", KX_PROP_TYPE_F32, &mFps, kConfig));
    list.add(KxProperty::field(this, "mActualFps", KX_PROP_TYPE_F32, &mActualFps, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mMaxFps", KX_PROP_TYPE_F32, &mMaxFps, kConfig));
    list.add(KxProperty::accessor<&sMain::getFrameWait, &sMain::setFrameWait>(this, "mFrameWait", KX_PROP_TYPE_BOOL,
                                                                              kConfig));
    list.add(KxProperty::field(this, "mTimer", KX_PROP_TYPE_U64, &mTimer, kShown));
    list.add(KxProperty::field(this, "mFrameTimer", KX_PROP_TYPE_U32, &mFrameTimer, kShown));
    list.add(KxProperty::field(this, "mDeltaTime", KX_PROP_TYPE_F32, &mDeltaTime, kShown));
    list.add(KxProperty::field(this, "mDeltaTimeLimite", KX_PROP_TYPE_F32, &mDeltaTimeLimite, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mDeltaTimeBorder", KX_PROP_TYPE_F32, &mDeltaTimeBorder, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mDelayFrame", KX_PROP_TYPE_F32, &mDelayFrame, kShown));
    list.add(KxProperty::field(this, "mGlobalSpeed", KX_PROP_TYPE_F32, &mGlobalSpeed, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mPause", KX_PROP_TYPE_BOOL, &mPause));
    list.add(KxProperty::event<&sMain::resetFrame>(this, "ResetFrame"));
    list.add(KxProperty::event<&sMain::resetTimer>(this, "ResetTimer"));
    list.add(KxProperty::accessor<&sMain::getJobThreadNum, &sMain::setJobThreadNum>(this, "mJobThreadNum",
                                                                                    KX_PROP_TYPE_U32, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mDelayJobThreadNum", KX_PROP_TYPE_U32, &mDelayJobThreadNum, kShown));
    list.add(KxProperty::field(this, "mDelayJobWritePt", KX_PROP_TYPE_U64, &mDelayJobWritePt, kShown));
    list.add(KxProperty::field(this, "mDelayJobReadPt", KX_PROP_TYPE_U64, &mDelayJobReadPt, kShown));
    list.add(KxProperty::field(this, "mBuildVersion", KX_PROP_TYPE_CSTRING, &mBuildVersion, kShown));
    list.add(KxProperty::field(this, "mCPUCaps", KX_PROP_TYPE_U32, &mCPUCaps, kShown));
    list.add(KxProperty::field(this, "mCPUCoreNum", KX_PROP_TYPE_U32, &mCPUCoreNum, kShown));
    list.add(KxProperty::field(this, "mCPULogicalProcessorNum", KX_PROP_TYPE_U32, &mCPULogicalProcessorNum, kShown));
}

// ---- Scenes and configurations ----

namespace {

bool saveDocument(KxObject* object, KxStream* stream, const char* root, s32 mode) {
    if (object == nullptr || stream == nullptr) return false;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeXml(stream, root, object, mode, false);
}

bool loadDocument(KxObject* object, KxStream* stream, const char* root, s32 mode) {
    if (object == nullptr || stream == nullptr || !stream->canRead()) return false;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.readXml(stream, root, object, mode, false) != nullptr;
}

}  // namespace

bool sMain::saveScene(KxObject* object, KxStream* stream) {
    return saveDocument(object, stream, kSceneRoot, KxObjectSerializer::MODE_NORMAL);
}
bool sMain::loadScene(KxObject* object, KxStream* stream) {
    return loadDocument(object, stream, kSceneRoot, KxObjectSerializer::MODE_NORMAL);
}
bool sMain::saveConfig(KxObject* object, KxStream* stream) {
    return saveDocument(object, stream, kConfigRoot, KxObjectSerializer::MODE_CONFIG);
}
bool sMain::loadConfig(KxObject* object, KxStream* stream) {
    return loadDocument(object, stream, kConfigRoot, KxObjectSerializer::MODE_CONFIG);
}
