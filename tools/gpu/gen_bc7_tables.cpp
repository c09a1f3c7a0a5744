// Writes platform/gpu/Bc7Tables.cpp: the BC7 partition shapes of two and
// three subsets and their anchor texels, read off the driver's own BPTC
// decoder. Each shape is probed with one block whose subsets decode to
// different colours and whose index bits are all ones: a texel's colour
// names its subset, and an anchor texel (one index bit fewer) decodes to a
// weaker colour than the others of its subset.
//
// Needs an OpenGL 4.5 driver with BPTC (headless: SDL's offscreen driver).
// Run from the repository root:  build/<dir>/kx_gen_bc7_tables > platform/gpu/Bc7Tables.cpp
#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Block = std::array<uint8_t, 16>;
using Texels = std::array<uint8_t, 64>;

class BitWriter {
public:
    void put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++mAt) {
            if ((value >> i) & 1) mBlock[mAt / 8] |= uint8_t(1u << (mAt % 8));
        }
    }
    int at() const { return mAt; }
    const Block& block() const { return mBlock; }

private:
    Block mBlock{};
    int mAt = 0;
};

Texels decode(const Block& block) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_BPTC_UNORM, 4, 4, 0, 16, block.data());
    Texels texels{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glDeleteTextures(1, &texture);
    return texels;
}

// Mode 1: two subsets, 6-bit endpoints with a shared p-bit per subset, 3-bit
// indices. Subset 0 is black; subset 1 runs from black to white.
Block twoSubsetProbe(uint32_t shape) {
    BitWriter bits;
    bits.put(0b10, 2);
    bits.put(shape, 6);
    for (int channel = 0; channel < 3; ++channel) {
        bits.put(0, 6);
        bits.put(0, 6);
        bits.put(0, 6);
        bits.put(63, 6);
    }
    bits.put(0, 1);
    bits.put(1, 1);
    while (bits.at() < 128) bits.put(1, 1);
    return bits.block();
}

// Mode 2: three subsets, 5-bit endpoints, 2-bit indices. Subset 0 is black,
// subset 1 runs to red, subset 2 to green.
Block threeSubsetProbe(uint32_t shape) {
    BitWriter bits;
    bits.put(0b100, 3);
    bits.put(shape, 6);
    for (int channel = 0; channel < 3; ++channel) {
        for (int subset = 0; subset < 3; ++subset) {
            bits.put(0, 5);
            bits.put(subset == channel + 1 ? 31 : 0, 5);
        }
    }
    while (bits.at() < 128) bits.put(1, 1);
    return bits.block();
}

struct Shape {
    std::array<uint8_t, 16> mSubset{};
    std::array<uint8_t, 3> mAnchor{};
};

bool readShape(const Texels& texels, int subsets, Shape& shape) {
    int anchors = 1;
    for (int texel = 0; texel < 16; ++texel) {
        const uint8_t* rgb = &texels[texel * 4];
        int subset = 0;
        uint8_t strength = 0;
        if (subsets == 2 && rgb[0] != 0) {
            subset = 1;
            strength = rgb[0];
        } else if (subsets == 3 && rgb[0] != 0) {
            subset = 1;
            strength = rgb[0];
        } else if (subsets == 3 && rgb[1] != 0) {
            subset = 2;
            strength = rgb[1];
        }
        shape.mSubset[texel] = uint8_t(subset);
        if (subset != 0 && strength != 255) {
            if (shape.mAnchor[subset] != 0) return false;
            shape.mAnchor[subset] = uint8_t(texel);
            ++anchors;
        }
    }
    return shape.mSubset[0] == 0 && anchors == subsets;
}

void printShapes(const char* name, const std::array<Shape, 64>& shapes) {
    std::printf("const u8 %s[64][16] = {\n", name);
    for (const Shape& shape : shapes) {
        std::printf("    {");
        for (int texel = 0; texel < 16; ++texel) std::printf("%s%d", texel == 0 ? "" : ", ", shape.mSubset[texel]);
        std::printf("},\n");
    }
    std::printf("};\n\n");
}

void printAnchors(const char* name, const std::array<Shape, 64>& shapes, int subset) {
    std::printf("const u8 %s[64] = {", name);
    for (int index = 0; index < 64; ++index) {
        std::printf("%s%d", index % 16 == 0 ? "\n    " : " ", shapes[index].mAnchor[subset]);
        if (index != 63) std::printf(",");
    }
    std::printf("\n};\n\n");
}

bool startDriver() {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_Window* window = SDL_CreateWindow("bc7", 0, 0, 4, 4, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return window != nullptr && SDL_GL_CreateContext(window) != nullptr;
}

}  // namespace

int main() {
    if (!startDriver()) {
        std::fprintf(stderr, "kx_gen_bc7_tables: no OpenGL 4.5 context: %s\n", SDL_GetError());
        return 1;
    }
    std::array<Shape, 64> two{}, three{};
    for (uint32_t index = 0; index < 64; ++index) {
        if (!readShape(decode(twoSubsetProbe(index)), 2, two[index]) ||
            !readShape(decode(threeSubsetProbe(index)), 3, three[index])) {
            std::fprintf(stderr, "kx_gen_bc7_tables: shape %u did not decode as two or three subsets\n", index);
            return 1;
        }
    }
    std::printf("// Generated by tools/gpu/gen_bc7_tables.cpp; do not edit.\n");
    std::printf("#include \"platform/gpu/Bc7Tables.h\"\n\nnamespace nGpu {\n\n");
    printShapes("kBc7TwoSubsetShapes", two);
    printShapes("kBc7ThreeSubsetShapes", three);
    printAnchors("kBc7TwoSubsetAnchors", two, 1);
    printAnchors("kBc7ThreeSubsetSecondAnchors", three, 1);
    printAnchors("kBc7ThreeSubsetThirdAnchors", three, 2);
    std::printf("}  // namespace nGpu\n");
    return 0;
}
