#include "fx/screen/GraphValueComponents.h"


#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(nGraphComponent::Variable, nGraphComponent::Base, 0);
KX_DEFINE_CLASS(nGraphComponent::Add, nGraphComponent::Base, 0);
KX_DEFINE_CLASS(nGraphComponent::Sub, nGraphComponent::Base, 0);
KX_DEFINE_CLASS(nGraphComponent::Mul, nGraphComponent::Base, 0);
KX_DEFINE_CLASS(nGraphComponent::Div, nGraphComponent::Base, 0);
KX_DEFINE_CLASS(nGraphComponent::Oscillator, nGraphComponent::Base, 0);
KX_DEFINE_CLASS(nGraphComponent::Color, nGraphComponent::Base, 0);

namespace nGraphComponent {

// ---- Variable ----

Variable::Variable() : Base(TYPE_VALUE) { Variable::setupPorts(); }

void Variable::setupPorts() { mpOutput = addPort("mOutput", Port::OUTPUT); }

void Variable::buildPropertyList(KxPropertyList& list) {
    Base::buildPropertyList(list);
    list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_VARIABLE, &mValue));
}

void Variable::update(f32) {
    if (mEnable) writeOutput(mpOutput, mValue);
}

// ---- Arithmetic ----

namespace {

u32 unsignedOp(Arithmetic::Op op, u32 a, u32 b) {
    switch (op) {
        case Arithmetic::OP_ADD: return a + b;
        case Arithmetic::OP_SUB: return a - b;
        case Arithmetic::OP_MUL: return a * b;
        case Arithmetic::OP_DIV: return b != 0 ? a / b : 0;
    }
    return a;
}

s32 signedDiv(s32 a, s32 b) {
    if (b == 0) return 0;
    // The one quotient beyond the range wraps to the dividend.
    if (b == -1) return static_cast<s32>(0u - static_cast<u32>(a));
    return a / b;
}

f32 floatOp(Arithmetic::Op op, f32 a, f32 b) {
    switch (op) {
        case Arithmetic::OP_ADD: return a + b;
        case Arithmetic::OP_SUB: return a - b;
        case Arithmetic::OP_MUL: return a * b;
        case Arithmetic::OP_DIV: return a / b;
    }
    return a;
}

f32 floatOf(const KxVariable& v) {
    if (v.mKind == KxVariable::KIND_FLOAT) return v.asFloat();
    if (v.mKind == KxVariable::KIND_SIGNED) return static_cast<f32>(v.asSigned());
    return static_cast<f32>(v.mBits);
}

}  // namespace

KxVariable Arithmetic::apply(Op op, const KxVariable& a, const KxVariable& b) {
    switch (a.mKind) {
        case KxVariable::KIND_UNSIGNED:
            return KxVariable::ofUnsigned(unsignedOp(op, a.mBits, b.integerView()));
        case KxVariable::KIND_SIGNED: {
            // Wrapping add, subtract and multiply are the unsigned ones.
            if (op != OP_DIV) return {KxVariable::KIND_SIGNED, unsignedOp(op, a.mBits, b.integerView())};
            return KxVariable::ofSigned(signedDiv(a.asSigned(), static_cast<s32>(b.integerView())));
        }
        case KxVariable::KIND_FLOAT:
            return KxVariable::ofFloat(floatOp(op, a.asFloat(), floatOf(b)));
        default:
            return a;
    }
}

Arithmetic::Arithmetic(Op op) : Base(TYPE_ARITHMETIC), mOp(op) { Arithmetic::setupPorts(); }

void Arithmetic::setupPorts() {
    mpInputA = addPort("mInputA", Port::INPUT);
    mpInputB = addPort("mInputB", Port::INPUT);
    mpOutput = addPort("mOutput", Port::OUTPUT);
}

void Arithmetic::addValueProperty(KxPropertyList& list, u32 flags) {
    list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_VARIABLE, &mValue, flags));
}

void Arithmetic::update(f32 dt) {
    if (!mEnable) return;
    KxVariable a = KxVariable::ofFloat(0.0f);
    KxVariable b = KxVariable::ofFloat(mOp == OP_DIV ? 1.0f : 0.0f);
    if (updateInput(mpInputA, dt)) a = edgeAt(mpInputA)->mValue;
    if (updateInput(mpInputB, dt)) b = edgeAt(mpInputB)->mValue;
    mValue = apply(mOp, a, b);
    writeOutput(mpOutput, mValue);
}

void Add::buildPropertyList(KxPropertyList& list) {
    Base::buildPropertyList(list);
    addValueProperty(list, KX_PROP_READONLY);
}

void Sub::buildPropertyList(KxPropertyList& list) {
    Base::buildPropertyList(list);
    addValueProperty(list, KX_PROP_READONLY | KX_PROP_TRANSIENT);
}

void Mul::buildPropertyList(KxPropertyList& list) {
    Base::buildPropertyList(list);
    addValueProperty(list, KX_PROP_READONLY | KX_PROP_TRANSIENT);
}

void Div::buildPropertyList(KxPropertyList& list) {
    Base::buildPropertyList(list);
    addValueProperty(list, KX_PROP_READONLY | KX_PROP_TRANSIENT);
}

// ---- Oscillator ----

Oscillator::Oscillator() : Base(TYPE_VALUE) { Oscillator::setupPorts(); }

void Oscillator::setupPorts() { mpOutput = addPort("mOutput", Port::OUTPUT); }

void Oscillator::buildPropertyList(KxPropertyList& list) {
    Base::buildPropertyList(list);
    list.add(KxProperty::field(this, "mOscillator", KX_PROP_TYPE_OSCILLATOR, &mOscillator));
}

void Oscillator::applyEnvelope(f32 dt) {
    KxOscillator& o = mOscillator;
    f32 t = (dt + o.mEnvelopeTime) / (o.mEnvTime * o.mPeriodBase);
    if (t >= 1.0f) t -= 1.0f;
    o.mOffset *= t;
    o.mEnvelopeTime = o.mPeriodBase * t * o.mEnvTime;
    o.mCurrentValue = o.mOffset + o.mDefaultValue;
}

void Oscillator::update(f32 dt) {
    if (!mEnable) return;
    KxOscillator& o = mOscillator;
    const bool ended = o.mTriggerMode != 0 && o.mFinished != 0;
    if (o.mEnable != 0 && !ended) {
        o.step(dt);
        if (o.mEnvMode != 0) applyEnvelope(dt);
    }
    writeOutput(mpOutput, KxVariable::ofFloat(o.mEnable != 0 ? o.mCurrentValue : o.mDefaultValue));
}

// ---- Color ----

Color::Color() : Base(TYPE_COLOR) { Color::setupPorts(); }

void Color::setupPorts() {
    const char* names[CHANNELS] = {"mInputR", "mInputG", "mInputB", "mInputA"};
    for (u32 i = 0; i < CHANNELS; ++i) mpChannel[i] = addPort(names[i], Port::INPUT);
    mpOutput = addPort("mOutput", Port::OUTPUT);
}

void Color::buildPropertyList(KxPropertyList& list) {
    Base::buildPropertyList(list);
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_COLOR, &mColor));
}

void Color::update(f32 dt) {
    if (!mEnable) return;
    u32 colour = mColor;
    for (u32 i = 0; i < CHANNELS; ++i) {
        if (!updateInput(mpChannel[i], dt)) continue;
        const u32 byte = edgeAt(mpChannel[i])->mValue.integerView() & 0xFF;
        colour = (colour & ~(0xFFu << (8 * i))) | byte << (8 * i);
    }
    writeOutput(mpOutput, KxVariable::ofUnsigned(colour));
}

void Color::draw(cDraw& draw) {
    if (!mEnable) return;
    for (Port* channel : mpChannel) drawInput(channel, draw);
}

}  // namespace nGraphComponent
