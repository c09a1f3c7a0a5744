#pragma once
// A resource manager over a scratch data folder on the headless render
// system, for effect lists whose entries name textures, animations and other
// lists written by the effect fixture writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "core/support/FileTestSupport.h"
#include "fx/effect/rEffectList.h"
#include "platform/ScratchDir.h"
#include "render/scene/sScene.h"
#include "render/support/HeadlessRender.h"
#include "texture/TextureWriter.h"

class EffectFileTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().mSRGBEnable = false;
        mpScene = kxNew<sScene>();
        kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str());
        mpManager = kxNew<sResource>();
        nTextureFixture::Tex tex;
        tex.width = tex.height = 8;
        tex.faces.resize(1);
        tex.faces[0].push_back(nTextureFixture::makeLevel(8, 8, 1, 4));
        writeData("tex\\white.tex", nTextureFixture::writeTex(tex));
        nTextureFixture::Rtex target;
        target.width = 16;
        target.height = 4;
        writeData("tex\\target.rtex", nTextureFixture::writeRtex(target));
        writeData("efx\\pattern.ean", nEffectFixture::wholeTextureAnim());
        nEffectFixture::StripPart part;
        part.vertices.resize(2);
        writeData("efx\\shape.efs", nEffectFixture::writeStrip({part}, 0));
    }
    void TearDown() override {
        kxDelete(mpManager);
        kxDelete(mpScene);
        HeadlessRender::TearDown();
    }

    // Writes a data file under the native folder; `path` in the manager's
    // form with its extension.
    void writeData(std::string path, const std::vector<uint8_t>& bytes) {
        for (char& c : path)
            if (c == '\\') c = '/';
        const std::filesystem::path host = mDir.host("nativeDX11x64/" + path);
        std::filesystem::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // The list written as efx\<name>.efl and got through the manager.
    rEffectList* loadList(const nEffectFixture::List& list, const std::string& name = "test") {
        writeData("efx\\" + name + ".efl", nEffectFixture::writeList(list));
        return static_cast<rEffectList*>(
            mpManager->getResource(&rEffectList::DTI, ("efx\\" + name).c_str(), sResource::OPTION_SYNC));
    }

    static bool loadBytes(cResource& resource, std::vector<uint8_t> bytes) {
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        return resource.load(stream);
    }
    static std::vector<uint8_t> saved(cResource& resource, bool* ok = nullptr) {
        std::vector<uint8_t> bytes(1 << 16);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::WRITABLE);
        const bool written = resource.save(stream);
        if (ok != nullptr) *ok = written;
        bytes.resize(stream.tell());
        return bytes;
    }

    cCurrentDirectoryScope mRestore;
    ScratchDir mDir;
    sScene* mpScene = nullptr;
    sResource* mpManager = nullptr;
};
