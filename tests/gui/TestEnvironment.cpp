// The widget tests build main windows and drop them again; they have no card file in
// their working folder and no use for the card-definitions loader, so the main window
// starts none. (CTest passes only one environment variable to these tests, so the
// setting is made here.) The end-to-end tests run the loader.
#include <cstdlib>

namespace {
const int noLoader = ::setenv("KORALT_TEST_NO_LOADER", "1", 0);
} // namespace
