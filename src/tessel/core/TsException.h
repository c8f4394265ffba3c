// The class library's exceptions. Code that can live without a resource (the help
// window, the sockets probe, a group of settings keys) catches TsException; the rest
// lets it travel to the caller that knows what to tell the operator.
#pragma once

#include "TsString.h"

#include <stdexcept>

class TsException : public std::runtime_error {
public:
    explicit TsException(const TsString& text) : std::runtime_error(text.str()) {}
    TsString text() const { return TsString(what()); }
};

// A parameter broke a precondition; the text names the condition, e.g.
// "description != TsString()".
class TsInvalidParameter : public TsException {
public:
    using TsException::TsException;
};

// An object, file or resource could not be reached.
class TsAccessError : public TsException {
public:
    using TsException::TsException;
};

// A resource (string, menu, icon, help panel) that was asked for by id does not exist.
class TsResourceError : public TsException {
public:
    using TsException::TsException;
};

// Throws TsInvalidParameter with the condition's text when it does not hold.
#define TS_REQUIRE(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            throw TsInvalidParameter(TsString(#cond));                                             \
    } while (0)
