// Frames on the headless device with the root archive the build writes: the
// frame's own drawing through its camera viewport, and a null-material mesh
// drawn into the primary scene (which adds the scene's extra pass), find a
// program for every draw; no draw is dropped for want of one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/support/FileTestSupport.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/cDraw.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawScene.h"
#include "render/shader/sShader2.h"
#include "render/support/RootPackageRender.h"

namespace {

class FrameProgramsTest : public RootPackageRender {
protected:
    static constexpr u32 kMeshLayout = 42;
    static constexpr u32 kMeshStride = 32;

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped()) return;
        mpCameras.reset(kxNew<sCamera>());
        mpCamera.reset(kxNew<uFreeCamera>());
        mpCamera->mCameraPos = {0, 0, 0, 0};
        mpCamera->mTargetPos = {0, 0, -100, 0};
        mpCamera->mNearPlane = 1.0f;
        mpCameras->getViewport(0).mVisible = true;
        mpCameras->getViewport(0).mMode = sCamera::MODE_FULL;
        mpCameras->setViewportCamera(0, mpCamera.get());
        mpCameras->updateViewports();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        mpCamera.reset();
        mpCameras.reset();
        RootPackageRender::TearDown();
    }

    // One triangle of the null material over the scene meshes' layout, in
    // the primary scene's main target. Answers the context flags before the
    // branch ends (ending it restores the flags of its parent).
    u32 drawNullMesh(cDraw& draw) {
        nDraw::Scene* scene = render().mpPrimaryScene;
        draw.beginSceneBranch(scene, 1, "Scene");
        draw.setSceneTarget(1, true);
        draw.setTechnique(nDraw::MaterialNull::TECHNIQUE_ID, 0);
        draw.setStreamLayout(0, mpShader->getIdentity(kMeshLayout));
        draw.setTopology(4);
        draw.beginDraw();
        void* vertices = draw.allocVertices(3, kMeshStride);
        EXPECT_NE(vertices, nullptr) << "a draw without a program hands out no vertex memory";
        if (vertices != nullptr) std::memset(vertices, 0, 3 * kMeshStride);
        draw.endDraw();
        const u32 flags = draw.getContextFlags();
        draw.endBranch();
        return flags;
    }

    Owned<sCamera> mpCameras;
    Owned<uFreeCamera> mpCamera;
};

TEST_F(FrameProgramsTest, NoDrawOfTheFramesIsDroppedForAMissingProgram) {
    ASSERT_NE(render().mpPrimaryScene, nullptr);
    cDraw& draw = render().mDraw;
    for (u32 frame = 1; frame <= 5; ++frame) {
        render().beginFrame();
        render().drawFrame();
        EXPECT_EQ(draw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "frame " << frame;
        EXPECT_EQ(drawNullMesh(draw) & cDraw::CTX_NO_SHADER, 0u) << "frame " << frame;
        render().setFrameItems(render().getParity(), draw.getItems(), draw.getItemCount());
        render().endFrame();
    }
    EXPECT_EQ(render().getPresentCount(), 5u);
}

}  // namespace
