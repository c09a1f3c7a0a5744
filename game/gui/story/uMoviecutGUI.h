#pragma once
// uMoviecutGUI: the movie-cut GUI (GUI id 6). Least form: while it shows a
// movie the low byte of its GUI unit flag word is not 0; the movies come later.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"

class rTexture;
class uMovieTextureDraw;

class uMoviecutGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMoviecutGUI)

public:
    static constexpr u32 SHOWING_MASK = 0xFF;
    bool isShowing() const { return (getFlags() & SHOWING_MASK) != 0; }

    // ---- A movie the script commands play ----
    // Its routine is 1 for mWorkFrames moves, then 0. The values of the
    // row are handed with 999 read as -1; the flag is only stored.
    void play(s32 row, bool flag, s32 first, s32 second, s32 third);
    bool isPlaying() const { return (mRno & 0xFFu) != 0; }
    void move() override;
    s32 mRow = -1;
    bool mStoredFlag = false;
    s32 mValues[3] = {-1, -1, -1};
    s32 mWorkFrames = 1;
    s32 mPlayLeft = 0;

    // The movie's picture: a screen quad with `texture` filed on the GUI's
    // line (an earlier one goes); null when it cannot be made.
    uMovieTextureDraw* showTexture(rTexture* texture);
    uMovieTextureDraw* getTextureDraw() const;
    cUnitRef mTextureDraw;
};
