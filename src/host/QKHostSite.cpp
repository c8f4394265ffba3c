/*
 * Sets the title, text, icon and buttons; the owner fields keep their defaults, so the box belongs
 * to the main window.
 */
#include "host/QKHostSite.h"

sHostBox hostBox(const TsString& title, const TsString& text, sHostBox::Icon icon,
                 sHostBox::Buttons buttons, int defaultButton) {
    sHostBox b;
    b.title = title;
    b.text = text;
    b.icon = icon;
    b.buttons = buttons;
    b.defaultButton = defaultButton;
    return b;
}
