# Runs bot_match's duel on a modder's extremes: the shipped content with every Gravity at the
# lowest 32-bit value, and the rules' friction, jump and rope speed at the highest, on the
# smallest level. The computer players' aim, map and moves must stay defined (the sanitizer build
# runs this too), and the duel must finish.
#   cmake -DTOOL=... -DCONTENT=... -DWORK=... -P modded_content.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/lev)
file(COPY ${CONTENT}/data ${CONTENT}/Player.cfg DESTINATION ${WORK})
file(READ ${CONTENT}/data/grubo!.cfg rules)
string(REGEX REPLACE "\nFriction=[^\n]*" "\nFriction=2147483647" rules "${rules}")
string(REGEX REPLACE "\nJumpForce=[^\n]*" "\nJumpForce=2147483647" rules "${rules}")
string(REGEX REPLACE "\nInitSpeed=[^\n]*" "\nInitSpeed=2147483647" rules "${rules}")
file(WRITE ${WORK}/data/grubo!.cfg "${rules}")
file(COPY ${CONTENT}/lev/Pit DESTINATION ${WORK}/lev)
file(READ ${CONTENT}/Grubo!.cfg cfg)
string(REGEX REPLACE "\nGravity=[^\n]*" "\nGravity=-2147483648" cfg "${cfg}")
file(WRITE ${WORK}/Grubo!.cfg "${cfg}")
execute_process(COMMAND ${TOOL} --duel ${WORK} 2 400 RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK})
if(NOT result EQUAL 0 OR NOT out MATCHES "hard v easy")
  message(FATAL_ERROR "bot_match --duel on modded content: status ${result}\n${out}\n${err}")
endif()
