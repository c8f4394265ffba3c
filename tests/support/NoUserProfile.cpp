// Part of every test program. ctest gives the tests a profile path that cannot be opened;
// a test program run by hand gets the same, so that it never reads or overwrites the
// settings of the developer who runs it. A test that wants a profile sets its own.
#include <cstdlib>

namespace {

const bool noUserProfile = [] {
    ::setenv("KORALT_INI", "/dev/null/Koralt.INI", 0);
    return true;
}();

} // namespace
