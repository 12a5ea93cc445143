# One CTest entry per test executable: under Wine a process start is the expensive part.
#   add_unit_test(NAME name SOURCES ... LIBS ... [SERIAL_PORTS [PORTS n...] [SIGN_OPTIONS ...]]
#                 [OWN_PREFIX] [SEALED_PREFIX [BRING file...] [RUN_THROUGH command...]])
# SERIAL_PORTS: the test talks to simulated signs on the Wine prefix's COM ports (PORTS, default
# 1); such tests run one at a time and get the simulator started around them. SIGN_OPTIONS go
# to tests/support/with-signsim as they are (network signs, cut lines).
# OWN_PREFIX: the test may restart "Windows" or end its session; it runs in a copy of the
# prefix with a wineserver of its own (tests/support/with-own-prefix).
# SEALED_PREFIX: the test removes directory trees, or would if the code under test were wrong;
# it runs in a copy of the prefix that has no drive Z: and no link leading out of it
# (tests/support/with-sealed-prefix). The test program and the files named by BRING (programs
# it starts, libraries it loads; generator expressions welcome) are copied into the copy's C:
# drive, where tests/support/build_tree_file.h finds them. RUN_THROUGH is a command that the
# test program is run through inside the sealed copy, such as a script laying out a fixture.
function(add_unit_test)
  cmake_parse_arguments(T "SERIAL_PORTS;OWN_PREFIX;SEALED_PREFIX" "NAME"
                        "SOURCES;LIBS;PORTS;SIGN_OPTIONS;BRING;RUN_THROUGH" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gtest gtest_main)
  if(T_SERIAL_PORTS)
    if(NOT SIGNSIM)
      message(FATAL_ERROR "${T_NAME} needs the simulated sign: configure with -DSIGNSIM=<host build>/tools/signsim/signsim")
    endif()
    if(NOT T_PORTS)
      set(T_PORTS 1)
    endif()
    set(port_args)
    foreach(p ${T_PORTS})
      list(APPEND port_args --port ${p})
    endforeach()
    list(APPEND port_args ${T_SIGN_OPTIONS})
    add_test(NAME ${T_NAME}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-signsim ${SIGNSIM} ${port_args} --
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK serial-ports)
  elseif(T_SEALED_PREFIX)
    set(bring_args)
    foreach(file $<TARGET_FILE:${T_NAME}> ${T_BRING})
      list(APPEND bring_args --bring ${file})
    endforeach()
    add_test(NAME ${T_NAME}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-sealed-prefix ${bring_args} --
                     ${T_RUN_THROUGH} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${T_NAME}>)
  elseif(T_OWN_PREFIX)
    add_test(NAME ${T_NAME}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-own-prefix --
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  # A hung window or port must fail the run, not stall it.
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600)
endfunction()
