#pragma once
// The headless render system with the shader system of the root archive the
// build writes (the screen quad's clear, copy and display-copy programs
// among them), run in the build's data folder. Tests skip without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/support/FileTestSupport.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/shader/sShader2.h"
#include "render/support/HeadlessRender.h"

class RootPackageRender : public HeadlessRender {
protected:
    struct ObjectDeleter {
        void operator()(KxObject* object) const { kxDelete(object); }
    };
    template <class T>
    using Owned = std::unique_ptr<T, ObjectDeleter>;

    void SetUp() override {
        sRender::setHandshakeLimit(5000);
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        kxSetCurrentDirectory(enginePathOf(std::filesystem::current_path().string()).c_str());
        if (!std::filesystem::exists("nativeDX11x64/sa/DX11_64/root.arc")) FAIL() << "no root archive: build kx_data";
        mpManager.reset(kxNew<sResource>());
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        mpShader.reset(::new (block) sShader2("custom_shaders\\CustomShaderPackage", true));
        ASSERT_NE(mpShader->getPackageSlot(0), nullptr) << "the root package loads at start-up";
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        mpShader.reset();
        mpManager.reset();
        HeadlessRender::TearDown();
        sRender::setHandshakeLimit(~0u);
    }

    // A 2D texture of the render system's colour format with `levels` levels.
    static nDraw::Texture* makeTarget(u32 width, u32 height, u32 levels = 1) {
        return nDraw::allocate<nDraw::Texture>(width, height, levels, 1u, 7u, u32(nDraw::kUsageRenderTarget), 0u,
                                               static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }

    cCurrentDirectoryScope mScope;
    Owned<sResource> mpManager;
    Owned<sShader2> mpShader;
};
