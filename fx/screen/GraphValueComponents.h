#pragma once
// The value components of a graph patch: constants, oscillators, the four
// arithmetic operations and the colour builder. They work in update; their
// draw only passes the draw on to their inputs, where they have any.
#include "core/math/KxColor.h"
#include "core/math/KxOscillator.h"
#include "fx/screen/nGraphComponent.h"

namespace nGraphComponent {

class Variable : public Base {
    KX_DECLARE_CLASS(Variable)

public:
    Variable();
    void buildPropertyList(KxPropertyList& list) override;
    void update(f32 dt) override;
    void draw(cDraw&) override {}
    void setupPorts() override;

    KxVariable mValue;

private:
    Port* mpOutput = nullptr;
};

// A op B in A's kind. Integer division by zero gives 0, and the most
// negative signed value divided by -1 gives itself.
class Arithmetic : public Base {
public:
    enum Op { OP_ADD, OP_SUB, OP_MUL, OP_DIV };
    static KxVariable apply(Op op, const KxVariable& a, const KxVariable& b);

    void update(f32 dt) override;
    void draw(cDraw&) override {}
    void setupPorts() override;

    KxVariable mValue;  // the last result

protected:
    explicit Arithmetic(Op op);
    // The property list's "mValue" with the flags of the class.
    void addValueProperty(KxPropertyList& list, u32 flags);

private:
    Op mOp;
    Port* mpInputA = nullptr;
    Port* mpInputB = nullptr;
    Port* mpOutput = nullptr;
};

class Add : public Arithmetic {
    KX_DECLARE_CLASS(Add)

public:
    Add() : Arithmetic(OP_ADD) {}
    void buildPropertyList(KxPropertyList& list) override;
};

class Sub : public Arithmetic {
    KX_DECLARE_CLASS(Sub)

public:
    Sub() : Arithmetic(OP_SUB) {}
    void buildPropertyList(KxPropertyList& list) override;
};

class Mul : public Arithmetic {
    KX_DECLARE_CLASS(Mul)

public:
    Mul() : Arithmetic(OP_MUL) {}
    void buildPropertyList(KxPropertyList& list) override;
};

class Div : public Arithmetic {
    KX_DECLARE_CLASS(Div)

public:
    Div() : Arithmetic(OP_DIV) {}
    void buildPropertyList(KxPropertyList& list) override;
};

class Oscillator : public Base {
    KX_DECLARE_CLASS(Oscillator)

public:
    Oscillator();
    void buildPropertyList(KxPropertyList& list) override;
    void update(f32 dt) override;
    void draw(cDraw&) override {}
    void setupPorts() override;

    KxOscillator mOscillator;

private:
    void applyEnvelope(f32 dt);

    Port* mpOutput = nullptr;
};

// Builds a colour from mColor with each connected channel input's low byte
// in its place, and hands it on as (kind 0, colour).
class Color : public Base {
    KX_DECLARE_CLASS(Color)

public:
    static constexpr u32 CHANNELS = 4;

    Color();
    void buildPropertyList(KxPropertyList& list) override;
    void update(f32 dt) override;
    void draw(cDraw& draw) override;
    void setupPorts() override;

    u32 mColor = 0xFF000000u;

private:
    Port* mpChannel[CHANNELS] = {};
    Port* mpOutput = nullptr;
};

}  // namespace nGraphComponent
