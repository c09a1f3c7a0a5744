#include "core/system/KxErrorReporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/os/Thread.h"

namespace {

// Handlers report on stderr, which the death tests match.
void printLength(const char* message, void* userValue) {
    std::fprintf(stderr, "[%zu %s]", std::strlen(message), static_cast<const char*>(userValue));
}

void printMessage(const char* message, void*) { std::fprintf(stderr, "[%s]", message); }

void printExitAction() { std::fputs("[exit action]", stderr); }

void failAgain(const char* message, void*) {
    std::fprintf(stderr, "[%s]", message);
    kxFatalError("again");
}

void failOnAnotherThread(const char* message, void*) {
    std::fprintf(stderr, "[%s]", message);
    std::thread other([] { kxFatalError("other"); });
    other.detach();
    nOs::sleep(200);
}

class KxErrorReporterDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST(KxErrorReporterTest, EveryPairStartsAsDoNothing) {
    KxErrorReporter reporter;
    for (u32 pair = 0; pair < KxErrorReporter::PAIR_COUNT; ++pair) {
        EXPECT_EQ(reporter.mHandlers[pair], static_cast<KxErrorHandler>(kxDoNothing<const char*, void*>));
        EXPECT_EQ(reporter.mUserValues[pair], nullptr);
    }
}

TEST(KxErrorReporterTest, NullHandlerInstallsDoNothingWithoutUserValue) {
    KxErrorReporter reporter;
    char user = 0;
    kxSetFatalErrorCallback(reporter, printMessage, &user);
    EXPECT_EQ(reporter.mHandlers[KxErrorReporter::FATAL_PAIR], printMessage);
    EXPECT_EQ(reporter.mUserValues[KxErrorReporter::FATAL_PAIR], &user);

    kxSetFatalErrorCallback(reporter, nullptr, &user);
    EXPECT_EQ(reporter.mHandlers[KxErrorReporter::FATAL_PAIR],
              static_cast<KxErrorHandler>(kxDoNothing<const char*, void*>));
    EXPECT_EQ(reporter.mUserValues[KxErrorReporter::FATAL_PAIR], nullptr);
    for (u32 pair = 0; pair < KxErrorReporter::PAIR_COUNT; ++pair) {
        if (pair != KxErrorReporter::FATAL_PAIR) {
            EXPECT_EQ(reporter.mUserValues[pair], nullptr);
        }
    }
}

TEST_F(KxErrorReporterDeathTest, LongMessageReachesHandlerCutTo1023Characters) {
    std::string text(2000, 'x');
    static char user[] = "user";
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(kxErrorReporter, printLength, user);
            kxFatalError(kxErrorReporter, "%s", text.c_str());
        },
        ::testing::ExitedWithCode(1), "^\\[1023 user\\]$");
}

TEST_F(KxErrorReporterDeathTest, FormatsPrintfStyle) {
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printMessage, nullptr);
            kxFatalError("ERR03 : Failed to initialize DirectX11. err : 0x%08x", 0x887A0004u);
        },
        ::testing::ExitedWithCode(1), "^\\[ERR03 : Failed to initialize DirectX11. err : 0x887a0004\\]$");
}

TEST_F(KxErrorReporterDeathTest, WithoutHandlerTheExitIsSilent) {
    EXPECT_EXIT(kxFatalError("nobody sees this"), ::testing::ExitedWithCode(1), "^$");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printMessage, nullptr);
            kxSetFatalErrorCallback(nullptr, nullptr);
            kxFatalError("nobody sees this");
        },
        ::testing::ExitedWithCode(1), "^$");
}

TEST_F(KxErrorReporterDeathTest, ExitActionsRunAfterTheHandler) {
    EXPECT_EXIT(
        {
            std::atexit(printExitAction);
            kxSetFatalErrorCallback(printMessage, nullptr);
            kxFatalError("stop");
        },
        ::testing::ExitedWithCode(1), "^\\[stop\\]\\[exit action\\]$");
}

TEST_F(KxErrorReporterDeathTest, FatalErrorInsideTheHandlerEndsAtOnce) {
    EXPECT_EXIT(
        {
            std::atexit(printExitAction);
            kxSetFatalErrorCallback(failAgain, nullptr);
            kxFatalError("first");
        },
        ::testing::ExitedWithCode(1), "^\\[first\\]$");
}

TEST_F(KxErrorReporterDeathTest, FatalErrorOnAnotherThreadWaitsForTheEnd) {
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(failOnAnotherThread, nullptr);
            kxFatalError("first");
        },
        ::testing::ExitedWithCode(1), "^\\[first\\]$");
}

TEST_F(KxErrorReporterDeathTest, UsableFromAnyThread) {
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printMessage, nullptr);
            std::thread worker([] { kxFatalError("from worker %d", 7); });
            worker.join();
        },
        ::testing::ExitedWithCode(1), "^\\[from worker 7\\]$");
}

}  // namespace
