// The unlink that the tests send: router RTR-BOS-01 leaves its peer RTR-NYC-01 (the ids
// the test stores give them), both over their Peers field, from a fields window's link
// list that shows the peer.
#pragma once

#include "host/QKTarqRequests.h"
#include "model/QKControlCard.h"
#include "support/CardBuilder.h"
#include "tessel/qt/TsCnrCtl.h"

// Adds the peer's item to the link list and makes the request that removes it there.
inline sUnlinkRequest unlinkPeers(TsCnrCtl& links) {
    auto* peer = CardBuilder().description("RTR-NYC-01").build();
    links.addObject(peer);
    sUnlinkRequest r;
    r.ownObjectName = "RTR-BOS-01";
    r.ownObjectId = "00000000000A0001";
    r.ownLinkField = "Peers";
    r.otherObjectText = "RTR-NYC-01";
    r.otherObjectId = "00000000000A0002";
    r.otherLinkField = "Peers";
    r.setOther(&links, peer);
    return r;
}
