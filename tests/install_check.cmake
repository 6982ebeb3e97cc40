# Installs the build into a fresh prefix and checks that the executables, the manual page, the
# catalogues and the host target pack are there, and that the installed pack and command serve.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file
    ${BINDIR}/ziriravodo
    ${BINDIR}/ziriravodo-target
    ${BINDIR}/ziriravodo-project
    ${MANDIR}/man1/ziriravodo.1
    ${MANDIR}/man1/ziriravodo-project.1
    ${LIBDIR}/cmake/ziriravodo/ziriravodoConfig.cmake
    ${LIBDIR}/cmake/ziriravodo/ziriravodoConfigVersion.cmake
    ${DATADIR}/ziriravodo/lib/locale/anaccpp_fr_FR.qm
    ${DATADIR}/ziriravodo/targets/host/ana/tvus_c.def
    ${DATADIR}/ziriravodo/targets/host/system.def)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(NOT IS_DIRECTORY ${PREFIX}/${DATADIR}/ziriravodo/targets/host/lib)
  message(FATAL_ERROR "not installed: the target pack's lib directory")
endif()

# The installed tool with the installed pack and nothing else: a file using the host headers is
# preprocessed with no message.
set(data ${PREFIX}/${DATADIR}/ziriravodo)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TVUTGT --unset=TVUTPDIR --unset=TVW_ADD_USR_INCLUDE
                        LANG=C QUORVODIR=${data} TVLTGT=${data}/targets/host
                        ${PREFIX}/${BINDIR}/ziriravodo ${HOSTED} ${PREFIX}/hosted.i -PREPRO_ONLY
                RESULT_VARIABLE status ERROR_VARIABLE messages)
if(NOT status EQUAL 0 OR NOT messages MATCHES "End of execution with 0 error and 0 warning")
  message(FATAL_ERROR "the installed pack gives status ${status}:\n${messages}")
endif()

# The installed ziriravodo-target runs as a command: its usage line, and a pack of the host
# compiler that serves the same file.
execute_process(COMMAND ${PREFIX}/${BINDIR}/ziriravodo-target RESULT_VARIABLE status ERROR_VARIABLE usage)
if(NOT status EQUAL 2 OR NOT usage STREQUAL "usage: ziriravodo-target DIR CC [FLAGS...]\n")
  message(FATAL_ERROR "the installed ziriravodo-target gives status ${status}:\n${usage}")
endif()
execute_process(COMMAND ${PREFIX}/${BINDIR}/ziriravodo-target ${PREFIX}/pack cc RESULT_VARIABLE status ERROR_VARIABLE messages)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed ziriravodo-target gives status ${status}:\n${messages}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TVUTGT --unset=TVW_ADD_USR_INCLUDE
                        LANG=C QUORVODIR=${data} TVLTGT=${PREFIX}/pack TVUTPDIR=${PREFIX}/pack
                        ${PREFIX}/${BINDIR}/ziriravodo ${HOSTED} ${PREFIX}/hosted.i -PREPRO_ONLY
                RESULT_VARIABLE status ERROR_VARIABLE messages)
if(NOT status EQUAL 0 OR NOT messages MATCHES "End of execution with 0 error and 0 warning")
  message(FATAL_ERROR "a pack of the installed ziriravodo-target gives status ${status}:\n${messages}")
endif()
file(REMOVE_RECURSE ${PREFIX})
