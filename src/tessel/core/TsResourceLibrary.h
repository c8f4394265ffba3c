// TsResourceLibrary: a resource-only shared library loaded by name at run time.
//
// The program's icons live in the QKIcons library (libQKIcons.so). Opening it by name
// looks next to the running executable first, then on the library path. The library
// exports one function, tsIconData(id, &size), that returns an icon's picture (XPM or
// PNG bytes) or null; nothing else of it is used.
//
//   TsResourceLibrary icons("QKIcons");       // throws TsAccessError when not found
//   if (icons.hasIcon(141)) ...
//   std::string_view xpm = icons.iconData(141);
//
// The library stays loaded for the life of the object; the icon bytes are valid as long.
// Model code asks for icon ids without knowing about pictures; the container control
// turns the bytes into images.
#pragma once

#include "TsString.h"

#include <string_view>

class TsResourceLibrary {
public:
    explicit TsResourceLibrary(const TsString& name);
    ~TsResourceLibrary();
    TsResourceLibrary(const TsResourceLibrary&) = delete;
    TsResourceLibrary& operator=(const TsResourceLibrary&) = delete;

    bool hasIcon(unsigned long id) const { return !iconData(id).empty(); }
    std::string_view iconData(unsigned long id) const;
    TsString path() const { return path_; }

    // The program-wide icon library: QKIcons, opened on first use; null when it cannot be
    // found (trees then show no icons).
    static TsResourceLibrary* icons();

private:
    void* handle_ = nullptr;
    using IconFn = const unsigned char* (*)(unsigned long, unsigned long*);
    IconFn iconFn_ = nullptr;
    TsString path_;
};
