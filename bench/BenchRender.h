#pragma once
// The render, resource and shader systems a draw benchmark runs on: the
// game-thread render system started in the build's data folder with the
// generated shader package.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "BenchHeaps.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "render/device/sRender.h"
#include "render/shader/sShader2.h"

struct BenchRenderSystems {
    alignas(16) unsigned char mBlock[sizeof(sRender)];
    sRender* mpRender = nullptr;
    sResource* mpManager = nullptr;
    sShader2* mpShader = nullptr;
    std::string mDataFolder;

    // False when the build wrote no data folder with the root shader archive,
    // or the package has no first slot. `commandBytes` sizes the command
    // memory of a frame.
    bool open(u32 commandBytes) {
        kxBenchSetUpHeaps();
        char self[PATH_MAX] = {};
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        const std::string exe(self, length > 0 ? size_t(length) : 0);
        mDataFolder = exe.substr(0, exe.rfind('/') + 1) + "data";
        if (!std::filesystem::exists(mDataFolder + "/nativeDX11x64/sa/DX11_64/root.arc") ||
            chdir(mDataFolder.c_str()) != 0) {
            return false;
        }
        kxSetCurrentDirectory(mDataFolder.c_str());
        sRender::publishFrame(0, 1);
        mpRender = new (mBlock) sRender(sRender::FLAG_GAME_THREAD_RENDERING, 16u << 20, 0, commandBytes, 1u << 20, 0, 0, 574);
        mpRender->applyDisplayChanges();
        mpManager = kxNew<sResource>();
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        mpShader = ::new (block) sShader2("custom_shaders\\CustomShaderPackage", true);
        return mpShader->getPackageSlot(0) != nullptr;
    }
    // After the benchmark's own objects are released.
    void close() {
        if (mpRender == nullptr) return;
        kxDelete(mpShader);
        kxDelete(mpManager);
        kxDelete(mpRender, 0);
        mpRender = nullptr;
    }
};
