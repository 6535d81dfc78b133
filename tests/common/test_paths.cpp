/*
 * Hands out the three paths the build compiled in as macros.
 */
#include "common/test_paths.h"

namespace veloran::testpaths {

const char* SourceDir() {
    return VELORAN_TESTPATH_SOURCE;
}

const char* BuildRoot() {
    return VELORAN_TESTPATH_BUILD_ROOT;
}

const char* TestDataDir() {
    return VELORAN_TESTPATH_DATA;
}

}  // namespace veloran::testpaths
