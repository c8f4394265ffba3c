// The answer to one request: the reply payload, and whether the server stops once it is
// out. Shared by the file and the TARQ requests.
#pragma once

#include <string>

namespace hostd {

struct Reply {
    std::string payload;
    bool stopServer = false;
};

} // namespace hostd
