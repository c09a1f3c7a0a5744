#include "app/main/cAppDisplay.h"

#include "platform/win/WindowSystem.h"

cAppDisplay* cAppDisplay::mpInstance = nullptr;
nWin::WindowProc cAppDisplay::mpRegionWindowProc = nullptr;

nGpu::Config& cAppDisplay::gpuConfig() {
    static nGpu::Config config;
    return config;
}

nWin::WindowProc cAppDisplay::getRegionWindowProc() {
    return mpRegionWindowProc != nullptr ? mpRegionWindowProc : &nWin::defWindowProc;
}
