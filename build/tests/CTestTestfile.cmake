# CMake generated Testfile for 
# Source directory: /work/wt-net/tests
# Build directory: /work/wt-net/build/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt-net/build/tests/unit_tests[1]_include.cmake")
include("/work/wt-net/build/tests/unit_tests[2]_include.cmake")
