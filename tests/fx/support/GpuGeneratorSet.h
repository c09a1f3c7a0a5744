#pragma once
// Generators of one GPU-drawn kind (mass billboards, points) bound by hand
// to the entries of a generated list on an effect unit of their own, each
// started with its buffer and its context of the GPU particle system that
// exists then; particles are taken from the pools and placed still (both
// keys alike, at the sub-frame 0.5). The picture tests and the mass
// billboard benchmark share it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleGenerator.h"

template <class Generator>
class GpuGeneratorSet {
public:
    GpuGeneratorSet() = default;
    GpuGeneratorSet(const GpuGeneratorSet&) = delete;
    GpuGeneratorSet& operator=(const GpuGeneratorSet&) = delete;
    ~GpuGeneratorSet() {
        for (Generator* generator : mGenerators) kxDelete(generator);
        if (mpEffect != nullptr) {
            mpEffect->setEffectList(nullptr);
            kxDelete(mpEffect);
        }
        if (mpList != nullptr) kxDelete(mpList);
        if (mpSystem != nullptr) kxDelete(mpSystem);
    }

    // `count` generators of effect-list type `type` holding `capacity`
    // particles each; false when any of them fails to bind or set up.
    bool open(u8 type, u32 count, u16 capacity) {
        nEffectFixture::List fixture;
        for (u32 g = 0; g < count; ++g) {
            nEffectFixture::Entry entry;
            entry.type = type;
            entry.motion = 1;
            entry.common = nEffectFixture::commonBlock(capacity, 1);
            entry.typeBlock = nEffectFixture::billboardKindBlock({}).u32(4, 2u);
            entry.auxBlock = nEffectFixture::Block(48);
            entry.motionBlock = nEffectFixture::motionBlock();
            fixture.entries.push_back(entry);
        }
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mListBytes = nEffectFixture::writeList(fixture);
        mpSystem = kxNew<sEffect>();
        mpEffect = kxNew<uEffect>();
        mpList = kxNew<rEffectList>();
        KxMemoryStream stream;
        stream.attach(mListBytes.data(), u32(mListBytes.size()), KxMemoryStream::READABLE);
        if (!mpList->load(stream)) return false;
        mpEffect->setEffectList(mpList);
        for (u32 g = 0; g < count; ++g) {
            auto& state = const_cast<rEffectList::EntryState&>(*mpList->getEntryState(g));
            state.mBindFlags &= ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
            Generator* generator = kxNew<Generator>();
            mGenerators.push_back(generator);
            if (!generator->bindListEntry(mpEffect, g, u16(g))) return false;
            mBuffers.emplace_back(static_cast<u8*>(::operator new(generator->mBufferSize, std::align_val_t(16))));
            std::memset(mBuffers.back().get(), 0, generator->mBufferSize);
            generator->setParticleBuffer(mBuffers.back().get());
            generator->start();
            if (!generator->setupKindData()) return false;
            generator->mSubFrame = 0.5f;
            generator->mSubFrame256 = 128;
        }
        return true;
    }
    // A live particle of generator `g` at `position` in `colour` (both keys);
    // null when its pool is full.
    template <class Record>
    Record* place(u32 g, const f32 (&position)[3], u32 colour) {
        cParticleNodeBase* node = mGenerators[g]->takeFreeNode();
        if (node == nullptr) return nullptr;
        node->mFlags = cParticleNodeBase::FLAG_IN_USE | cParticleNodeBase::FLAG_CURRENT_SLOT;
        auto* p = static_cast<Record*>(node);
        p->mPos[0] = p->mPos[1] = {position[0], position[1], position[2], 0.0f};
        p->mColor[0] = p->mColor[1] = p->mBaseColor = colour;
        return p;
    }
    Generator& generator(u32 g) { return *mGenerators[g]; }
    const std::vector<Generator*>& generators() const { return mGenerators; }

private:
    struct BufferFree {
        void operator()(u8* p) const { ::operator delete(p, std::align_val_t(16)); }
    };

    sEffect* mpSystem = nullptr;
    uEffect* mpEffect = nullptr;
    rEffectList* mpList = nullptr;
    std::vector<uint8_t> mListBytes;
    std::vector<Generator*> mGenerators;
    std::vector<std::unique_ptr<u8, BufferFree>> mBuffers;
};
