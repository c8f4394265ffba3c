/*
 * Each press shows the other logo and flips the toggle; only the flipped logo may carry the
 * birthday line.
 */
#include "gui/core/QKLogoToggle.h"

QKLogoToggle::View QKLogoToggle::press(int month, int day) {
    View v;
    if (toggle_ == 0) {
        v.bitmap = bitmapLogoFlipped;
        v.birthdayLine = month == 10 && day == 18;
    } else {
        v.bitmap = bitmapLogo;
        v.birthdayLine = false;
    }
    toggle_ = toggle_ ? 0 : 1;
    return v;
}
