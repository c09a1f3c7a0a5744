#include "render/material/rMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/container/KxByteRanges.h"
#include "core/io/KxStream.h"
#include "core/math/KxCrc32.h"
#include "core/math/KxHermiteCurve.h"
#include "core/object/KxDefineClass.h"
#include "render/material/DrawAnimation.h"
#include "render/material/DrawMaterial.h"
#include "render/material/MaterialBytes.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawTexture.h"
#include "render/shader/ShaderStateCheck.h"
#include "render/shader/sShader2.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(rMaterial, cResource, 0);

namespace {

// [offset, offset + bytes) lies inside `size`.
bool fits(u64 offset, u64 bytes, u64 size) { return offset <= size && bytes <= size - offset; }

void claim(std::vector<KxByteRange>& claims, u64 offset, u64 bytes) {
    if (bytes != 0) claims.push_back({offset, offset + bytes});
}

KxAllocator* imageAllocator() { return kxAllocatorOf(&rMaterial::DTI); }

bool derivesFrom(const KxDTI* record, const KxDTI* base) {
    for (; record != nullptr; record = record->getParent()) {
        if (record == base) return true;
    }
    return false;
}

u32 levelChain(u32 count) {
    u32 levels = 1;
    while (count > 1) {
        count >>= 1;
        ++levels;
    }
    return levels;
}

// Record word 28 and word 32 fields.
constexpr u32 W28_COUNT = 0xFFF;
constexpr u32 W32_TARGET_ROW = 3u << 29;

u32 fullIdentityOf(u32 identity) {
    const sShader2* shader = sShader2::getInstance();
    return shader != nullptr ? shader->findObjectById(identity) : 0;
}

// The full identity of a state object (or of one of `kind`), else 0: a file
// naming another object where a state belongs would have that object's value
// bound and counted as a state.
u32 stateIdentityOf(u32 identity, u32 kind = ~0u) {
    const u32 full = fullIdentityOf(identity);
    const nShader::Object* object = full != 0 ? sShader2::getInstance()->getObject(full & 0xFFF) : nullptr;
    if (object == nullptr) return 0;
    const bool accepted = kind == ~0u ? nShader::isStateKind(object->getKind()) : object->getKind() == kind;
    return accepted ? full : 0;
}

// Whether a full identity names a shader parameter: a texture entry naming
// another object would take that object's default value (a constant
// buffer's data, a state object) for its texture.
bool namesParameter(u32 full) {
    const nShader::Object* object = sShader2::getInstance()->getObject(full & 0xFFF);
    return object != nullptr && object->getKind() == nShader::KIND_PARAMETER;
}

const sShader2::Slot& defaultSlotOf(u32 identity) { return sShader2::getInstance()->getDefaultSlots()[identity & 0xFFF]; }

}  // namespace

rMaterial::rMaterial() { mAttr = ATTRIBUTES; }

rMaterial::~rMaterial() { releaseData(); }

// ---- Curves ----

bool rMaterial::isCurveSound(const Curve& curve) {
    return curve.mType <= 5 && curve.mCount >= 1 && curve.mCount <= CURVE_MAX && curve.mLevels >= 1 &&
           curve.mLevels <= levelChain(curve.mCount);
}

bool rMaterial::bakeCurve(const Curve& curve, f32* out) {
    if (!isCurveSound(curve)) return false;
    std::fill(out, out + curve.mCount, 0.0f);
    if (curve.mFormat != CURVE_FORMAT) return true;
    KxHermiteCurve hermite;
    for (u32 i = 0; i < 8; ++i) {
        hermite.key[i] = f32(curve.mKeys[i]) / 65535.0f;
        hermite.value[i] = f32(curve.mKeys[8 + i]) / 65535.0f;
    }
    const f32 step = 1.0f / f32(curve.mCount);
    const f32 p = curve.mParameter;
    f32 t = 0.0f;
    for (u32 i = 0; i < curve.mCount; ++i, t += step) {
        f32 f = 0.0f;
        switch (curve.mType) {
        case 0: f = std::clamp(p, 0.0f, 1.0f); break;
        case 1: f = std::clamp(t, 0.0f, 1.0f); break;
        case 2:
        case 3: f = std::clamp(std::pow(t, p), 0.0f, 1.0f); break;
        case 4: f = std::clamp(std::pow(1.0f - t, 5.0f) * (1.0f - p) + p, 0.0f, 1.0f); break;
        default: f = hermite.evaluate(t); break;
        }
        out[i] = curve.mMin + f * (curve.mMax - curve.mMin);
    }
    return true;
}

// ---- Checking the image ----

const u8* rMaterial::textureEntry(u32 index) const {
    return mpImage + nDraw::readAt<u64>(mpImage + 24) + u64(index) * TEXTURE_ENTRY_SIZE;
}

const u8* rMaterial::record(u32 index) const {
    return mpImage + nDraw::readAt<u64>(mpImage + 32) + u64(index) * RECORD_SIZE;
}

bool rMaterial::isTextureEntrySound(const u8* entry) const {
    if (nDraw::readAt<u32>(entry) != 0) return std::memchr(entry + 24, 0, PATH_BYTES) != nullptr;
    Curve curve;
    std::memcpy(&curve, entry + 24, 28);
    std::memcpy(curve.mKeys, entry + 24 + 32, sizeof(curve.mKeys));
    return isCurveSound(curve);
}

bool rMaterial::isAnimationSound(u64 offset, Claims& claims) const {
    const u64 size = mImageSize - offset;
    const u8* block = mpImage + offset;
    if (size < 8) return false;
    const u64 clips = nDraw::readAt<u32>(block);
    if (!fits(8, 8 * clips, size)) return false;
    claim(claims, offset, 8 + 8 * clips);
    const u32 textures = getTextureCount();
    for (u64 c = 0; c < clips; ++c) {
        const u64 clip = nDraw::readAt<u64>(block + 8 + 8 * c);
        if (!fits(clip, nDraw::Animation::CLIP_HEADER, size)) return false;
        const u32 flags = nDraw::readAt<u32>(block + clip + 4);
        const u64 tracks = flags >> 2 & 0xFFFF;
        const u64 identities = flags >> 18;
        if (!fits(clip + nDraw::Animation::CLIP_HEADER, 8 * tracks, size)) return false;
        if (identities != 0 && !fits(nDraw::readAt<u64>(block + clip + 8), 4 * identities, size)) return false;
        claim(claims, offset + clip, nDraw::Animation::CLIP_HEADER + 8 * tracks);
        if (identities != 0) claim(claims, offset + nDraw::readAt<u64>(block + clip + 8), 4 * identities);
        for (u64 t = 0; t < tracks; ++t) {
            const u64 track = nDraw::readAt<u64>(block + clip + nDraw::Animation::CLIP_HEADER + 8 * t);
            if (track == 0) continue;
            if (!fits(track, 8, size)) return false;
            const u32 word = nDraw::readAt<u32>(block + track + 4);
            const u32 kind = word & 0xF;
            const u64 keys = word >> 8;
            if (!fits(track, nDraw::Animation::trackSize(kind, keys), size)) return false;
            claim(claims, offset + track, std::max<u64>(nDraw::Animation::trackSize(kind, keys), 8));
            if (kind != nDraw::TRACK_TEXTURE) continue;
            for (u64 k = 0; k < keys; ++k) {
                if (nDraw::readAt<u64>(block + track + 8 + 16 * k + 8) > textures) return false;
            }
        }
    }
    return true;
}

bool rMaterial::isRecordSound(const u8* entry, Claims& claims) const {
    const u32 count = nDraw::readAt<u32>(entry + 28) & W28_COUNT;
    const u32 blockSize = nDraw::readAt<u32>(entry + 12);
    const u64 entries = nDraw::readAt<u64>(entry + 56);
    const u64 animation = nDraw::readAt<u64>(entry + 64);
    // Render-flag bits 23-24 of 3 have no row in the standard material's table.
    if ((nDraw::readAt<u32>(entry + 32) & W32_TARGET_ROW) == W32_TARGET_ROW) return false;
    if (animation != 0 && (animation >= mImageSize || !isAnimationSound(animation, claims))) return false;
    if (count == 0) return true;
    if (entries == 0 || !fits(entries, blockSize, mImageSize) || u64(count) * 24 > blockSize) return false;
    claim(claims, entries, blockSize);
    if ((entries & 15) != 0) return false;  // constant data must stay 16-byte aligned
    u32 targets = 0;
    for (u32 i = 0; i < count; ++i) {
        const u8* parameter = mpImage + entries + 24 * u64(i);
        const u32 kind = nDraw::readAt<u32>(parameter) & 0xF;
        const u64 value = nDraw::readAt<u64>(parameter + 8);
        if (kind > nDraw::Material::KIND_TARGET) return false;
        targets += kind == nDraw::Material::KIND_TARGET;
        if (kind == nDraw::Material::KIND_CONSTANTS && value != 0 && (value >= blockSize || (value & 15) != 0)) return false;
        if (kind == nDraw::Material::KIND_TEXTURE && value > getTextureCount()) return false;
    }
    return count + targets <= nDraw::Material::PARAMETER_MAX;
}

bool rMaterial::isImageSound() const {
    if (mImageSize < HEADER_SIZE || nDraw::readAt<u32>(mpImage) != MAGIC || nDraw::readAt<u32>(mpImage + 4) != VERSION) return false;
    const sShader2* shader = sShader2::getInstance();
    if (shader == nullptr || nDraw::readAt<u32>(mpImage + 16) != shader->getPackageId()) return false;
    const u64 materials = nDraw::readAt<u32>(mpImage + 8);
    const u64 textures = nDraw::readAt<u32>(mpImage + 12);
    if (textures != 0 && !fits(nDraw::readAt<u64>(mpImage + 24), textures * TEXTURE_ENTRY_SIZE, mImageSize)) return false;
    if (materials != 0 && !fits(nDraw::readAt<u64>(mpImage + 32), materials * RECORD_SIZE, mImageSize)) return false;
    for (u32 i = 0; i < textures; ++i) {
        if (!isTextureEntrySound(textureEntry(i))) return false;
    }
    // The header and tables are read while conversion writes: they are claimed too.
    Claims claims;
    claim(claims, 0, HEADER_SIZE);
    if (textures != 0) claim(claims, nDraw::readAt<u64>(mpImage + 24), textures * TEXTURE_ENTRY_SIZE);
    if (materials != 0) claim(claims, nDraw::readAt<u64>(mpImage + 32), materials * RECORD_SIZE);
    for (u32 i = 0; i < materials; ++i) {
        if (!isRecordSound(record(i), claims)) return false;
    }
    return kxByteRangesDisjoint(claims.data(), claims.size());
}

// ---- Loading ----

bool rMaterial::load(KxStream& stream) {
    releaseData();
    const u32 size = stream.getSize() > stream.tell() ? stream.getSize() - stream.tell() : 0;
    if (size < HEADER_SIZE) return false;
    mpImage = static_cast<u8*>(imageAllocator()->allocTagged(size, 16, DTI.getId()));
    if (mpImage == nullptr) return false;
    mImageSize = size;
    if (!rTexture::readExact(stream, mpImage, size) || !isImageSound()) {
        releaseData();
        return false;
    }
    loadTextures();
    const u32 count = getMaterialCount();
    if (count != 0) {
        mpMaterials = static_cast<nDraw::Material**>(imageAllocator()->allocTagged(u64(count) * 8, 16, DTI.getId()));
        if (mpMaterials == nullptr) {
            releaseData();
            return false;
        }
        std::memset(mpMaterials, 0, u64(count) * 8);
    }
    return true;
}

namespace {

// The baked texture's levels read their texels from the curve's values, one
// float a texel: a format or level chain that needs more bytes than those
// would read past them, so such a curve bakes nothing.
bool fitsBakedValues(const rMaterial::Curve& curve, size_t valueBytes) {
    size_t needed = 0;
    for (u32 level = 0; level < curve.mLevels; ++level) {
        const nDraw::SurfacePitch pitch = nDraw::getSurfacePitch(curve.mCount, 1, level, curve.mFormat);
        needed += size_t(pitch.mPitch) * pitch.mRows;
    }
    return needed <= valueBytes;
}

}  // namespace

void rMaterial::loadTextures() {
    sResource* manager = sResource::getInstance();
    mTexturesLoaded = true;
    for (u32 i = 0; i < getTextureCount(); ++i) {
        u8* entry = const_cast<u8*>(textureEntry(i));
        nDraw::writeAt<u64>(entry + 8, 0);
        nDraw::writeAt<u64>(entry + 16, 0);
        const u32 classId = nDraw::readAt<u32>(entry);
        if (classId != 0) {
            KxDTI* record = KxDTI::findById(classId);
            // Only texture resources; the manager refuses paths outside the data roots.
            if (record == nullptr || !derivesFrom(record, &rTexture::DTI) || manager == nullptr) continue;
            cResource* resource = manager->getResource(record, reinterpret_cast<const char*>(entry + 24),
                                                       sResource::OPTION_SYNC);
            nDraw::writeAt<u64>(entry + 8, reinterpret_cast<uintptr_t>(resource));
            continue;
        }
        Curve curve;
        std::memcpy(&curve, entry + 24, 28);
        std::memcpy(curve.mKeys, entry + 24 + 32, sizeof(curve.mKeys));
        f32 values[CURVE_MAX];
        if (!bakeCurve(curve, values) || !fitsBakedValues(curve, sizeof(values))) continue;
        nDraw::Texture* baked = nDraw::Texture::construct1D(curve.mCount, curve.mLevels, 1, curve.mFormat,
                                                            nDraw::kUsageStatic, 0x10, nullptr, values);
        nDraw::writeAt<u64>(entry + 16, reinterpret_cast<uintptr_t>(baked));
    }
}

nDraw::Texture* rMaterial::getTableTexture(u32 index) const {
    if (mpImage == nullptr || index >= getTextureCount()) return nullptr;
    const u8* entry = textureEntry(index);
    auto* resource = reinterpret_cast<cResource*>(static_cast<uintptr_t>(nDraw::readAt<u64>(entry + 8)));
    if (resource != nullptr && resource->isKindOf(&rTexture::DTI)) {
        if (nDraw::Texture* texture = static_cast<rTexture*>(resource)->getTexture()) return texture;
    }
    return reinterpret_cast<nDraw::Texture*>(static_cast<uintptr_t>(nDraw::readAt<u64>(entry + 16)));
}

// ---- Creating the materials ----

bool rMaterial::resolveEntries(u8* entries, u32 count, u32) const {
    const sShader2* shader = sShader2::getInstance();
    for (u32 i = 0; i < count; ++i) {
        u8* entry = entries + 24 * u64(i);
        const u32 identity = fullIdentityOf(nDraw::readAt<u32>(entry + 16));
        if (identity == 0) return false;
        const u32 descriptor = (nDraw::readAt<u32>(entry) & 0xFFFFF) | (identity & 0xFFF) << 20;
        nDraw::writeAt<u32>(entry, descriptor);
        switch (descriptor & 0xF) {
        case nDraw::Material::KIND_REFERENCE:
        case nDraw::Material::KIND_TARGET: {
            const u32 referenced = fullIdentityOf(nDraw::readAt<u32>(entry + 8));
            if (referenced == 0) return false;
            nDraw::writeAt<u64>(entry + 8, reinterpret_cast<uintptr_t>(defaultSlotOf(referenced).mpValue));
            nDraw::writeAt<u32>(entry + 16, (identity & ~0xFFFu) ^ referenced);
            break;
        }
        case nDraw::Material::KIND_CONSTANTS: {
            const u64 offset = nDraw::readAt<u64>(entry + 8);
            nDraw::writeAt<u64>(entry + 8, offset != 0 ? reinterpret_cast<uintptr_t>(entries + offset) : 0);
            nDraw::writeAt<u32>(entry + 16, 0);
            break;
        }
        case nDraw::Material::KIND_STATE: {
            const u32 state = stateIdentityOf(nDraw::readAt<u32>(entry + 8));
            if (state == 0) return false;
            std::memcpy(entry + 8, &defaultSlotOf(state), 16);
            break;
        }
        default: {
            if ((descriptor & 0xF) == nDraw::Material::KIND_TEXTURE && !namesParameter(identity)) return false;
            const u64 index = nDraw::readAt<u64>(entry + 8);
            if (index == 0) {
                std::memcpy(entry + 8, &shader->getDefaultSlots()[identity & 0xFFF], 16);
                break;
            }
            nDraw::Texture* texture = getTableTexture(u32(index - 1));
            nDraw::writeAt<u64>(entry + 8, reinterpret_cast<uintptr_t>(texture));
            nDraw::writeAt<u32>(entry + 16, texture != nullptr ? (identity & ~0xFFFu) | texture->mCRC : 0);
            nDraw::writeAt<u32>(entry + 20, 0);
            break;
        }
        }
    }
    return true;
}

bool rMaterial::resolveAnimation(u8* block) const {
    const u64 base = reinterpret_cast<uintptr_t>(block);
    const u32 clips = nDraw::readAt<u32>(block);
    for (u32 c = 0; c < clips; ++c) {
        const u64 clipOffset = nDraw::readAt<u64>(block + 8 + 8 * u64(c));
        u8* clip = block + clipOffset;
        nDraw::writeAt<u64>(block + 8 + 8 * u64(c), base + clipOffset);
        const u32 flags = nDraw::readAt<u32>(clip + 4);
        const u32 tracks = flags >> 2 & 0xFFFF;
        const u32 identities = flags >> 18;
        if (identities != 0) {
            u8* list = block + nDraw::readAt<u64>(clip + 8);
            nDraw::writeAt<u64>(clip + 8, reinterpret_cast<uintptr_t>(list));
            for (u32 i = 0; i < identities; ++i) {
                const u32 identity = fullIdentityOf(nDraw::readAt<u32>(list + 4 * u64(i)));
                if (identity == 0) return false;
                nDraw::writeAt<u32>(list + 4 * u64(i), identity);
            }
        }
        for (u32 t = 0; t < tracks; ++t) {
            u8* pointer = clip + nDraw::Animation::CLIP_HEADER + 8 * u64(t);
            const u64 trackOffset = nDraw::readAt<u64>(pointer);
            if (trackOffset == 0) continue;
            u8* track = block + trackOffset;
            nDraw::writeAt<u64>(pointer, base + trackOffset);
            const u32 identity = fullIdentityOf(nDraw::readAt<u32>(track));
            if (identity == 0) return false;
            nDraw::writeAt<u32>(track, identity);
            const u32 word = nDraw::readAt<u32>(track + 4);
            const u32 keys = word >> 8;
            for (u32 k = 0; k < keys && (word & 0xF) == nDraw::TRACK_TEXTURE; ++k) {
                u8* key = track + 8 + 16 * u64(k) + 8;
                const u64 index = nDraw::readAt<u64>(key);
                nDraw::writeAt<u64>(key, index != 0 ? reinterpret_cast<uintptr_t>(getTableTexture(u32(index - 1))) : 0);
            }
            for (u32 k = 0; k < keys && (word & 0xF) == nDraw::TRACK_STATE; ++k) {
                u8* key = track + 8 + 8 * u64(k) + 4;
                const u32 state = stateIdentityOf(nDraw::readAt<u32>(key));
                if (state == 0) return false;
                nDraw::writeAt<u32>(key, state);
            }
        }
    }
    return true;
}

bool rMaterial::createMaterial(u32 index) {
    u8* entry = const_cast<u8*>(record(index));
    const u32 blend = stateIdentityOf(nDraw::readAt<u32>(entry + 16), nShader::KIND_BLEND);
    const u32 depth = stateIdentityOf(nDraw::readAt<u32>(entry + 20), nShader::KIND_DEPTH_STENCIL);
    const u32 rasterizer = stateIdentityOf(nDraw::readAt<u32>(entry + 24), nShader::KIND_RASTERIZER);
    if (blend == 0 || depth == 0 || rasterizer == 0) return false;
    const u32 word28 = nDraw::readAt<u32>(entry + 28);
    const u32 word32 = nDraw::readAt<u32>(entry + 32);
    const u32 count = word28 & W28_COUNT;
    const u32 blockSize = nDraw::readAt<u32>(entry + 12);
    u8* entries = count != 0 ? mpImage + nDraw::readAt<u64>(entry + 56) : nullptr;
    if (entries != nullptr && !resolveEntries(entries, count, blockSize)) return false;
    const u64 animationOffset = nDraw::readAt<u64>(entry + 64);
    u8* animation = animationOffset != 0 ? mpImage + animationOffset : nullptr;
    if (animation != nullptr && !resolveAnimation(animation)) return false;

    KxDTI* record = KxDTI::findById(nDraw::readAt<u32>(entry));
    if (record == nullptr || !derivesFrom(record, &nDraw::Material::DTI)) return false;
    KxObject* made = record->newInstance();
    if (made == nullptr) return false;
    auto* material = static_cast<nDraw::Material*>(made);
    mpMaterials[index] = material;

    u32 flags = material->mRenderFlags;
    const bool alphaTest = (word32 >> 20 & 1) != 0;
    flags = (flags & ~(0x1Fu << 8)) | (alphaTest ? 1u << 8 : 0) | (alphaTest ? (word32 >> 21 & 7) : 7u) << 9;
    flags = (flags & ~(0xFFu << 14)) | (word32 >> 8 & 0xFF) << 14;
    material->mRenderFlags = flags;
    f32 factor[4];
    std::memcpy(factor, entry + 36, sizeof(factor));
    material->setDepthStencilState(depth, u8(word32));
    material->setBlendState(blend, KxVector4{factor[0], factor[1], factor[2], factor[3]});
    material->setRasterizerState(rasterizer);
    flags = material->mRenderFlags;
    flags = (flags & ~(0x1Fu << 26)) | (word32 >> 24 & 0x1F) << 26;
    flags = (flags & ~(1u << 31)) | (word28 >> 29 & 1) << 31;
    flags = (flags & ~(3u << 23)) | (word32 >> 29 & 3) << 23;
    material->mRenderFlags = flags;
    material->setID(word28 >> 21 & 0xFF);
    material->mParameterWord = (material->mParameterWord & ~nDraw::Material::PW_SCENE_17) |
                               (word32 >> 31 != 0 ? nDraw::Material::PW_SCENE_17 : 0);
    material->mOptions = (material->mOptions & ~3u) | (word28 >> 30 & 3);
    if (entries != nullptr && !material->buildParameters(reinterpret_cast<const nDraw::MaterialParameter*>(entries),
                                                         count, blockSize, true)) {
        return false;
    }
    if (animation != nullptr) {
        nDraw::Animation* set = nDraw::allocate<nDraw::Animation>(animation, u64(mImageSize - animationOffset));
        if (set == nullptr || !set->isValid()) {
            if (set != nullptr) set->release();
            return false;
        }
        material->attachAnimation(set);
        set->release();
    }
    return true;
}

bool rMaterial::postLoad() {
    if (mpImage == nullptr || sShader2::getInstance() == nullptr) return false;
    for (u32 i = 0; i < getMaterialCount(); ++i) {
        if (createMaterial(i)) continue;
        // A refused record leaves no material behind.
        if (mpMaterials[i] != nullptr) mpMaterials[i]->release();
        mpMaterials[i] = nullptr;
        return false;
    }
    return true;
}

void rMaterial::releaseData() {
    if (mpMaterials != nullptr) {
        for (u32 i = 0; i < getMaterialCount(); ++i) {
            if (mpMaterials[i] != nullptr) mpMaterials[i]->release();
        }
        imageAllocator()->free(mpMaterials);
        mpMaterials = nullptr;
    }
    if (mpImage != nullptr) {
        sResource* manager = sResource::getInstance();
        for (u32 i = 0; mTexturesLoaded && i < getTextureCount(); ++i) {
            const u8* entry = textureEntry(i);
            auto* resource = reinterpret_cast<cResource*>(static_cast<uintptr_t>(nDraw::readAt<u64>(entry + 8)));
            auto* baked = reinterpret_cast<nDraw::Texture*>(static_cast<uintptr_t>(nDraw::readAt<u64>(entry + 16)));
            if (resource != nullptr && manager != nullptr) manager->release(resource);
            if (baked != nullptr) baked->release();
        }
        imageAllocator()->free(mpImage);
        mpImage = nullptr;
    }
    mTexturesLoaded = false;
    mImageSize = 0;
}

// ---- Queries ----

u32 rMaterial::getMaterialCount() const { return mpImage != nullptr ? nDraw::readAt<u32>(mpImage + 8) : 0; }

u32 rMaterial::getTextureCount() const { return mpImage != nullptr ? nDraw::readAt<u32>(mpImage + 12) : 0; }

nDraw::Material* rMaterial::getMaterial(u32 index) const {
    return mpMaterials != nullptr && index < getMaterialCount() ? mpMaterials[index] : nullptr;
}

nDraw::Material* rMaterial::findMaterial(const char* name) const {
    if (mpMaterials != nullptr && name != nullptr) {
        const u32 crc = kxCrc32(name, 0xFFFFFFFF);
        for (u32 i = 0; i < getMaterialCount(); ++i) {
            if (mpMaterials[i] != nullptr && nDraw::readAt<u32>(record(i) + 8) == crc) return mpMaterials[i];
        }
    }
    const sShader2* shader = sShader2::getInstance();
    return shader != nullptr ? static_cast<nDraw::Material*>(shader->getDefaultMaterial()) : nullptr;
}

nDraw::Material* rMaterial::findIn(cResource* materials, const char* name) {
    return materials != nullptr && materials->isKindOf(&DTI) ? static_cast<rMaterial*>(materials)->findMaterial(name)
                                                             : nullptr;
}

cResource* rMaterial::findTextureResource(const nDraw::Texture* texture) const {
    for (u32 i = 0; mpImage != nullptr && i < getTextureCount(); ++i) {
        auto* resource = reinterpret_cast<cResource*>(static_cast<uintptr_t>(nDraw::readAt<u64>(textureEntry(i) + 8)));
        if (resource != nullptr && resource->isKindOf(&rTexture::DTI) &&
            static_cast<rTexture*>(resource)->getTexture() == texture) {
            return resource;
        }
    }
    return nullptr;
}
