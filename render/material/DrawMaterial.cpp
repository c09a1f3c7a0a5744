#include "render/material/DrawMaterial.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/device/sRender.h"
#include "render/material/DrawAnimation.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/shader/sShader2.h"

KX_DEFINE_CLASS(nDraw::Material, nDraw::Resource, 0);
KX_DEFINE_CLASS(nDraw::MaterialNull, nDraw::Material, 0);

namespace nDraw {

namespace {

// Default states of a new material.
constexpr u32 SLOT_DEFAULT_BLEND = 0x18F;
constexpr u32 SLOT_DEFAULT_RASTERIZER = 0x1D0;
constexpr u32 SLOT_DEFAULT_DEPTH = 0x1C3;
constexpr u32 SLOT_DEFAULT_ALT_DEPTH = 0x1C4;
// Elements of the material constant buffer.
constexpr u32 EL_BASE_ALPHA = 12;
constexpr u32 EL_SECOND = 4;
constexpr u32 EL_UV_SCALE_U = 20;
constexpr u32 EL_UV_OFFSET_U = 23;
constexpr u32 EL_UV_SCALE_V = 25;
constexpr u32 EL_UV_OFFSET_V = 27;
// Render-flag bits a clone takes from its source: all but 22 and 25.
constexpr u32 RF_CLONED = ~(0x400000u | 0x2000000u);

// Depth-stencil identities whose next slot holds the alternative state.
constexpr u32 ALT_DEPTH_IDENTITIES[] = {0x305111CC, 0x7D2F61C6, 0xB81391C3, 0xC80A61CA};

// Render-target textures of kind-4 parameters: the texture identities and
// the binding identities (by texture, then component count 1-4).
constexpr u32 TARGET_TEXTURES_2D[4] = {0x8555135E, 0xF65C735F, 0x6347D360, 0x104EB361};
constexpr u32 TARGET_TEXTURES_1D[4] = {0xEEB08362, 0x9DB9E363, 0x08A24364, 0x7BAB2365};
constexpr u32 TARGET_BINDINGS_2D[4][4] = {{0xC559D476, 0xAEBC447A, 0x881F347E, 0x79776482},
                                          {0xB650B477, 0xDDB5247B, 0xFB16547F, 0x0A7E0483},
                                          {0x234B1478, 0x48AE847C, 0x6E0DF480, 0x9F65A484},
                                          {0x50427479, 0x3BA7E47D, 0x1D049481, 0xEC6CC485}};
constexpr u32 TARGET_BINDINGS_1D[4][4] = {{0xC2F4D486, 0xA911448A, 0x8FB2348E, 0x7EDA6492},
                                          {0xB1FDB487, 0xDA18248B, 4240135311u, 0x0DD30493},
                                          {0x24E61488, 0x4F03848C, 0x69A0F490, 0x98C8A494},
                                          {0x57EF7489, 0x3C0AE48D, 0x1AA99491, 0xEBC1C495}};
constexpr u32 RECORD_BINDINGS[4] = {0x75DD2497, 0xA0E11498, 0x13F50499, 0x0A99749A};

const void* defaultOf(u32 slot) {
    const sShader2* shader = sShader2::getInstance();
    return shader != nullptr ? shader->getDefaultSlots()[slot & 0xFFF].mpValue : nullptr;
}

u32 fullIdentity(u32 slot) {
    const sShader2* shader = sShader2::getInstance();
    const u32 identity = shader != nullptr ? shader->getIdentity(slot & 0xFFF) : 0;
    return identity != 0 ? identity : slot & 0xFFF;
}

// Size in words of the constant buffer in `slot`, 0 when it is none.
u32 constantWords(u32 slot) {
    const sShader2* shader = sShader2::getInstance();
    const nShader::Object* object = shader != nullptr ? shader->getObject(slot & 0xFFF) : nullptr;
    return object != nullptr && object->getKind() == nShader::KIND_CONSTANT_BUFFER
               ? static_cast<const nShader::ConstantBuffer*>(object)->mSize
               : 0;
}

template <class T>
T* stateOf(u32 identity) {
    return static_cast<T*>(const_cast<void*>(defaultOf(identity)));
}

KxAllocator* materialAllocator() { return kxAllocatorOf(&Material::DTI); }

void* allocBlock(u64 bytes) {
    KxAllocator* allocator = materialAllocator();
    return bytes != 0 && allocator != nullptr ? allocator->allocTagged(bytes, 16, Material::DTI.getId()) : nullptr;
}

void freeBlock(void* block) {
    if (block != nullptr) materialAllocator()->free(block);
}

// Engine texture format of a target texture's shader object.
u32 targetFormat(const nShader::Parameter& object) {
    const u32 components = object.mType >> 4 & 0xF;
    const bool half = (object.mType & 0xF) == 2;
    const bool unorm = (object.mFlags & 0x80) != 0 && (object.mFlags & 0x100) == 0;
    static constexpr u32 FULL[4] = {14, 5, 1, 1};
    static constexpr u32 HALF[4] = {16, 11, 2, 2};
    static constexpr u32 UNORM[4] = {17, 12, 3, 3};
    if (components < 1 || components > 4) return 7;
    return !half ? FULL[components - 1] : unorm ? UNORM[components - 1] : HALF[components - 1];
}

// Shell sort of a row's positions by the entries' slot numbers.
void sortRow(u32* row, u32 count, const MaterialParameter* entries) {
    for (u32 gap = count / 2; gap > 0; gap /= 2) {
        for (u32 i = gap; i < count; ++i) {
            const u32 moving = row[i];
            const u32 key = entries[moving].getSlot();
            u32 j = i;
            while (j >= gap && entries[row[j - gap]].getSlot() > key) {
                row[j] = row[j - gap];
                j -= gap;
            }
            row[j] = moving;
        }
    }
}

}  // namespace

void releaseUsedBy(const Resource& owner, Resource* object) {
    if (object == nullptr) return;
    if (owner.mRefFrame >= sRender::getFrameNumber()) object->stamp();
    object->release();
}

// ---- Construction ----

Material::Material(u32 technique) : mTechnique(technique) {
    mpBlend = stateOf<BlendState>(SLOT_DEFAULT_BLEND);
    mpRasterizer = stateOf<RasterizerState>(SLOT_DEFAULT_RASTERIZER);
    mpDepthStencil = stateOf<DepthStencilState>(SLOT_DEFAULT_DEPTH);
    mpAltDepthStencil = stateOf<DepthStencilState>(SLOT_DEFAULT_ALT_DEPTH);
    for (AnimationSlot& slot : mSlots) slot = AnimationSlot{-1, 0, 0.0f};
}

Material::~Material() {
    releaseParameters();
    if (mpAnimation != nullptr) mpAnimation->release();
    if (mpCBuffers != nullptr) mpCBuffers->release();
    mpAnimation = nullptr;
    mpCBuffers = nullptr;
}

void Material::buildPropertyList(KxPropertyList& list) {
    Resource::buildPropertyList(list);
    list.add(KxProperty::accessor<&Material::getBaseColorProperty, &Material::setBaseColorProperty>(this, "BaseColor",
                                                                                                   KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::accessor<&Material::getUVOffset, &Material::setUVOffset>(this, "UVOffset", KX_PROP_TYPE_VECTOR2));
    list.add(KxProperty::accessor<&Material::getUVScale, &Material::setUVScale>(this, "UVScale", KX_PROP_TYPE_VECTOR2));
    list.add(KxProperty::accessor<&Material::getStencilRef, &Material::setStencilRef>(this, "StencilRef", KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&Material::getID, &Material::setID>(this, "ID", KX_PROP_TYPE_U32, 0x10000));
    list.add(KxProperty::field(this, "mAnimationSpeed", KX_PROP_TYPE_F32, &mAnimationSpeed));
}

// ---- Lookups ----

MaterialParameter* Material::findEntry(u32 row, u32 identity) const {
    if (row >= ROW_NUM) return nullptr;
    const u32 count = mRowNum[row];
    const u32* positions = mpRows[row];
    if (count == 0 || positions == nullptr) return nullptr;
    const u32 target = identity & 0xFFF;
    if (count <= 2) {
        for (u32 i = 0; i < count; ++i) {
            if (mpParameters[positions[i]].getSlot() == target) return &mpParameters[positions[i]];
        }
        return nullptr;
    }
    u32 lo = 0;
    u32 hi = count - 1;
    for (;;) {
        const u32 mid = (lo + hi) / 2;
        const u32 slot = mpParameters[positions[mid]].getSlot();
        if (slot == target) return &mpParameters[positions[mid]];
        if (lo >= hi) return nullptr;
        if (slot < target) {
            lo = mid + 1;
        } else {
            if (mid == 0) return nullptr;
            hi = mid - 1;
        }
    }
}

const MaterialParameter* Material::findParameter(u32 row, u32 identity) const { return findEntry(row, identity); }

u32 Material::getConstantWords(u32 identity) { return constantWords(identity); }

f32* Material::getConstantData(u32 identity) const {
    const MaterialParameter* entry = findEntry(KIND_CONSTANTS, identity);
    return entry != nullptr ? entry->getData() : nullptr;
}

Texture* Material::getTexture(u32 identity) const {
    const MaterialParameter* entry = findEntry(KIND_TEXTURE, identity);
    return entry != nullptr ? static_cast<Texture*>(entry->getObject()) : nullptr;
}

u32 Material::getTextures(Texture** out, u32 maximum) const {
    u32 found = 0;
    for (u32 i = 0; i < mRowNum[KIND_TEXTURE] && found < maximum; ++i) {
        Texture* texture = static_cast<Texture*>(mpParameters[mpRows[KIND_TEXTURE][i]].getObject());
        if (texture != nullptr) out[found++] = texture;
    }
    return found;
}

u32 Material::getReferenceIdentity(u32 identity) const {
    const MaterialParameter* entry = findEntry(KIND_REFERENCE, identity);
    if (entry == nullptr) return 0;
    const sShader2* shader = sShader2::getInstance();
    return shader != nullptr ? shader->getIdentity(entry->mWord & 0xFFF) : 0;
}

// ---- Setters ----

bool Material::setTexture(u32 identity, Texture* texture) {
    MaterialParameter* entry = findEntry(KIND_TEXTURE, identity);
    if (entry == nullptr) return false;
    Texture* old = static_cast<Texture*>(entry->getObject());
    if (old == texture) return true;
    releaseUsedBy(*this, old);
    if (texture != nullptr) texture->addRef();
    entry->setObject(texture);
    entry->mWord = texture != nullptr ? (identity & ~0xFFFu) | texture->mCRC : 0;
    return true;
}

void Material::setState(u32 identity, u32 stateIdentity) {
    MaterialParameter* entry = findEntry(KIND_STATE, identity);
    if (entry == nullptr) return;
    Resource* state = static_cast<Resource*>(const_cast<void*>(defaultOf(stateIdentity)));
    Resource* old = static_cast<Resource*>(entry->getObject());
    if (old == state) return;
    releaseUsedBy(*this, old);
    if (state != nullptr) state->addRef();
    entry->setObject(state);
}

bool Material::setTextureParameter(u32 identity, Texture* texture) { return setTexture(identity, texture); }

namespace {

// Writes `rows` rows of `components` values at `offset` + 4r, skipping
// elements past the buffer's `words`.
void writeElements(f32* data, u32 words, u32 descriptor, const u32* values, u32 rows) {
    const u32 components = (descriptor >> 10 & 3) + 1;
    const u32 offset = descriptor >> 12 & 0x3FF;
    for (u32 r = 0; r < rows; ++r) {
        for (u32 c = 0; c < components; ++c) {
            const u32 element = offset + 4 * r + c;
            if (element < words) std::memcpy(&data[element], &values[r * components + c], 4);
        }
    }
}

}  // namespace

void Material::setConstantInt(u32 identity, u32 descriptor, s32 value) {
    u32 word;
    std::memcpy(&word, &value, 4);
    setConstantVector(identity, descriptor & ~(3u << 10), &word);
}

void Material::setConstantFloat(u32 identity, u32 descriptor, f32 value) {
    u32 word;
    std::memcpy(&word, &value, 4);
    setConstantVector(identity, descriptor & ~(3u << 10), &word);
}

void Material::setConstantVector(u32 identity, u32 descriptor, const u32* values) {
    f32* data = getConstantData(identity);
    if (data != nullptr) writeElements(data, constantWords(identity), descriptor, values, 1);
}

void Material::setConstant(u32 identity, u32 descriptor, const u32* values) {
    f32* data = getConstantData(identity);
    if (data != nullptr) writeElements(data, constantWords(identity), descriptor, values, (descriptor >> 8 & 3) + 1);
}

void Material::setBlendState(u32 identity, const KxVector4& factor) {
    mBlendFactor = factor;
    mpBlend = stateOf<BlendState>(identity);
    mBlendIdentity = identity;
}

void Material::setDepthStencilState(u32 identity, u8 stencilReference) {
    mRenderFlags = (mRenderFlags & ~0xFFu) | stencilReference;
    mpDepthStencil = stateOf<DepthStencilState>(identity);
    const bool known = std::find(std::begin(ALT_DEPTH_IDENTITIES), std::end(ALT_DEPTH_IDENTITIES), identity) !=
                       std::end(ALT_DEPTH_IDENTITIES);
    mpAltDepthStencil = known ? stateOf<DepthStencilState>((identity & 0xFFF) + 1) : nullptr;
}

void Material::setRasterizerState(u32 identity) { mpRasterizer = stateOf<RasterizerState>(identity); }

// ---- Colours and UV ----

void Material::setBaseColor(const KxVector4& colour) {
    const f32 values[4] = {colour.x, colour.y, colour.z, colour.w};
    f32* data = getConstantData(CONSTANT_BUFFER);
    if (data == nullptr) return;
    const u32 words = constantWords(CONSTANT_BUFFER);
    for (u32 i = 0; i < 3; ++i) {
        if (i < words) data[i] = values[i];
    }
    if (EL_BASE_ALPHA < words) data[EL_BASE_ALPHA] = values[3];
}

KxVector4 Material::getBaseColor() const {
    const f32* data = getConstantData(CONSTANT_BUFFER);
    if (data == nullptr || constantWords(CONSTANT_BUFFER) <= EL_BASE_ALPHA) return KxVector4{1, 1, 1, 1};
    return KxVector4{data[0], data[1], data[2], data[EL_BASE_ALPHA]};
}

void Material::setSecondColor(const KxVector3& colour) {
    f32* data = getConstantData(CONSTANT_BUFFER);
    if (data == nullptr || constantWords(CONSTANT_BUFFER) < EL_SECOND + 3) return;
    data[EL_SECOND] = colour.x;
    data[EL_SECOND + 1] = colour.y;
    data[EL_SECOND + 2] = colour.z;
}

KxVector4 Material::getSecondColor() const {
    const f32* data = getConstantData(CONSTANT_BUFFER);
    if (data == nullptr || constantWords(CONSTANT_BUFFER) < EL_SECOND + 3) return KxVector4{1, 1, 1, 1};
    return KxVector4{data[EL_SECOND], data[EL_SECOND + 1], data[EL_SECOND + 2], 1.0f};
}

bool Material::setBaseTexture(Texture* texture) { return setTexture(BASE_TEXTURE, texture); }

Texture* Material::getBaseTexture() const { return getTexture(BASE_TEXTURE); }

KxVector2 Material::readPair(u32 first, u32 second) const {
    const f32* data = getConstantData(CONSTANT_BUFFER);
    if (data == nullptr || constantWords(CONSTANT_BUFFER) <= std::max(first, second)) return KxVector2{0, 0};
    return KxVector2{data[first], data[second]};
}

void Material::writePair(u32 first, u32 second, const KxVector2& value) {
    f32* data = getConstantData(CONSTANT_BUFFER);
    if (data == nullptr || constantWords(CONSTANT_BUFFER) <= std::max(first, second)) return;
    data[first] = value.x;
    data[second] = value.y;
}

KxVector2 Material::getUVOffset() const { return readPair(EL_UV_OFFSET_U, EL_UV_OFFSET_V); }
void Material::setUVOffset(const KxVector2& offset) { writePair(EL_UV_OFFSET_U, EL_UV_OFFSET_V, offset); }
KxVector2 Material::getUVScale() const { return readPair(EL_UV_SCALE_U, EL_UV_SCALE_V); }
void Material::setUVScale(const KxVector2& scale) { writePair(EL_UV_SCALE_U, EL_UV_SCALE_V, scale); }

// ---- Building and releasing the parameters ----

bool Material::convertTarget(MaterialParameter& entry, u32& targets1D, u32& targets2D) {
    const sShader2* shader = sShader2::getInstance();
    const u32 slot = entry.getSlot();
    const nShader::Object* object = shader != nullptr ? shader->getObject(slot) : nullptr;
    if (object == nullptr || object->getKind() != nShader::KIND_PARAMETER) return false;
    const auto& description = *static_cast<const nShader::Parameter*>(object);
    const bool oneD = (description.mDimension >> 4 & 0xF) == 1;
    u32& used = oneD ? targets1D : targets2D;
    if (used >= TARGETS_PER_DIMENSION || description.mSizeExponent > TARGET_EXPONENT_MAX) return false;
    const u32 j = used++;
    const u32 components = description.mType >> 4 & 0xF;
    const u32 column = std::clamp(components, 1u, 4u) - 1;
    const u32 binding = oneD ? TARGET_BINDINGS_1D[j][column] : TARGET_BINDINGS_2D[j][column];
    const u32 textureIdentity = oneD ? TARGET_TEXTURES_1D[j] : TARGET_TEXTURES_2D[j];
    const u32 size = 1u << description.mSizeExponent;
    const u32 format = targetFormat(description);
    Texture* texture = oneD ? Texture::construct1D(size, 1, 1, format, kUsageRenderTarget, 0x80, nullptr, nullptr)
                            : allocate<Texture>(size, size, 1u, 1u, format, u32(kUsageRenderTarget), 0x80u,
                                                static_cast<Texture*>(nullptr), static_cast<const void*>(nullptr));
    if (texture == nullptr) return false;

    const u32 parameterHash = fullIdentity(slot) & ~0xFFFu;
    TargetTextureRecord& record = mpTargetRecords[getTargetRecordCount()];
    record.mpTexture = texture;
    record.mFlag = u16(description.mFlags & 0x100);
    record.mCount = 4;
    for (u32 b = 0; b < 4; ++b) {
        const u32 bound = b == column ? binding : RECORD_BINDINGS[b];
        const u32 fixed = RECORD_BINDINGS[b];
        MaterialParameter& out = record.mBindings[b];
        out = MaterialParameter{(fixed & 0xFFF) << 20, 0, 0, (fixed & ~0xFFFu) ^ fullIdentity(bound), 0};
        out.setObject(defaultOf(bound));
    }
    mParameterWord += 1u << 18;

    entry.mDescriptor &= 0xFFF00000u;
    entry.setObject(defaultOf(binding));
    entry.mWord = fullIdentity(binding) ^ parameterHash;
    MaterialParameter& added = mpParameters[getParameterCount()];
    added = MaterialParameter{(textureIdentity & 0xFFF) << 20 | KIND_TEXTURE, 0, 0,
                              (textureIdentity & ~0xFFFu) | texture->mCRC, 0};
    added.setObject(texture);
    mParameterWord += 1;
    return true;
}

bool Material::buildParameters(const MaterialParameter* entries, u32 count, u32 bytes, bool buildRows) {
    releaseParameters();
    if (entries == nullptr || count == 0 || u64(count) * sizeof(MaterialParameter) > bytes) return count == 0;
    u32 targets = 0;
    for (u32 i = 0; i < count; ++i) {
        const u32 kind = entries[i].getKind();
        if (kind > KIND_TARGET) return false;
        targets += kind == KIND_TARGET;
    }
    if (count + targets > PARAMETER_MAX) return false;
    const u32 reserve = (targets * 24 + 15) & ~15u;
    mBlockSize = u64(reserve) + bytes;
    mpBlock = static_cast<u8*>(allocBlock(mBlockSize));
    if (mpBlock == nullptr) return false;
    std::memcpy(mpBlock + reserve, entries, bytes);
    mpParameters = reinterpret_cast<MaterialParameter*>(mpBlock);
    if (targets != 0) {
        mpTargetRecords = static_cast<TargetTextureRecord*>(allocBlock(u64(targets) * sizeof(TargetTextureRecord)));
        if (mpTargetRecords == nullptr) return releaseParameters(), false;
    }
    const u8* input = reinterpret_cast<const u8*>(entries);
    u32 targets1D = 0;
    u32 targets2D = 0;
    u32 counts[ROW_NUM] = {};
    for (u32 i = 0; i < count; ++i) {
        MaterialParameter& entry = mpParameters[getParameterCount()];
        entry = entries[i];
        mParameterWord += 1;
        bool valid = true;
        switch (entry.getKind()) {
        case KIND_REFERENCE: ++counts[0]; break;
        case KIND_CONSTANTS: {
            ++counts[1];
            if (entry.mValue == 0) break;
            const u64 offset = (entry.mValue & ~u64{15}) - reinterpret_cast<uintptr_t>(input);
            const u64 size = 4 * u64(std::max(constantWords(entry.getSlot()), 1u));
            // Constant data must lie inside the copied block, past the
            // entries: written there, it would rewrite their objects.
            valid = (entry.mValue & ~u64{15}) >= reinterpret_cast<uintptr_t>(input) &&
                    offset >= u64(count) * sizeof(MaterialParameter) && offset + size <= bytes;
            if (valid) entry.setObject(mpBlock + reserve + offset);
            if (!valid) entry.mValue = 0;
            break;
        }
        case KIND_STATE:
            ++counts[2];
            if (Resource* state = static_cast<Resource*>(entry.getObject())) state->addRef();
            break;
        case KIND_TEXTURE:
            if (Resource* texture = static_cast<Resource*>(entry.getObject())) texture->addRef();
            break;
        default:
            valid = convertTarget(entry, targets1D, targets2D);
            counts[0] += valid;
            break;
        }
        if (!valid) return releaseParameters(), false;
    }
    if (buildRows) {
        const u32 total = getParameterCount();
        mpRowBlock = static_cast<u32*>(allocBlock(u64(total) * 4));
        if (mpRowBlock == nullptr) return releaseParameters(), false;
        counts[3] = total - counts[0] - counts[1] - counts[2];
        u32 start = 0;
        for (u32 row = 0; row < ROW_NUM; ++row) {
            mpRows[row] = mpRowBlock + start;
            start += counts[row];
            mRowNum[row] = 0;
        }
        for (u32 i = 0; i < total; ++i) {
            const u32 row = mpParameters[i].getKind();
            mpRows[row][mRowNum[row]++] = i;
        }
        for (u32 row = 0; row < ROW_NUM; ++row) {
            if (mRowNum[row] > 1) sortRow(mpRows[row], mRowNum[row], mpParameters);
        }
    }
    onParametersBuilt();
    return true;
}

void Material::releaseParameters() {
    for (u32 i = 0; i < getParameterCount(); ++i) {
        const MaterialParameter& entry = mpParameters[i];
        if (entry.getKind() == KIND_STATE || entry.getKind() == KIND_TEXTURE) {
            releaseUsedBy(*this, static_cast<Resource*>(entry.getObject()));
        }
    }
    freeBlock(mpBlock);
    freeBlock(mpTargetRecords);
    freeBlock(mpRowBlock);
    mpBlock = nullptr;
    mpParameters = nullptr;
    mBlockSize = 0;
    mpTargetRecords = nullptr;
    mpRowBlock = nullptr;
    for (u32 row = 0; row < ROW_NUM; ++row) {
        mpRows[row] = nullptr;
        mRowNum[row] = 0;
    }
    mParameterWord &= ~(0x1FFu | 0xFu << 18);
}

// ---- Cloning ----

void Material::copyRowsFrom(const Material& source) {
    const u32 total = getParameterCount();
    if (source.mpRowBlock == nullptr || total == 0) return;
    mpRowBlock = static_cast<u32*>(allocBlock(u64(total) * 4));
    if (mpRowBlock == nullptr) return;
    std::memcpy(mpRowBlock, source.mpRowBlock, u64(total) * 4);
    for (u32 row = 0; row < ROW_NUM; ++row) {
        mpRows[row] = mpRowBlock + (source.mpRows[row] - source.mpRowBlock);
        mRowNum[row] = source.mRowNum[row];
    }
}

Material* Material::clone() {
    KxObject* made = getDTI()->newInstance();
    if (made == nullptr) return nullptr;
    Material* copy = static_cast<Material*>(made);
    copy->mRenderFlags = (mRenderFlags & RF_CLONED) | (copy->mRenderFlags & ~RF_CLONED);
    copy->mpBlend = mpBlend;
    copy->mBlendIdentity = mBlendIdentity;
    copy->mpRasterizer = mpRasterizer;
    copy->mpDepthStencil = mpDepthStencil;
    copy->mpAltDepthStencil = mpAltDepthStencil;
    copy->mDrawId = mDrawId;
    const u32 kept = 0xFFu << 22 | PW_SCENE_17;
    copy->mParameterWord = (copy->mParameterWord & ~kept) | (mParameterWord & kept);
    copy->mOptions = (copy->mOptions & ~3u) | (mOptions & 3u);
    copy->mAnimationSpeed = mAnimationSpeed;
    if (mpBlock != nullptr && getParameterCount() != 0) {
        copy->buildParameters(mpParameters, getParameterCount(), u32(mBlockSize), false);
        copy->copyRowsFrom(*this);
    }
    copy->attachAnimation(mpAnimation);
    return copy;
}

}  // namespace nDraw
