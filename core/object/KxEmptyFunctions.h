#pragma once
// The shared empty functions. Every empty callback takes one of these instead
// of a function of its own; the target pointer type picks the signature:
//     void (*onDone)(int) = kxDoNothing;
//     KxObject* (*create)(const KxDTI&) = kxReturnZero;

template <class... Args>
constexpr void kxDoNothing(Args...) noexcept {}

// Answers 0, null or false, whichever the result type makes of a zero value.
template <class Result = int, class... Args>
constexpr Result kxReturnZero(Args...) noexcept {
    return Result{};
}
