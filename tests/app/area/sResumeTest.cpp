#include "app/area/sResume.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/input/InputFixture.h"
#include "platform/online/Online.h"

namespace {

// What the callbacks saw: "<user>:<pause at the call>".
struct Recorder {
    std::vector<std::string> mCalls;
    sMain* mpMain = nullptr;
};

struct Listener {
    Recorder* mpRecorder;
    const char* mName;
};

void record(void* user) {
    Listener* listener = static_cast<Listener*>(user);
    Recorder& recorder = *listener->mpRecorder;
    recorder.mCalls.push_back(std::string(listener->mName) + (recorder.mpMain->mPause ? ":paused" : ":running"));
}

// The scripted main window and main system, the watcher, and one suspend and
// one resume callback.
class sResumeTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        ASSERT_TRUE(nOnline::init());
        mRecorder.mpMain = mpMain.get();
        mpResume = kxNew<sResume>();
        sResume::addCallback(&mSuspend, &record, sResume::KIND_SUSPEND);
        sResume::addCallback(&mResume, &record, sResume::KIND_RESUME);
    }
    void TearDown() override {
        kxDelete(mpResume);
        nOnline::shutdown();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) mpResume->checkWindowState();
    }
    void minimize(bool minimized) {
        script().postMinimize(mpWindow, minimized);
        pump();
    }
    void overlay(bool open) {
        const u8 byte = open ? 1 : 0;
        nOnline::queueNotification(nOnline::kOverlayActivated, &byte, 1);
    }
    using Calls = std::vector<std::string>;

    Recorder mRecorder;
    Listener mSuspend{&mRecorder, "suspend"};
    Listener mResume{&mRecorder, "resume"};
    sResume* mpResume = nullptr;
};

TEST_F(sResumeTest, MinimisingSuspendsOnceAndRestoringResumesOnce) {
    frames(2);
    EXPECT_TRUE(mRecorder.mCalls.empty());
    minimize(true);
    ASSERT_TRUE(mpWindow->isMinimized());
    frames(5);
    EXPECT_EQ(mRecorder.mCalls, (Calls{"suspend:running"}));
    EXPECT_TRUE(mpMain->mPause);
    EXPECT_FALSE(mpResume->isShown());
    minimize(false);
    frames(5);
    EXPECT_EQ(mRecorder.mCalls, (Calls{"suspend:running", "resume:running"}));
    EXPECT_FALSE(mpMain->mPause);
}

TEST_F(sResumeTest, TheOverlayPausesFromTheGameThreadAndClosingItResumes) {
    overlay(true);
    std::thread window([] { nOnline::runCallbacks(); });
    window.join();
    EXPECT_FALSE(mpMain->mPause);  // only queued so far
    frames(1);
    EXPECT_EQ(mRecorder.mCalls, (Calls{"suspend:paused"}));
    EXPECT_TRUE(mpMain->mPause);
    EXPECT_TRUE(mpResume->isShown());

    overlay(false);
    nOnline::runCallbacks();
    frames(3);
    EXPECT_EQ(mRecorder.mCalls, (Calls{"suspend:paused", "resume:running"}));
    EXPECT_FALSE(mpMain->mPause);

    mpMain->mPause = true;  // set by other means: closing still resumes
    overlay(true);
    overlay(false);
    nOnline::runCallbacks();
    frames(1);
    EXPECT_FALSE(mpMain->mPause);
    EXPECT_EQ(mRecorder.mCalls.size(), 4u);
}

TEST_F(sResumeTest, RemovedCallbacksAreNotCalledAndOtherKindsAreIgnored) {
    Listener second{&mRecorder, "second"};
    sResume::addCallback(&second, &record, sResume::KIND_SUSPEND);
    sResume::addCallback(&second, &record, 2);
    sResume::removeCallback(&mResume, sResume::KIND_SUSPEND);  // not in that list
    sResume::removeCallback(&mSuspend, sResume::KIND_SUSPEND);
    sResume::removeCallback(&mSuspend, 7);
    minimize(true);
    frames(1);
    minimize(false);
    frames(1);
    EXPECT_EQ(mRecorder.mCalls, (Calls{"second:running", "resume:running"}));

    kxDelete(mpResume);
    mpResume = nullptr;
    sResume::addCallback(&second, &record, sResume::KIND_SUSPEND);  // no watcher: nothing
    EXPECT_EQ(sResume::getInstance(), nullptr);
    mpResume = kxNew<sResume>();
    minimize(true);
    frames(1);
    EXPECT_EQ(mRecorder.mCalls.size(), 2u);
}

}  // namespace
