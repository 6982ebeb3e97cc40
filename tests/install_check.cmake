# Installs the build into a fresh prefix and checks that the executable, the manual page, the
# catalogues and the host target pack are there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file
    ${BINDIR}/ziriravodo
    ${MANDIR}/man1/ziriravodo.1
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
file(REMOVE_RECURSE ${PREFIX})
