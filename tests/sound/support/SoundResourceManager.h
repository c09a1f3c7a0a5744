#pragma once
// A resource manager over a scratch start directory for the sound resource
// tests: files are written under its "resource" root by engine path and
// extension, and resources are requested through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/support/FileTestSupport.h"

class SoundResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mScope = std::make_unique<cCurrentDirectoryScope>();
        std::filesystem::create_directories(mDir.host("resource"));
        std::filesystem::create_directories(mDir.host("nativeDX11x64"));
        ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str()));
        mpManager = kxNew<sResource>();
        ASSERT_NE(mpManager, nullptr);
    }
    void TearDown() override {
        kxDelete(mpManager);
        mScope.reset();
    }

    // Writes `bytes` as resource `path` (backslashes, no extension) with the extension.
    void writeResource(const std::string& path, const char* extension, const std::vector<u8>& bytes) {
        std::string host = path;
        for (char& c : host) {
            if (c == '\\') c = '/';
        }
        host = mDir.host("resource/" + host + "." + extension);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        writeHostFile(host, std::string(bytes.begin(), bytes.end()));
    }
    template <class T>
    T* request(const char* path) {
        return static_cast<T*>(mpManager->getResource(&T::DTI, path, sResource::OPTION_SYNC));
    }

    ScratchDir mDir;
    std::unique_ptr<cCurrentDirectoryScope> mScope;
    sResource* mpManager = nullptr;
};
