#include "app/unit/sBenchmark.h"

#include <cstring>
#include <string>

#include "app/area/cArea.h"
#include "app/area/sArea.h"
#include "app/main/KxCallTrace.h"
#include "app/main/sApp.h"
#include "app/main/sAppItem.h"
#include "app/main/sMain.h"
#include "app/unit/KxClassLineage.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "platform/automation/Client.h"
#include "platform/os/CommandLine.h"

KX_DEFINE_CLASS(sBenchmark, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sBenchmark::BenchmarkInfo, "sBenchmark::BenchmarkInfo", KxObject, 0);

sBenchmark* sBenchmark::mpInstance = nullptr;

namespace {

constexpr const char* kAutomationSwitch = "-openautomate";
constexpr u32 kShownFlags = KX_PROP_READONLY | KX_PROP_TRANSIENT;
constexpr u16 kOptionSections = sApp::Item::GROUP_GRAPHICS | sApp::Item::GROUP_DISPLAY;
constexpr u16 kValueSections = kOptionSections | sApp::Item::GROUP_CPU;

bool isAreaClass(const KxDTI* record) { return kxDerivesFrom(record, &cArea::DTI); }

// The script path after the switch: leading blanks and double quotes
// skipped, cut at the next double quote.
std::string automationPath(const char* commandLine) {
    const char* found = std::strstr(commandLine, kAutomationSwitch);
    if (found == nullptr) return "";
    const char* path = found + std::strlen(kAutomationSwitch);
    while (*path == ' ' || *path == '"') ++path;
    const char* end = std::strchr(path, '"');
    return end != nullptr ? std::string(path, end) : std::string(path);
}

sApp::Item* itemAt(u32 n) {
    const sApp* app = sApp::getInstance();
    return app != nullptr ? app->getItem(n) : nullptr;
}

u32 itemNum() {
    const sApp* app = sApp::getInstance();
    return app != nullptr ? app->mItemNum : 0;
}

}  // namespace

void sBenchmark::BenchmarkInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_CSTRING, &mName, kShownFlags));
    list.add(KxProperty::field(this, "mMeasureFrame", KX_PROP_TYPE_U32, &mMeasureFrame));
    list.add(KxProperty::field(this, "mAvgFPS", KX_PROP_TYPE_F32, &mAvgFPS));
    list.add(KxProperty::field(this, "mPrevAvgFPS", KX_PROP_TYPE_F32, &mPrevAvgFPS));
}

sBenchmark::sBenchmark() : mpClient(std::make_unique<nAutomation::Client>()) {
    mpInstance = this;
    startAutomation(nOs::commandLine());
}

sBenchmark::~sBenchmark() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sBenchmark::startAutomation(const char* commandLine) {
    if (commandLine == nullptr || std::strstr(commandLine, kAutomationSwitch) == nullptr) return;
    const std::string path = automationPath(commandLine);
    if (!mpClient->init(path.c_str())) kxFatalError("%s", path.c_str());
    mOAEnable = true;
    mBenchmarkState = STATE_COMMANDS;
}

void sBenchmark::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBenchmarkNum", KX_PROP_TYPE_U32, &mBenchmarkNum, kShownFlags));
    list.add(KxProperty::field(this, "mBenchmarkIndex", KX_PROP_TYPE_U32, &mBenchmarkIndex, kShownFlags));
    list.add(KxProperty::field(this, "mBenchmarkAll", KX_PROP_TYPE_BOOL, &mBenchmarkAll, kShownFlags));
    list.add(KxProperty::field(this, "mOAEnable", KX_PROP_TYPE_BOOL, &mOAEnable, kShownFlags));
    list.add(KxProperty::field(this, "mBenchmarkState", KX_PROP_TYPE_U32, &mBenchmarkState, kShownFlags));
    list.add(KxProperty::field(this, "mFrameTime", KX_PROP_TYPE_F32, &mFrameTime, kShownFlags));
    list.add(KxProperty::field(this, "mMaxFrameTime", KX_PROP_TYPE_U32, &mMaxFrameTime, kShownFlags));
    list.add(KxProperty::field(this, "mFrameCount", KX_PROP_TYPE_U32, &mFrameCount, kShownFlags));
    list.add(KxProperty::arrayAccessor<&sBenchmark::getBenchmarkObject, nullptr, &sBenchmark::getBenchmarkNum>(
        this, "BenchmarkInfo", KX_PROP_TYPE_CLASSREF, kShownFlags));
}

KxObject* sBenchmark::getBenchmarkObject(u32 index) const {
    return index < mBenchmarkNum ? const_cast<BenchmarkInfo*>(&mBenchmarks[index]) : nullptr;
}

s32 sBenchmark::addBenchmark(KxDTI* record, u32 measureFrames, const char* name) {
    kxTraceCall("sBenchmark", "addBenchmark");
    if (mBenchmarkNum >= BENCHMARK_MAX) return -1;
    BenchmarkInfo& entry = mBenchmarks[mBenchmarkNum];
    entry.mpArea = record;
    entry.mMeasureFrame = measureFrames;
    entry.mName = name;
    if (name == nullptr && record != nullptr) {
        entry.mName = record->getName();
        sArea* areas = sArea::getInstance();
        const sArea::AreaInfo* info = areas != nullptr && isAreaClass(record) ? areas->findOrAddAreaInfo(record) : nullptr;
        if (info != nullptr) entry.mName = info->mName;
    }
    return s32(mBenchmarkNum++);
}

bool sBenchmark::jumpToBenchmark(BenchmarkInfo& entry) {
    sArea* areas = sArea::getInstance();
    if (areas == nullptr || !isAreaClass(entry.mpArea)) return false;
    areas->requestChange(entry.mpArea);
    return true;
}

bool sBenchmark::isBenchmarkReady(BenchmarkInfo& entry) {
    const sArea* areas = sArea::getInstance();
    if (areas == nullptr || !isAreaClass(entry.mpArea)) return false;
    for (u32 slot = 0; slot < sArea::STACK_NUM; ++slot) {
        const cArea* area = areas->getArea(slot);
        if (area != nullptr && kxDerivesFrom(area->getDTI(), entry.mpArea)) return area->mInit;
    }
    return false;
}

bool sBenchmark::canClose() {
    if (!mOAEnable) return true;
    if (mBenchmarkState == STATE_IDLE) mBenchmarkState = STATE_COMMANDS;
    return false;
}

void sBenchmark::selectBenchmark(s32 index) {
    mBenchmarkState = STATE_JUMP;
    mBenchmarkIndex = index < 0 ? 0 : u32(index);
    mBenchmarkAll = index < 0;
}

void sBenchmark::buildDebugMenu(KxPropertyList& list) {
    if (mBenchmarkNum == 0) return;
    list.add(KxProperty::event<&sBenchmark::selectBenchmark>(this, "All", u64(s64(-1))));
    for (u32 i = 0; i < mBenchmarkNum; ++i) {
        list.add(KxProperty::event<&sBenchmark::selectBenchmark>(this, mBenchmarks[i].mName, i));
    }
}

// ---- The run ----

void sBenchmark::update() {
    kxTraceCall("sBenchmark", "update");
    switch (mBenchmarkState) {
    case STATE_COMMANDS:
        runOpenAutomateCommands();
        break;
    case STATE_JUMP:
        stepJump();
        break;
    case STATE_WAIT_READY:
        stepWaitReady();
        break;
    case STATE_WARM_UP:
        stepWarmUp();
        break;
    case STATE_MEASURE:
        stepMeasure();
        break;
    case STATE_RESULT:
        stepResult();
        break;
    default:
        break;
    }
}

void sBenchmark::stepJump() {
    if (mBenchmarkIndex >= mBenchmarkNum || !jumpToBenchmark(mBenchmarks[mBenchmarkIndex])) {
        mpClient->signal(nAutomation::Client::SIGNAL_ERROR, nAutomation::MessageRecord{16, 33, "Benchmark jump failed."});
        mBenchmarkState = STATE_IDLE;
        return;
    }
    BenchmarkInfo& entry = mBenchmarks[mBenchmarkIndex];
    mBenchmarkState = STATE_WAIT_READY;
    mFrameTime = 0.0f;
    mMaxFrameTime = entry.mMeasureFrame;
    mFrameCount = 0;
    entry.mPrevAvgFPS = entry.mAvgFPS;
}

void sBenchmark::stepWaitReady() {
    sMain* main = sMain::getInstance();
    if (main == nullptr || !isBenchmarkReady(mBenchmarks[mBenchmarkIndex])) return;
    mBenchmarkState = STATE_WARM_UP;
    mSavedFrameWait = main->getFrameWait();
    mSavedMaxFps = main->mMaxFps;
    mFrameCount = 0;
    main->setFrameWait(false);
    main->mMaxFps = UNLIMITED_FPS;
}

void sBenchmark::stepWarmUp() {
    sMain* main = sMain::getInstance();
    main->mPause = true;
    if (++mFrameCount <= WARM_UP_FRAMES) return;
    mFrameCount = 0;
    main->mPause = false;
    mpClient->startBenchmark();
    mBenchmarkState = STATE_MEASURE;
}

void sBenchmark::stepMeasure() {
    const sMain* main = sMain::getInstance();
    mpClient->displayFrame(f64(mFrameTime));
    mFrameTime += main->mDeltaTime;
    ++mFrameCount;
    const f32 nominalFrameMs = 1000.0f / main->mFps;
    mBenchmarks[mBenchmarkIndex].mAvgFPS = 1000.0f / (nominalFrameMs * mFrameTime / f32(mFrameCount));
    if (!(f32(mMaxFrameTime) > mFrameTime)) mBenchmarkState = STATE_RESULT;
}

void sBenchmark::stepResult() {
    nAutomation::Value result;
    result.mDataType = nAutomation::TYPE_FLOAT;
    result.mFloat = f64(mBenchmarks[mBenchmarkIndex].mAvgFPS);
    mpClient->resultValue("AvgFPS", result);
    mpClient->endBenchmark();
    if (mOAEnable) {
        mBenchmarkState = STATE_COMMANDS;
    } else if (mBenchmarkAll && mBenchmarkIndex + 1 < mBenchmarkNum) {
        ++mBenchmarkIndex;
        mBenchmarkState = STATE_JUMP;
    } else {
        mBenchmarkState = STATE_IDLE;
    }
    sMain* main = sMain::getInstance();
    main->setFrameWait(mSavedFrameWait);
    main->mMaxFps = mSavedMaxFps;
}

// ---- Automation commands ----

void sBenchmark::runOpenAutomateCommands() {
    for (;;) {
        const nAutomation::Command command = mpClient->nextCommand();
        switch (command.mCode) {
        case nAutomation::CODE_EXIT:
            mOAEnable = false;
            mBenchmarkState = STATE_IDLE;
            if (sMain* main = sMain::getInstance()) main->requestExit();
            return;
        case nAutomation::CODE_RUN:
            mBenchmarkState = STATE_IDLE;
            return;
        case nAutomation::CODE_GET_ALL_OPTIONS:
            listOptions();
            break;
        case nAutomation::CODE_GET_CURRENT_OPTIONS:
            reportOptions();
            break;
        case nAutomation::CODE_SET_OPTIONS:
            setOptions();
            break;
        case nAutomation::CODE_GET_BENCHMARKS:
            listBenchmarks();
            break;
        case nAutomation::CODE_RUN_BENCHMARK:
            runNamedBenchmark(command.mpName);
            return;
        default:
            break;
        }
    }
}

void sBenchmark::listOptions() {
    // One record for the command, each item writing only its own fields.
    nAutomation::OptionRecord record;
    for (u32 n = 0; n < itemNum(); ++n) {
        const sApp::Item* item = itemAt(n);
        if (item == nullptr || !item->isInGroup(kOptionSections)) continue;
        record.mpName = item->getName();
        switch (item->getType()) {
        case sApp::Item::TYPE_ENUM:
            record.mDataType = nAutomation::TYPE_ENUM;
            for (u32 i = 0; i < item->getValueNameCount(); ++i) {
                record.mpValueText = item->getValueName(i);
                mpClient->declareOption(record);
            }
            break;
        case sApp::Item::TYPE_FLOAT:
            record.mDataType = nAutomation::TYPE_FLOAT;
            record.mMinimum = f64(item->getMinimumF());
            record.mMaximum = f64(item->getMaximumF());
            record.mStepCount = 0;
            mpClient->declareOption(record);
            break;
        case sApp::Item::TYPE_INT:
            record.mDataType = nAutomation::TYPE_INT;
            record.mMinimum = f64(item->getMinimum());
            record.mMaximum = f64(item->getMaximum());
            record.mStepCount = 0;
            mpClient->declareOption(record);
            break;
        case sApp::Item::TYPE_BOOL:
            record.mDataType = nAutomation::TYPE_BOOL;
            mpClient->declareOption(record);
            break;
        default:
            break;
        }
    }
}

void sBenchmark::reportOptions() {
    for (u32 n = 0; n < itemNum(); ++n) {
        const sApp::Item* item = itemAt(n);
        if (item == nullptr || !item->isInGroup(kValueSections)) continue;
        nAutomation::Value value;
        switch (item->getType()) {
        case sApp::Item::TYPE_ENUM:
            value.mDataType = nAutomation::TYPE_ENUM;
            value.mpText = item->getCurrentValueName();
            // No entry carries the current value.
            if (std::strcmp(value.mpText, "Unknown") == 0) continue;
            break;
        case sApp::Item::TYPE_FLOAT:
            value.mDataType = nAutomation::TYPE_FLOAT;
            value.mFloat = f64(item->getFloatValue());
            break;
        case sApp::Item::TYPE_INT:
            value.mDataType = nAutomation::TYPE_INT;
            value.mInt = item->getIntegerValue();
            break;
        case sApp::Item::TYPE_BOOL:
            value.mDataType = nAutomation::TYPE_BOOL;
            value.mInt = item->getBoolValue() ? 1 : 0;
            break;
        default:
            continue;
        }
        mpClient->sendOptionValue(item->getName(), value);
    }
}

void sBenchmark::setOptions() {
    const char* name = nullptr;
    nAutomation::Value value;
    while (mpClient->nextOptionValue(name, value)) {
        sApp::Item* item = nullptr;
        for (u32 n = 0; n < itemNum() && item == nullptr; ++n) {
            sApp::Item* candidate = itemAt(n);
            if (candidate != nullptr && std::strcmp(candidate->getName(), name) == 0) item = candidate;
        }
        if (item == nullptr) continue;
        const u8 type = item->getType();
        if (type == sApp::Item::TYPE_BOOL && value.mDataType == nAutomation::TYPE_BOOL) {
            item->setBool(value.mInt != 0);
        } else if (type == sApp::Item::TYPE_INT && value.mDataType == nAutomation::TYPE_INT) {
            item->setEnum(value.mInt);
        } else if (type == sApp::Item::TYPE_FLOAT && value.mDataType == nAutomation::TYPE_FLOAT) {
            item->setFloat(f32(value.mFloat));
        } else if (type == sApp::Item::TYPE_ENUM && value.mDataType == nAutomation::TYPE_ENUM && value.mpText) {
            for (u32 i = 0; i < item->getValueNameCount(); ++i) {
                if (std::strcmp(item->getValueName(i), value.mpText) == 0) item->setFromText(value.mpText);
            }
        }
    }
}

void sBenchmark::listBenchmarks() {
    for (u32 i = 0; i < mBenchmarkNum; ++i) mpClient->declareBenchmark(mBenchmarks[i].mName);
}

void sBenchmark::runNamedBenchmark(const char* name) {
    mBenchmarkIndex = 0;
    mBenchmarkAll = true;
    for (u32 i = 0; i < mBenchmarkNum && name != nullptr; ++i) {
        if (mBenchmarks[i].mName != nullptr && std::strcmp(mBenchmarks[i].mName, name) == 0) {
            mBenchmarkIndex = i;
            mBenchmarkAll = false;
            break;
        }
    }
    mBenchmarkState = STATE_JUMP;
}
