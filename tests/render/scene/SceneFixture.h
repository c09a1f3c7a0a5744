#pragma once
// The draw-context fixture with the system textures in its data folder and
// a scene that loaded them.
#include "render/scene/sScene.h"
#include "render/support/DrawContextFixture.h"
#include "texture/TextureWriter.h"

class SceneFixture : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        std::filesystem::create_directories(mDir.host("nativeDX11x64/system/texture"));
        for (const auto& file : nTextureFixture::systemTextures(nTextureFixture::kVersionSrgb)) {
            writeFile(std::string("nativeDX11x64/system/texture/") + file.name, file.bytes);
        }
        mpScene = kxNew<sScene>();
    }
    void TearDown() override {
        kxDelete(mpScene);
        DrawContextTest::TearDown();
    }

    sScene* mpScene = nullptr;
};
