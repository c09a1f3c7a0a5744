#pragma once
// A scripted window system with a main window and a main system on a fake
// clock, for the keyboard and mouse systems: the test posts key and mouse
// events, pump() hands them to the window system as its window thread would,
// and setClock sets the main system's millisecond clock.
#include <gtest/gtest.h>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "platform/win/ScriptedBackend.h"
#include "platform/win/WindowSystem.h"

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mpSystem = nWin::System::create(config);
        ASSERT_TRUE(mpSystem);
        ASSERT_TRUE(mpSystem->registerClass("Main", &InputFixture::proc));
        mpWindow = mpSystem->createWindow("Main", "input", 0, nWin::Rect{100, 50, 1380, 770}, nullptr);
        ASSERT_NE(mpWindow, nullptr);
        mpMain = makeTestedMain();
    }

    static s64 proc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam) {
        return nWin::defWindowProc(window, message, wParam, lParam);
    }
    nWin::ScriptedBackend& script() { return *mpSystem->scripted(); }
    void pump() {
        nWin::Message message;
        while (mpSystem->peekMessage(&message, true)) mpSystem->dispatch(message);
    }
    void setClock(u64 ms) { mpMain->mTimer = ms; }

    FakeMachine mMachine;
    std::unique_ptr<nWin::System> mpSystem;
    nWin::Window* mpWindow = nullptr;
    TestedMainPtr mpMain;
};
