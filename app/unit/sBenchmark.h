#pragma once
// sBenchmark: measures the frame rate of registered benchmark areas. Running
// one changes to its area, waits until the area has started, holds the game
// paused for a 21-frame warm-up, then lets it run for its length in nominal
// frames and records the average rate. Benchmarks start from the debug menu
// or, when the program is started with "-openautomate <script>", from the
// commands of the automation client, which can also list and set the
// graphics and display options.
//
// The main system's frame waiting and maximum rate are saved when the
// measurement starts and restored at its end.
#include <memory>

#include "app/unit/cSystem.h"

class KxDTI;
namespace nAutomation {
class Client;
}

class sBenchmark : public cSystem {
    KX_DECLARE_CLASS(sBenchmark)

public:
    static constexpr u32 BENCHMARK_MAX = 256;
    static constexpr u32 WARM_UP_FRAMES = 20;  // the state ends after one more
    static constexpr f32 UNLIMITED_FPS = 10000.0f;

    enum State : u32 {
        STATE_COMMANDS = 0,  // waiting for automation commands
        STATE_IDLE = 1,
        STATE_JUMP = 2,
        STATE_WAIT_READY = 3,
        STATE_WARM_UP = 4,
        STATE_MEASURE = 5,
        STATE_RESULT = 6,
    };

    class BenchmarkInfo : public KxObject {
        KX_DECLARE_CLASS(BenchmarkInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        KxDTI* mpArea = nullptr;
        const char* mName = nullptr;
        u32 mMeasureFrame = 0;
        f32 mAvgFPS = 0.0f;
        f32 mPrevAvgFPS = 0.0f;
    };

    // With "-openautomate" on the command line the automation client reads
    // the script named after it; a script that cannot be read ends the
    // program with its path as the message.
    sBenchmark();
    ~sBenchmark() override;
    static sBenchmark* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    // "All" and one action per benchmark, nothing without benchmarks.
    void buildDebugMenu(KxPropertyList& list) override;

    // The new entry's index; -1 when BENCHMARK_MAX are registered. A null
    // name is the area name of an area class, else the class's name.
    s32 addBenchmark(KxDTI* record, u32 measureFrames, const char* name);
    // Asks the area system for the entry's area; false for a class that is
    // not an area or without an area system.
    virtual bool jumpToBenchmark(BenchmarkInfo& entry);
    // Whether the lowest stacked area of the entry's class has started.
    virtual bool isBenchmarkReady(BenchmarkInfo& entry);
    // True without automation; with it, an idle program goes back to the
    // command loop and stays open.
    bool canClose();
    // Runs benchmark `index`, or every benchmark from the first when it is
    // negative.
    void selectBenchmark(s32 index);

    u32 getBenchmarkNum() const { return mBenchmarkNum; }
    BenchmarkInfo& getBenchmark(u32 index) { return mBenchmarks[index]; }
    u32 getState() const { return mBenchmarkState; }
    bool isAutomated() const { return mOAEnable; }
    nAutomation::Client* getClient() const { return mpClient.get(); }

    u32 mBenchmarkNum = 0;
    u32 mBenchmarkIndex = 0;
    bool mBenchmarkAll = false;
    bool mOAEnable = false;
    u32 mBenchmarkState = STATE_IDLE;
    f32 mFrameTime = 0.0f;
    u32 mMaxFrameTime = 0;
    u32 mFrameCount = 0;

private:
    void startAutomation(const char* commandLine);
    void stepJump();
    void stepWaitReady();
    void stepWarmUp();
    void stepMeasure();
    void stepResult();
    void runOpenAutomateCommands();
    void listOptions();
    void reportOptions();
    void setOptions();
    void listBenchmarks();
    void runNamedBenchmark(const char* name);
    // "BenchmarkInfo": the registered entries, read only.
    KxObject* getBenchmarkObject(u32 index) const;

    static sBenchmark* mpInstance;

    BenchmarkInfo mBenchmarks[BENCHMARK_MAX];
    bool mSavedFrameWait = false;
    f32 mSavedMaxFps = 0.0f;
    std::unique_ptr<nAutomation::Client> mpClient;
};
