/*
 * Each accessor passes the object's one mutex_ together with a single member to tsLockedGet or
 * tsLockedSet. Every read or write is therefore its own step, and a get followed by a set from two
 * threads can interleave with another thread's calls.
 */
#include "host/core/QKHostSession.h"

#include "tessel/core/TsLocked.h"

TsString QKHostSession::programVersion() const {
    return tsLockedGet(mutex_, programVersion_);
}
void QKHostSession::setProgramVersion(const TsString& v) {
    tsLockedSet(mutex_, programVersion_, v);
}
TsString QKHostSession::languageVersion() const {
    return tsLockedGet(mutex_, languageVersion_);
}
void QKHostSession::setLanguageVersion(const TsString& v) {
    tsLockedSet(mutex_, languageVersion_, v);
}
float QKHostSession::serverLevel() const {
    return tsLockedGet(mutex_, serverLevel_);
}
void QKHostSession::setServerLevel(float level) {
    tsLockedSet(mutex_, serverLevel_, level);
}
bool QKHostSession::socketsAvailable() const {
    return tsLockedGet(mutex_, socketsAvailable_);
}
void QKHostSession::setSocketsAvailable(bool on) {
    tsLockedSet(mutex_, socketsAvailable_, on);
}
