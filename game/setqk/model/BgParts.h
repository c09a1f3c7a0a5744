#pragma once
// uBgParts<Base>: the place background both episode sets build on their
// set's scenery-model base. A scenery model whose model, position and
// rotation the place's timeline sets; without a model it neither moves nor
// draws, and its own set-up does nothing.
#include "core/property/KxPropertyList.h"
#include "model/resource/rModel.h"

class cDraw;
class cResource;

template <class Base>
class uBgParts : public Base {
public:
    uBgParts() {
        this->setVFCullLevel(3);
        this->mLightGroup = 0;
    }

    void buildPropertyList(KxPropertyList& list) override {
        using T = uBgParts;
        KxProperty model;
        list.add(KxProperty::initCustom<&T::getModelResource, &T::setModelResource>(model, this, "mpModel", "resource", 0));
        list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &this->mPos));
        list.add(KxProperty::field(this, "mQuat", KX_PROP_TYPE_QUATERNION, &this->mQuat));
        Base::buildPropertyList(list);
    }

    void init() override {}

    void move() override {
        if (this->getModel() != nullptr) Base::move();
    }

    void draw(cDraw& draw) override {
        if (this->getModel() != nullptr) Base::draw(draw);
    }

    // The model goes first; a fixed background stays alive without it.
    void requestDelete() override {
        this->setModel(nullptr);
        this->cUnit::requestDelete();
    }

private:
    cResource* getModelResource() const { return this->getModel(); }
    void setModelResource(cResource* model) {
        if (model == nullptr || model->isKindOf(&rModel::DTI)) this->setModel(static_cast<rModel*>(model));
    }
};
