#include "gui/core/QKSocketsProbe.h"

#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

bool probeSockets() {
    // KORALT_TEST_NO_SOCKETS=1 makes the probe fail, so a run without host functions can
    // be tried.
    if (const char* e = std::getenv("KORALT_TEST_NO_SOCKETS"); e && *e && *e != '0')
        return false;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
