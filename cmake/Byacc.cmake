# Generates a C++ parser from a byacc grammar at build time.
#   add_byacc_grammar(<out-var> <grammar.y> <symbol-prefix>)
# appends the generated source to <out-var>; the header sits next to it in the build tree.
find_program(BYACC_EXECUTABLE NAMES byacc REQUIRED)

function(add_byacc_grammar out_var grammar prefix)
  get_filename_component(stem ${grammar} NAME_WE)
  get_filename_component(abs ${grammar} ABSOLUTE)
  set(out_c ${CMAKE_CURRENT_BINARY_DIR}/${stem}.tab.cpp)
  set(out_h ${CMAKE_CURRENT_BINARY_DIR}/${stem}.tab.h)
  add_custom_command(
    OUTPUT ${out_c} ${out_h}
    COMMAND ${BYACC_EXECUTABLE} -d -p ${prefix} -o ${out_c} -H ${out_h} ${abs}
    DEPENDS ${abs}
    COMMENT "byacc ${stem}.y"
    VERBATIM)
  set(${out_var} ${${out_var}} ${out_c} PARENT_SCOPE)
endfunction()
