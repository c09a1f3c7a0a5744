#pragma once
// The evidence screens' direction input alike: a stick's axes as a
// direction (the second axis negated, a dead zone around the middle) and
// four buttons as a unit direction.
#include <cmath>

#include "core/math/KxVector.h"

namespace nEvidenceInput {

constexpr f32 STICK_SCALE = 1.0f / 32767.0f;
constexpr f32 DEAD_ZONE = 0.2f;

// Raw stick axes scaled to -1..1 (y negated); zero inside the dead zone.
inline KxVector2 stick(s32 x, s32 y) {
    const KxVector2 v{f32(x) * STICK_SCALE, -f32(y) * STICK_SCALE};
    return v.x * v.x + v.y * v.y < DEAD_ZONE ? KxVector2{} : v;
}

// Up -y, down +y, left -x, right +x, normalised; `held` reads a button.
template <class Held>
KxVector2 direction(u32 up, u32 right, u32 down, u32 left, Held&& held) {
    const f32 y = held(up) ? -1.0f : held(down) ? 1.0f : 0.0f;
    const f32 x = held(left) ? -1.0f : held(right) ? 1.0f : 0.0f;
    const f32 size = std::sqrt(x * x + y * y);
    return size > 0.0f ? KxVector2{x / size, y / size} : KxVector2{};
}

// The first pad's left and right sticks; zero without a pad system.
KxVector2 leftStick();
KxVector2 rightStick();

}  // namespace nEvidenceInput
