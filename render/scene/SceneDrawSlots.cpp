#include "render/scene/SceneDrawSlots.h"

#include <algorithm>
#include <cstring>

#include "render/device/cDraw.h"
#include "render/shader/ShaderObject.h"
#include "render/shader/sShader2.h"

namespace nSceneSlots {

u32 describedWords(u32 slot) {
    const sShader2* shader = sShader2::getInstance();
    const nShader::Object* object = shader != nullptr ? shader->getObject(slot & 0xFFF) : nullptr;
    if (object == nullptr || object->getKind() != nShader::KIND_CONSTANT_BUFFER) return 0;
    return static_cast<const nShader::ConstantBuffer*>(object)->mSize;
}

void resetToDefault(cDraw& context, u32 slot) { context.setSlot(slot, context.getDefault(slot), slot); }

void bindVariant(cDraw& context, u32 slot, u32 source, u32 word) {
    context.setSlot(slot, context.getDefault(source), word);
}

void clearIfSet(cDraw& context, u32 slot) {
    if (context.getSlot(slot).mpValue != nullptr) context.setSlot(slot, nullptr, 0);
}

void copyDefaults(const cDraw& context, u32 slot, f32* out, u32 words) {
    const void* defaults = context.getDefault(slot);
    const u32 count = std::min(words, describedWords(slot));
    if (defaults != nullptr && count != 0) std::memcpy(out, defaults, 4 * count);
}

void copyBlock(const cDraw& context, u32 slot, f32* out, u32 words) {
    const void* block = context.getSlot(slot).mpValue;
    if (block == nullptr) return;
    const u32 count = block == context.getDefault(slot) ? std::min(words, describedWords(slot)) : words;
    std::memcpy(out, block, 4 * count);
}

void bindBlock(cDraw& context, u32 slot, const void* words, u32 count) {
    const u32 size = std::max({describedWords(slot), count, 4u});
    f32* block = static_cast<f32*>(context.allocCommand(4 * size));
    if (block == nullptr) return;
    std::memset(block, 0, 4 * size);
    const void* defaults = context.getDefault(slot);
    if (defaults != nullptr && describedWords(slot) != 0) std::memcpy(block, defaults, 4 * describedWords(slot));
    std::memcpy(block, words, 4 * count);
    context.setSlot(slot, block, 0);
}

}  // namespace nSceneSlots
