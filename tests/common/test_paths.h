#pragma once
/// Where the tests find the source tree, the build's program root and their data files.
///
/// The paths are compiled into one small file (test_paths.cpp) rather than given to every test
/// object on its command line, so that the compiler cache can reuse the test objects of another
/// checkout of the same code: only that one file names the checkout.

namespace veloran::testpaths {

const char* SourceDir();    ///< the top of the source tree
const char* BuildRoot();    ///< the program root the build lays out (holding V200/...)
const char* TestDataDir();  ///< tests/data in the source tree

}  // namespace veloran::testpaths

#define VELORAN_SOURCE_DIR (::veloran::testpaths::SourceDir())
#define VELORAN_BUILD_ROOT (::veloran::testpaths::BuildRoot())
#define VELORAN_TEST_DATA_DIR (::veloran::testpaths::TestDataDir())
