/*
 * Each job's run() passes its stored operands unchanged to the matching host request: pingHost,
 * getHostFile, putHostFile or stopHostServer. All reporting happens inside those requests, through
 * the site the job holds.
 */
#include "host/QKHostJobs.h"

#include "host/QKHostRequests.h"

QKPingJob::QKPingJob(QKHostSite& site, const TsString& host, const TsString& port,
                     const TsString& user, const TsString& password, int flags)
    : site_(site), host_(host), user_(user), password_(password), port_(portNumber(port)),
      flags_(flags) {}

void QKPingJob::run() {
    pingHost(site_, host_, port_, user_, password_, flags_);
}

void QKGetFileJob::run() {
    getHostFile(site_, clearTrees_, std::move(file_), ddFlag_);
}

void QKPutFileJob::run() {
    putHostFile(site_, std::move(file_), ddFlag_, mode_);
}

void QKStopServerJob::run() {
    stopHostServer(site_);
}
