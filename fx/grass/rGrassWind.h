#pragma once
// rGrassWind ("grw"): keyed tracks that animate the float properties of a
// grass effect unit. Each parameter set names the property it drives and
// maps its 16-bit key values (0..65535 as 0..1) onto mMin..mMax; the keys
// pack a frame in bits 17-31 and the value in bits 1-16.
//
// File: u32 magic "GRW\0", u16 version 3396, 2 reserved bytes, mDTI,
// mMaxFrame, mPriority, mLoop and mAutoDeath bytes, u32 set count; then per
// set a u32 name length L, L + 1 name bytes (NUL-terminated), f32 mMax,
// f32 mMin, u32 key count K and K u32 keys.
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"
#include "core/text/KxString.h"
#include "fx/grass/GrassFileReader.h"

class rGrassWind : public cResource {
    KX_DECLARE_CLASS(rGrassWind)

public:
    static constexpr u32 MAGIC = 0x00575247;
    static constexpr u16 VERSION = 3396;
    static constexpr u32 HEADER_BYTES = 26;
    // A name with its terminator fills at most this many bytes.
    static constexpr u32 NAME_BUFFER = 256;

    using Reader = nGrassFile::Reader;

    class cParamSet : public KxObject {
        KX_DECLARE_CLASS(rGrassWind::cParamSet)

    public:
        static constexpr f32 VALUE_FACTOR = 1.5259022e-05f;  // 1 / 65535

        cParamSet() = default;
        ~cParamSet() override;
        cParamSet(const cParamSet&) = delete;
        cParamSet& operator=(const cParamSet&) = delete;

        void buildPropertyList(KxPropertyList& list) override;
        // False, keeping nothing new, for a name of NAME_BUFFER bytes or more
        // or a length or key count that runs past the bytes left.
        virtual bool load(Reader& reader);
        virtual bool save(KxStream& stream) const;
        // Every set is saved.
        virtual bool isSaved() const { return true; }

        static u32 keyFrame(u32 key) { return key >> 17; }
        static f32 keyValue(u32 key) { return f32((key >> 1) & 0xFFFF) * VALUE_FACTOR; }
        // The track at a play time in frames, 0..1 (see the binder).
        f32 sample(f32 playTime) const;
        // mMin + (mMax - mMin) x the sample.
        f32 evaluate(f32 playTime) const { return mMin + (mMax - mMin) * sample(playTime); }
        // Replaces the keys by a copy of `count` keys; false without memory.
        bool setKeys(const void* keys, u32 count);
        const u32* getKeys() const { return mpParams; }
        u32 getKey(u32 index) const { return index < mParamNum ? mpParams[index] : 0; }

        KxString mName;
        f32 mMax = 1.0f;
        f32 mMin = 0.0f;
        u32 mParamNum = 0;

    private:
        void freeKeys();
        u32 getKeyCount() const { return mParamNum; }
        void setKey(u32 key, u32 index) {
            if (index < mParamNum) mpParams[index] = key;
        }

        u32* mpParams = nullptr;
    };

    rGrassWind();
    ~rGrassWind() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "grw"; }
    // False, leaving the resource as it was, for a wrong magic or version or
    // any count, length or name the file's bytes cannot hold.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;
    // The checks and reads of load over bytes in memory.
    bool loadBytes(const u8* bytes, u64 size);

    u32 getParamSetNum() const { return mParamSetArray.getLength(); }
    cParamSet* getParamSet(u32 index) const { return static_cast<cParamSet*>(mParamSetArray.get(index)); }
    // Appends a set the resource then owns; false when the array cannot grow.
    bool addParamSet(cParamSet* set);

    KxArray mParamSetArray;
    u32 mMaxFrame = 100;
    u32 mDTI;
    bool mLoop = false;
    bool mAutoDeath = false;
    u32 mPriority = 127;
};
