/*
 * Tests socket support by opening one IPv4 stream socket and closing it at once.
 */
#include "gui/core/QKSocketsProbe.h"

#include <sys/socket.h>
#include <unistd.h>

bool probeSockets() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
