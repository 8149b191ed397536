# Fails when a unit test file (in any folder under UNIT_DIR) that is not in the port-using program
# (PORT_FILES) listens on or connects to the game port: its tests would run beside others on the same port.
# Run as: cmake -DUNIT_DIR=<repo>/tests/unit "-DPORT_FILES=a.cpp;b.cpp" -P check_port_users.cmake
file(GLOB_RECURSE sources ${UNIT_DIR}/*.cpp ${UNIT_DIR}/*.h)
set(problems "")
foreach(source ${sources})
  list(FIND PORT_FILES ${source} listed)
  if(NOT listed EQUAL -1)
    continue()
  endif()
  file(STRINGS ${source} uses REGEX "server_start_match|server_listen\\(|client_connect\\(|listen_on_port|connect_to_server|connect_when_listening|lan_socket_open|GAME_PORT|htons\\(2778")
  # A header of helpers is used only where it is included: the files that include it count.
  if(uses AND NOT source MATCHES "\\.h$")
    list(APPEND problems "${source}: ${uses}")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Unit tests that use the game port outside the port-using program:\n${text}")
endif()
message(STATUS "Every unit test that uses the game port carries the port label")
