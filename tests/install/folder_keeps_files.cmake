# Installs the runnable folder, edits every kind of .cfg file in it as a player or a modder would,
# installs again and checks that each edit is still there and that nothing else went missing.
# Run as: cmake -DBUILD_DIR=<build> -DWORK=<scratch folder> -P folder_keeps_files.cmake
file(REMOVE_RECURSE ${WORK})

function(install_folder)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component folder --prefix ${WORK}
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "installing the folder failed with ${result}")
  endif()
endfunction()

install_folder()
# The freshly copied player file is marked for the launcher, which makes it the player's.
if(NOT EXISTS ${WORK}/new-player.txt)
  message(FATAL_ERROR "the first install did not mark the new player file")
endif()
file(REMOVE ${WORK}/new-player.txt)
set(edited Grubo!.cfg Player.cfg data/grubo!.cfg lev/Pit/level.cfg lev/Default/level.cfg)
foreach(f ${edited})
  if(NOT EXISTS ${WORK}/${f})
    message(FATAL_ERROR "the first install did not lay out ${f}")
  endif()
  file(APPEND ${WORK}/${f} "\n# edited by hand\n")
endforeach()
file(REMOVE ${WORK}/lev/Cavern/level.cfg)

install_folder()
foreach(f ${edited})
  file(READ ${WORK}/${f} text)
  if(NOT text MATCHES "# edited by hand\n$")
    message(FATAL_ERROR "the second install overwrote ${f}")
  endif()
endforeach()
if(NOT EXISTS ${WORK}/lev/Cavern/level.cfg)
  message(FATAL_ERROR "a level's missing level.cfg was not laid out again")
endif()
if(EXISTS ${WORK}/new-player.txt)
  message(FATAL_ERROR "a player file the folder had was marked new")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "The player's files survived a second install")
