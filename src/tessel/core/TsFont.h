// TsFont: the class library's font object as plain data.
//
// A font is a face name, a point size, bold and italic, plus the two selection flags
// that restrict a font dialog's choice to vector (scalable) fonts and to
// non-proportional (fixed-pitch) fonts. It carries no platform handle, so the
// settings profile, the program's global fonts and the tests use it without a GUI;
// windows turn it into a real font when it is applied to them.
//
//   TsFont f("Courier", 10);
//   f.setBold(true);
//   window->setFont(f);
#pragma once

#include "TsString.h"

class TsFont {
public:
    TsFont() = default;
    TsFont(const TsString& face, int pointSize) : face_(face), pointSize_(pointSize) {}

    const TsString& name() const { return face_; }
    TsFont& setName(const TsString& face) { face_ = face; return *this; }
    int pointSize() const { return pointSize_; }
    TsFont& setPointSize(int points) { pointSize_ = points; return *this; }
    bool isBold() const { return bold_; }
    TsFont& setBold(bool on = true) { bold_ = on; return *this; }
    bool isItalic() const { return italic_; }
    TsFont& setItalic(bool on = true) { italic_ = on; return *this; }

    // Selection flags for the font dialog; they do not change how text looks.
    bool isVectorOnly() const { return vectorOnly_; }
    TsFont& setVectorOnly(bool on = true) { vectorOnly_ = on; return *this; }
    bool isNonPropOnly() const { return nonPropOnly_; }
    TsFont& setNonPropOnly(bool on = true) { nonPropOnly_ = on; return *this; }

    friend bool operator==(const TsFont&, const TsFont&) = default;

private:
    TsString face_;
    int pointSize_ = 10;
    bool bold_ = false;
    bool italic_ = false;
    bool vectorOnly_ = false;
    bool nonPropOnly_ = false;
};
