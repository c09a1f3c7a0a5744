#pragma once
// The render, resource and shader systems a draw benchmark runs on: the
// game-thread render system started in the build's data folder with the
// generated shader package.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "BenchHeaps.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "render/device/DrawCommand.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/shader/KxShaderProgram.h"
#include "render/shader/ShaderObject.h"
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
        // Each benchmark keeps its systems to the end of the run, so a long
        // run can fill the system heaps: that benchmark is then skipped.
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        if (mpManager == nullptr || block == nullptr) {
            std::fprintf(stderr, "The system heaps are full: run this benchmark with a narrower --benchmark_filter.\n");
            return false;
        }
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

// A 32-bit fingerprint of what a context's draw items give the device: per
// item its key and arguments, and the states, buffers, program and bound
// values it names. Constant blocks count by the words the program reads,
// every other object by the order it was first met in, so two runs (or two
// builds) that record the same draws agree however their memory is laid out.
class BenchDrawHash {
public:
    u32 of(const cDraw& draw) {
        mHash = 2166136261u;
        mOrder.clear();
        for (u32 i = 0; i < draw.getItemCount(); ++i) addItem(draw.getItems()[i]);
        return mHash;
    }

private:
    void add(u32 word) {
        for (u32 i = 0; i < 4; ++i) mHash = (mHash ^ ((word >> (8 * i)) & 0xFFu)) * 16777619u;
    }
    void addObject(const void* object) {
        if (object == nullptr) return add(0);
        add(mOrder.try_emplace(object, u32(mOrder.size() + 1)).first->second);
    }
    void addBytes(const void* bytes, size_t size) {
        for (size_t i = 0; i + 4 <= size; i += 4) {
            u32 word;
            std::memcpy(&word, static_cast<const u8*>(bytes) + i, 4);
            add(word);
        }
    }
    void addValue(u32 slot, const void* value) {
        const sShader2* shader = sShader2::getInstance();
        const nShader::Object* object = shader != nullptr ? shader->getObject(slot) : nullptr;
        add(slot);
        if (value == nullptr || object == nullptr || object->getKind() != nShader::KIND_CONSTANT_BUFFER) {
            return addObject(value);
        }
        addBytes(value, 4 * size_t(static_cast<const nShader::ConstantBuffer*>(object)->mSize));
    }
    void addItem(const nDraw::SortItem& item) {
        add(item.mKey);
        const auto* command = static_cast<const nDraw::DrawCommand*>(item.mpCommand);
        if (command == nullptr) return add(0);
        const u32 kind = nDraw::commandKindOf(command->mWord);
        // The serial counts the context's commands across frames.
        add(command->mWord & ~0x7FFFu);
        if (!nDraw::isDrawCommandKind(kind)) return;
        // The arguments each kind's writer sets (a plain draw's command ends after two).
        static constexpr u32 ARGS[4] = {2, 3, 4, 5};
        for (u32 i = 0; i < ARGS[kind]; ++i) add(command->mArgs[i]);
        addObject(command->mpTargets);
        if (const nDraw::FixedState* fixed = command->mpFixed) {
            addBytes(fixed->mBlendFactor, 8);
            for (const void* state : {static_cast<const void*>(fixed->mpBlend), static_cast<const void*>(fixed->mpDepthStencil),
                                      static_cast<const void*>(fixed->mpRasterizer)}) {
                addObject(state);
            }
        }
        if (const nDraw::VertexBinding* vertices = command->mpVertices) {
            for (u32 i = 0; i < 4; ++i) {
                addObject(vertices->mpStreams[i]);
                add(vertices->mStrides[i] | vertices->mStreamFlags[i] << 8);
                add(vertices->mOffsets[i]);
            }
            addObject(vertices->mpIndices);
        }
        const nDraw::ShaderBinding* shader = command->mpShader;
        if (shader == nullptr) return add(0);
        add(shader->mDrawState);
        add(shader->mPass);
        addObject(shader->mpProgram);
        const KxShaderProgram* program = shader->mpProgram;
        const u32 count = program != nullptr && program->mpObjects != nullptr ? program->mObjectCount : 0;
        for (u32 i = 0; i < count; ++i) addValue(program->mpObjects[i] & 0xFFF, shader->values()[i]);
    }

    u32 mHash = 0;
    std::unordered_map<const void*, u32> mOrder;
};
