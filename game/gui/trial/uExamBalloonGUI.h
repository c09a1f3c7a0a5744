#pragma once
// uExamBalloonGUI (GUI id 48): the manager of the cross-examination
// balloons, six units of their own on move line 15 so that up to six
// characters speak up at once. It has no layout; the first free balloon in
// index order serves a new character.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/trial/uExamBalloonGUIImpl.h"

class uExamBalloonGUI : public uAppGUI {
    KX_DECLARE_CLASS(uExamBalloonGUI)

public:
    static constexpr u32 BALLOON_NUM = 6;
    // Six balloon records in balloon order.
    static constexpr u32 RECORD_BYTES = BALLOON_NUM * uExamBalloonGUIImpl::RECORD_BYTES;

    uExamBalloonGUI();
    ~uExamBalloonGUI() override;
    void init() override;
    void update() override;
    void requestDelete() override;

    // Nothing when an active balloon belongs to the character already; else
    // the first inactive balloon opens; with six active the request drops.
    void openBalloonQK(s32 character, bool left);
    void openBalloonVX(s32 character, bool left);
    // The character's first active balloon starts closing.
    void closeBalloonQK(s32 character);
    void closeBalloonVX(s32 character);
    void closeAll();
    bool isAnimating() const;
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    // Null past the six or once its unit went.
    uExamBalloonGUIImpl* getBalloon(u32 index) const;

private:
    template <s32 uExamBalloonGUIImpl::*Id>
    uExamBalloonGUIImpl* findActive(s32 character) const;
    uExamBalloonGUIImpl* firstInactive() const;
    void deleteBalloons();
    cUnitRef mBalloons[BALLOON_NUM];
};
