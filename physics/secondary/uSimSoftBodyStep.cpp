// The soft body's draw: the gate that decides whether this draw simulates,
// the fixed-step clock, and the recording of every pass of the step into
// one "SoftBody" branch, with the ring bookkeeping between the passes and
// the one-frame-late read-back of the sound trace.
#include <cstring>

#include "app/main/sMain.h"
#include "physics/secondary/SoftBodyShader.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"

namespace {

constexpr u16 STEP_PASS_MASK = 1;
constexpr u32 STEP_PRIORITY = 1;
constexpr cDraw::Rect STEP_VIEWPORT{0, 0, 128, 128};
constexpr f32 STEP_TARGET_DISTANCE = 100.0f;
constexpr s32 LOCK_READ = 1;

constexpr f32 IDENTITY_WORDS[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

void uSimSoftBody::draw(cDraw& ctx) {
    if (mIsApproxScrRequest) createApproxScrTexture(ctx);
    const u32 pass = ctx.getViewportNumber();
    const bool unitPass = (ctx.getPassMask() & 1) != 0;
    if (unitPass && pass < VIEWPORTS && isTargetReady()) mViewVisible[pass] = cullTarget(ctx);
    if (!unitPass || (pass & COMMON_UNIT_PASS) != COMMON_UNIT_PASS) return;
    // Whatever the step needs and lacks makes the model draw skinned.
    if (!isTargetReady() || mpResWeightMap == nullptr || !isSimulationReady()) {
        mSimState = 0;
        return;
    }
    if (isHeldByPause()) return;
    if (!mSimulation || (mSimCulling && isCulledEverywhere())) {
        mSimState = 0;
        return;
    }
    advanceSimState();
    const u32 level = drawLevelIndex();
    countSteps();
    if (mStepNum != 0) updateApproxLocalProjection();
    recordStep(ctx, level);
    readSoundTrace();
}

bool uSimSoftBody::isHeldByPause() const {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mPause && main->getPendingSteps() == 0;
}

bool uSimSoftBody::isCulledEverywhere() const {
    for (s32 code : mViewVisible)
        if (code >= 0) return false;
    return true;
}

void uSimSoftBody::advanceSimState() {
    mSimState = mSimState == 0 ? 2 : 1;
    if (mSimState != 2) return;
    addPosition(KxVector3{}, KxVector3{});
    if (mResetRestart) mSimFrame = 0;
}

void uSimSoftBody::countSteps() {
    const sMain* main = sMain::getInstance();
    const f32 delta = main != nullptr ? main->mDeltaTime : 1.0f;
    const f32 fps = main != nullptr ? main->mFps : 60.0f;
    const f32 seconds = fps > 0.0f ? delta / fps : 0.0f;
    mPrevDeltaTime = mDeltaTime;
    mStepNum = 0;
    // A negative or undefined frame adds nothing.
    mDeltaTime = seconds > 0.0f ? (seconds < MAX_DELTA_TIME ? seconds : MAX_DELTA_TIME) : 0.0f;
    mStepTimer += mDeltaTime;
    if (mSimTimeStep > 0.0f) {
        while (mStepTimer + STEP_TOLERANCE >= mSimTimeStep) {
            mStepTimer -= mSimTimeStep;
            ++mStepNum;
        }
    }
    if (mStepNum != 0) mStepTimer = 0.0f;
    mFrameScale = mDeltaTime * 60.0f;
}

void uSimSoftBody::recordStep(cDraw& ctx, u32 level) {
    const bool pushed = ctx.pushState(false);
    prepareTargetDraw(ctx);
    ctx.setSceneTarget(0, false);
    ctx.setPriorityOffset(STEP_PRIORITY);
    ctx.beginBranch(STEP_PASS_MASK, "SoftBody");
    ctx.setCamera(IDENTITY_WORDS, IDENTITY_WORDS, STEP_VIEWPORT, STEP_TARGET_DISTANCE);
    mPassNo = 0;
    if (mResetRequest) {
        captureBaseMatrix();
        mResetRequest = false;
    }
    if (mSimFrame == 0) {
        recordInitialisation(ctx);
    } else {
        drawTargetPose(ctx, level, mStepNum != 0 ? POSE_STEP : POSE_NO_STEP);
        sampleWinds(ctx);
        if (mStepNum == 0) {
            mElapsed += mFrameScale;
            interpolatePositions(ctx, level);
        } else {
            recordSteps(ctx, level);
        }
    }
    ctx.endBranch();
    if (pushed) ctx.popState(false);
    mDrawRingIndex = mpLevel[level].mRingIndex[1];
}

void uSimSoftBody::recordInitialisation(cDraw& ctx) {
    for (u32 j = 0; j < getLevelRecordNum(); ++j) {
        drawTargetPose(ctx, j, POSE_INITIALISE);
        initPositions(ctx, j);
        mpLevel[j].mRingIndex[0] = 0;
        mpLevel[j].mRingIndex[1] = 1;
        mpLevel[j].mRingIndex[2] = 2;
    }
    mStepNum = 2;
    ++mSimFrame;
}

void uSimSoftBody::recordSteps(cDraw& ctx, u32 level) {
    integrate(ctx, level);
    rotateRing(level);
    for (u32 step = 0; step < mStepNum; ++step) {
        mElapsed = 0.0f;
        ctx.setTechnique(nSoftBodyShader::SHADER, nSoftBodyShader::TECH_RELAX);
        if (f32* rows = ctx.setConstantBuffer(nSoftBodyShader::BLOCK_RELAX.mSlot, false,
                                              nSoftBodyShader::BLOCK_RELAX.mWords)) {
            writeRelaxBlock(rows);
        }
        mRelaxPassNum = mMaxIterate * 8;
        for (u32 k = 0; k < mRelaxPassNum; ++k) {
            relax(ctx, level, k % 8);
            swapCurrentNext(level);
        }
        collide(ctx, level);
        swapCurrentNext(level);
        if (mImageSpaceCollision) {
            collideImageSpace(ctx, level);
            swapCurrentNext(level);
        }
    }
    resolvePositions(ctx, level);
}

void uSimSoftBody::readSoundTrace() {
    nDraw::Texture* trace = mpSoundTraceTex[mSoundTraceIndex % 2];
    if (mpSoundPlayer == nullptr || mStepNum == 0 || mpSoundTrace == nullptr || trace == nullptr) return;
    // The copy was sized by the trace targets' rows (level 0's); a target
    // of half floats fills only the front of each row.
    const u32 rows = trace->getHeight();
    constexpr u32 rowBytes = TEXTURE_WIDTH * sizeof(SoundTrace);
    std::memset(mpSoundTrace, 0, size_t(rows) * rowBytes);
    const nDraw::Texture::LockedRect locked = trace->lock(0, LOCK_READ, nullptr);
    if (locked.mpData != nullptr) {
        const u8* source = static_cast<const u8*>(locked.mpData);
        const u32 copied = locked.mRowPitch < rowBytes ? locked.mRowPitch : rowBytes;
        u8* out = reinterpret_cast<u8*>(mpSoundTrace);
        for (u32 r = 0; r < rows; ++r) std::memcpy(out + size_t(r) * rowBytes, source + size_t(r) * locked.mRowPitch, copied);
        trace->unlock(0);
    }
    mSoundTraceIndex = mSoundTraceCount % 2;
    ++mSoundTraceCount;
}
