# A CMake project of two targets that use the installed package: building the templates targets
# writes every template, a second build writes none, and touching a header writes again exactly
# the templates of the files that include it. Run once per generator.
#   cmake -DBUILD_DIR=<tool build> -DFIXTURE=<project> -DWORK=<scratch> -DGENERATOR=<name> -P templates_build_check.cmake
foreach(variable BUILD_DIR FIXTURE WORK GENERATOR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/installed)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
# The project is copied, since the check touches its headers.
file(COPY ${FIXTURE}/ DESTINATION ${WORK}/source)
set(source ${WORK}/source)
set(build ${WORK}/build)

execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring with ${GENERATOR} failed:\n${output}")
endif()

set(all_templates shapes_templates/lib/scale.ptu shapes_templates/lib/shapes.ptu app_ptu/src/main.ptu
                  app_ptu/src/report.ptu)

# Builds both templates targets and checks that exactly `expected` were written (the order of
# the build aside).
function(build_templates step)
  set(expected ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target shapes_templates app_templates
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${step}: the build failed:\n${output}")
  endif()
  string(REGEX MATCHALL "Writing the template [^\n]*" lines "${output}")
  set(written)
  foreach(line ${lines})
    string(REGEX REPLACE "Writing the template " "" template "${line}")
    list(APPEND written ${template})
  endforeach()
  list(SORT written)
  list(SORT expected)
  if(NOT "${written}" STREQUAL "${expected}")
    message(FATAL_ERROR "${step}: wrote [${written}], expected [${expected}]\n${output}")
  endif()
  foreach(template ${expected})
    if(NOT EXISTS ${build}/${template})
      message(FATAL_ERROR "${step}: ${template} is not there")
    endif()
  endforeach()
endfunction()

# A header changed after the templates were written.
function(touch_later file)
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
  file(TOUCH ${source}/${file})
endfunction()

build_templates("first build" ${all_templates})
build_templates("second build")

# The runs had the targets' own include directories and definitions, those that a linked library
# gives included.
file(READ ${build}/shapes_templates/lib/shapes.ptu shapes)
if(NOT shapes MATCHES "-INCL=\"${source}/include,${source}/lib\" -DEFINE=\"SHAPES_SIDES=4,SHAPES_API=extern\"")
  message(FATAL_ERROR "shapes.ptu was not made with the target's options:\n${shapes}")
endif()
file(READ ${build}/app_ptu/src/main.ptu main)
if(NOT main MATCHES "-INCL=\"${source}/include\" -DEFINE=\"APP_NAME=\"app\",SHAPES_API=extern\"")
  message(FATAL_ERROR "main.ptu was not made with the target's options:\n${main}")
endif()

touch_later(lib/sides.h)
build_templates("lib/sides.h touched" shapes_templates/lib/shapes.ptu)
touch_later(src/report.h)
build_templates("src/report.h touched" app_ptu/src/main.ptu app_ptu/src/report.ptu)
touch_later(include/shapes.h)
build_templates("include/shapes.h touched" shapes_templates/lib/scale.ptu shapes_templates/lib/shapes.ptu
                app_ptu/src/main.ptu)
touch_later(src/main.c)
build_templates("src/main.c touched" app_ptu/src/main.ptu)
build_templates("nothing touched")

file(REMOVE_RECURSE ${WORK})
