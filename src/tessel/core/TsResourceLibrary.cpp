/*
 * Opens a shared library by name and reads icon bytes through its exported tsIconData function.
 * The constructor tries paths beside the running executable, then one folder up, then the dynamic
 * loader's search path, and throws when none loads or the function is absent. icons() builds one
 * program-wide instance on first use.
 */
#include "TsResourceLibrary.h"

#include "TsException.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>

namespace {
std::string executableDir() {
    char buf[PATH_MAX];
    // readlink writes no terminating NUL, so the length n bounds the string; failure or a path
    // without '/' gives an empty folder.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string p(buf, static_cast<std::size_t>(n));
    auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}
} // namespace

TsResourceLibrary::TsResourceLibrary(const TsString& name) {
    std::string file = "lib" + name.str() + ".so";
    std::string dir = executableDir();
    // Beside the program, then one folder up (where test programs find the build's copy),
    // then wherever the dynamic loader looks.
    std::string candidates[] = {dir.empty() ? std::string() : dir + "/" + file,
                                dir.empty() ? std::string() : dir + "/../" + file, file};
    for (const auto& c : candidates) {
        if (c.empty())
            continue;
        handle_ = ::dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_) {
            path_ = TsString(c);
            break;
        }
    }
    if (!handle_)
        throw TsAccessError(TsString("cannot load resource library ") + name);
    iconFn_ = reinterpret_cast<IconFn>(::dlsym(handle_, "tsIconData"));
    // A throwing constructor runs no destructor, so the handle is closed here.
    if (!iconFn_) {
        ::dlclose(handle_);
        handle_ = nullptr;
        throw TsAccessError(TsString("not a resource library: ") + name);
    }
}

TsResourceLibrary::~TsResourceLibrary() {
    if (handle_)
        ::dlclose(handle_);
}

std::string_view TsResourceLibrary::iconData(unsigned long id) const {
    unsigned long size = 0;
    const unsigned char* data = iconFn_ ? iconFn_(id, &size) : nullptr;
    // A null pointer or zero size both give an empty view, which hasIcon reads as no icon; a
    // non-empty view points into the loaded library.
    if (!data || !size)
        return {};
    return {reinterpret_cast<const char*>(data), size};
}

TsResourceLibrary* TsResourceLibrary::icons() {
    static std::once_flag once;
    static TsResourceLibrary* lib = nullptr;
    // The load is tried once only: a TsException there leaves lib null, and every later call
    // returns null without trying again.
    std::call_once(once, [] {
        try {
            lib = new TsResourceLibrary("QKIcons");
        } catch (const TsException&) {
            lib = nullptr;
        }
    });
    return lib;
}
