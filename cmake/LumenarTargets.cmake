# Warnings for our own code only; third-party headers come in as SYSTEM.
function(lumenar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# lumenar_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# The include root is the repository, so headers are included as "platform/db/query.h".
function(lumenar_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  lumenar_warnings(${name})
endfunction()

# lumenar_test(name SOURCES ... LIBS ...): one GoogleTest executable, registered with ctest.
function(lumenar_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  lumenar_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "LUMENAR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# lumenar_embed_layouts(<var> NAMESPACE ns DIR dir NAMES name...): compiles layout
# files into the program (through core/staff/embed_text.cmake, where other
# libraries may call it too). Each dir/<name>.json becomes a generated source
# defining `const char* const k<Name>` in ns, appended to <var>.
function(lumenar_embed_layouts var)
  cmake_parse_arguments(E "" "NAMESPACE;DIR" "NAMES" ${ARGN})
  set(sources ${${var}})
  foreach(layout ${E_NAMES})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/layout_${layout}.cpp)
    string(SUBSTRING ${layout} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${layout} 1 -1 rest)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${E_DIR}/${layout}.json -DOUTPUT=${out}
        -DSYMBOL=k${first}${rest} -DNAMESPACE=${E_NAMESPACE} -P ${PROJECT_SOURCE_DIR}/core/staff/embed_text.cmake
      DEPENDS ${E_DIR}/${layout}.json ${PROJECT_SOURCE_DIR}/core/staff/embed_text.cmake
      VERBATIM)
    list(APPEND sources ${out})
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
