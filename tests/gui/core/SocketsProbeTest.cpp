/*
 * Checks that probeSockets finds the socket API on this machine.
 */
#include "gui/core/QKSocketsProbe.h"

#include <gtest/gtest.h>

TEST(SocketsProbeTest, SocketsProbeFindsTheSocketApi) {
    EXPECT_TRUE(probeSockets());
}
