# Fails when a file of game/ includes from a folder above its own, when the network reaches for
# the keyboard or the sound bank, or when the world reaches for Allegro's keyboard, timer or sound
# (or the whole library header that brings them along).
# Run as: cmake -DGAME_DIR=<repo>/game -P check_layers.cmake
# The programs' mains call the program (app) or the recording tools (record). Recordings, the
# network, drawing and computer players sit side by side under app: each reads the world, the
# content and core, and recordings also say which seats were computer players. analysis (what the
# tools measure and check) reads the same layers but is never reached from app or record: what it
# does (allocate, search) has no place in a program the players run.
set(allowed_programs programs app record core)
set(allowed_app app core content world net render screen bots record)
set(allowed_record record core content world bots)
set(allowed_analysis analysis bots core content world)
set(allowed_bots bots core content world)
set(allowed_net net core content world)
set(allowed_render render core content world screen)
set(allowed_world world core content)
set(allowed_content content core)
set(allowed_screen screen core)
set(allowed_core core)

set(folders programs app record analysis net render bots world content screen core)
set(problems "")
# A folder the rules do not name would escape them.
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${GAME_DIR} ${GAME_DIR}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${GAME_DIR}/${entry})
    list(FIND folders ${entry} known)
    if(known EQUAL -1)
      list(APPEND problems "${GAME_DIR}/${entry}: a folder the layer rules do not name")
    endif()
  endif()
endforeach()
foreach(folder ${folders})
  file(GLOB_RECURSE sources ${GAME_DIR}/${folder}/*.cpp ${GAME_DIR}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include [\"<]")
    foreach(line ${includes})
      if(line MATCHES "^#include \"([a-z]+)/")
        list(FIND allowed_${folder} ${CMAKE_MATCH_1} found)
        if(found EQUAL -1)
          list(APPEND problems "${source}: ${line}")
        endif()
      endif()
      # The network takes what it must know as arguments: no keys, no sounds.
      if(folder STREQUAL "net" AND line MATCHES "^#include \"(core/keyboard\\.h|content/sound_bank\\.h)\"")
        list(APPEND problems "${source}: ${line}")
      endif()
      if(folder STREQUAL "world" AND line MATCHES "^#include <allegro(\\.h|/keyboard\\.h|/timer\\.h|/sound\\.h|/digi\\.h|/midi\\.h)>")
        list(APPEND problems "${source}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Includes that point the wrong way:\n${text}")
endif()
message(STATUS "Every include points down")
