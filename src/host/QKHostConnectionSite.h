// QKHostConnectionSite: the host connection settings as the main window keeps them.
//
// The host requests (QKHostSite) and the host windows (QKHostWindowSite) both read them;
// each of those interfaces extends this one, so the settings are declared once and the
// main window's adapter answers both with the same operations.
#pragma once

#include "tessel/core/TsString.h"

class QKHostConnectionSite {
public:
    virtual ~QKHostConnectionSite() = default;

    virtual TsString hostName() = 0;
    virtual TsString port() = 0;
    virtual TsString userName() = 0;
    virtual TsString password() = 0;
    virtual bool logTransactions() = 0;
};
