#pragma once
// The game's resource manager in a scratch start folder, with a launcher and
// a GUI system for the set folders and languages, and the archive files the
// tests write there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive/ArchiveFixture.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/support/FileTestSupport.h"
#include "game/app/sLauncher.h"
#include "game/resource/sAppResource.h"
#include "gui/system/sGUI.h"

class AppResourceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mScope = std::make_unique<cCurrentDirectoryScope>();
        std::filesystem::create_directories(mDir.host("nativeDX11x64/archive"));
        std::filesystem::create_directories(mDir.host("resource"));
        ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str()));
        mpLauncher = kxNew<sLauncher>();
        mpGUI = makeGUI();
        mpResource = kxNew<sAppResource>();
        ASSERT_NE(mpResource, nullptr);
    }
    void TearDown() override {
        kxDelete(mpResource);
        kxDelete(mpGUI);
        kxDelete(mpLauncher);
        mScope.reset();
    }

    // The GUI system, made with settings as the game's main system makes it.
    virtual sGUI* makeGUI() { return makeGUIOf<sGUI>(); }
    template <class T>
    static T* makeGUIOf(const sGUI::Settings& settings = sGUI::Settings{16, 1024, 1024, 0}) {
        void* block = kxAllocatorOf(&T::DTI)->allocTagged(sizeof(T), 16, T::DTI.getId());
        return ::new (block) T(settings);
    }
    // The same with a tag pool large enough for script pages of many commands.
    template <class T>
    static T* makeScriptGUIOf() {
        return makeGUIOf<T>(sGUI::Settings{4096, 1024, 1024, 1});
    }

    // An archive file "archive/<name>.arc" under the native root.
    void writeArchive(const std::string& name, const nArchiveFixture::Archive& archive = {}) {
        writeArchiveBytes(name, nArchiveFixture::build(archive));
    }
    void writeArchiveBytes(const std::string& name, const std::string& bytes) {
        const std::string host = mDir.host("nativeDX11x64/archive/" + name + ".arc");
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        ASSERT_TRUE(nArchiveFixture::writeFile(host, bytes));
    }
    std::vector<std::string> listPaths(u32 list) const {
        std::vector<std::string> paths;
        for (u32 i = 0; i < mpResource->getListCount(list); ++i) {
            const cResource* archive = mpResource->getListArchive(list, i);
            paths.emplace_back(archive != nullptr ? archive->getPath() : "-");
        }
        return paths;
    }
    // Calls `phase` once a frame until it answers true (bounded).
    template <class Phase>
    static bool finish(Phase phase) {
        for (int frame = 0; frame < 5000; ++frame) {
            if (phase()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The start-up phases through the title's, each to its end, as at
    // start-up: the system and common archives load before a set is chosen
    // (inside a set their paths lead to the set's folder); `set`, unless
    // KEEP_SET, is chosen before the title phase. Names the phase that does
    // not end.
    static constexpr s32 KEEP_SET = -1;
    ::testing::AssertionResult loadStartPhases(s32 set = KEEP_SET) {
        if (!finish([this] { return mpResource->loadSystemPhase(0); })) return phaseFailed("system phase 0");
        if (!finish([this] { return mpResource->loadSystemPhase(1); })) return phaseFailed("system phase 1");
        if (!finish([this] { return mpResource->loadSystemGUIPhase(); })) return phaseFailed("system GUI phase");
        if (!finish([this] { return mpResource->loadCommonPhase(); })) return phaseFailed("common phase");
        if (set != KEEP_SET) mpLauncher->changeEpisodeSet(set);
        if (!finish([this] { return mpResource->loadTitlePhase(); })) return phaseFailed("title phase");
        return ::testing::AssertionSuccess();
    }
    static ::testing::AssertionResult phaseFailed(const char* phase) {
        return ::testing::AssertionFailure() << "the " << phase << " does not end";
    }

    ScratchDir mDir;
    std::unique_ptr<cCurrentDirectoryScope> mScope;
    sLauncher* mpLauncher = nullptr;
    sGUI* mpGUI = nullptr;
    sAppResource* mpResource = nullptr;
};
