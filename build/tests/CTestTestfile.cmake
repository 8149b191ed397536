# CMake generated Testfile for 
# Source directory: /work/wt-content/tests
# Build directory: /work/wt-content/build/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt-content/build/tests/unit_tests[1]_include.cmake")
