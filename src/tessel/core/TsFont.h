// TsFont: the class library's font object as plain data.
//
// A font is a face name, a point size, bold and italic, plus the two selection flags
// that restrict a font dialog's choice to vector (scalable) fonts and to
// non-proportional (fixed-pitch) fonts; the flags do not change how text looks. It
// carries no platform handle, so the settings profile, the program's global fonts and
// the tests use it without a GUI; a window turns it into a real font when it is given
// one. A face the system does not have is replaced by a similar one when shown; the
// stored name stays what was asked for.
//
//   TsFont f{"Courier", 10};
//   f.bold = true;
//   window->setFont(f);
#pragma once

#include "TsString.h"

struct TsFont {
    TsString name;
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool vectorOnly = false;
    bool nonPropOnly = false;
    bool operator==(const TsFont&) const = default;
};
