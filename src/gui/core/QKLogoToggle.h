// The picture of the product box and what a press on it shows, kept apart from the box.
//
//   QKLogoToggle toggle;
//   QKLogoToggle::View v = toggle.press(month, day);   // then show bitmap v.bitmap
#pragma once

#include "model/core/QKIds.h"

// The picture of the product box flips between bitmapLogo and bitmapLogoFlipped on each
// press; on the 18th of October the line under the texts wishes a happy birthday while the
// flipped one shows.
class QKLogoToggle {
public:
    struct View {
        int bitmap = bitmapLogo;
        bool birthdayLine = false; // the line shows textBirthday in yellow on dark blue
    };
    // A press on the picture on the given local date (month 1-12, day 1-31).
    View press(int month, int day);
    int state() const { return toggle_; }

private:
    int toggle_ = 0;
};
