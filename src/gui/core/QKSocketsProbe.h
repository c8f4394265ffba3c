// Whether this system can make a socket: the main window offers its host functions only
// when it can.
//
//   session.setSocketsAvailable(probeSockets());
#pragma once

// Whether the program may offer its host functions: the socket API can make a socket.
bool probeSockets();
