# CMake generated Testfile for 
# Source directory: /work/wt-net
# Build directory: /work/wt-net/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("game")
subdirs("tools")
subdirs("tests")
