# Warnings for our own code only; third-party headers come in as SYSTEM.
function(lumenar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# Test code needs no -O2 and no full debug types: at -O1 with line tables only
# its half of the cold build compiles about 40% faster, the program's own code
# keeps the build type's flags, and backtraces still name file and line. The
# flags come after the build type's, so they win. At -O1 GCC 12 reports
# "may be used uninitialized" inside std::variant's own string storage (its
# flow analysis stops short there); that one warning is off for test code.
function(lumenar_test_code target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1> $<$<NOT:$<CONFIG:Debug>>:-g1>
    $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized>)
endfunction()

option(LUMENAR_UNITY_BUILD "Compile each target's sources in batches: a much shorter cold build" ON)
option(LUMENAR_TEST_EACH_CASE "Run every test case in a process of its own (slow; to compare or to hunt a case that leaks state)" OFF)
set(LUMENAR_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a unity build")

include(LumenarUnity)

# Batches a target's sources into a few translation units, so the common headers
# are parsed once per batch instead of once per file. Sources that cannot share
# a unit with their neighbours (equal names in anonymous namespaces) are listed
# in cmake/LumenarUnity.cmake, or given as NO_UNITY, and compiled alone.
# The batch files include their sources by path from the repository's root (not
# CMake's own unity files, which hold absolute paths): the same commit in
# another folder then compiles to the same text and the compiler cache hits.
function(lumenar_unity target)
  cmake_parse_arguments(U "" "" "NO_UNITY" ${ARGN})
  if(NOT LUMENAR_UNITY_BUILD)
    return()
  endif()
  # Batched once the folder's CMakeLists is read whole: sources added to the
  # target after its creation join the batches too.
  set_property(TARGET ${target} PROPERTY LUMENAR_NO_UNITY ${U_NO_UNITY})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL lumenar_unity_batches [[${target}]])")
endfunction()

function(lumenar_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(U_NO_UNITY ${target} LUMENAR_NO_UNITY)
  set(alone)
  foreach(source ${U_NO_UNITY})
    get_filename_component(full ${source} ABSOLUTE)
    list(APPEND alone ${full})
  endforeach()
  set(unit_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(batch "")
  set(batched)
  set(count 0)
  set(index 0)
  set(units)
  list(LENGTH sources total)
  set(position 0)
  foreach(source ${sources})
    math(EXPR position "${position} + 1")
    get_filename_component(full ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${full})
    string(FIND "${full}" "${CMAKE_BINARY_DIR}/" in_build)
    if(in_build EQUAL 0)
      # Generated in the build folder: named from the batch file's own folder.
      file(RELATIVE_PATH relative ${unit_dir} ${full})
    elseif(relative MATCHES "^\\.\\.")
      set(relative "")
    endif()
    if(full MATCHES "\\.(cpp|cc|cxx)$" AND relative AND NOT relative IN_LIST LUMENAR_NO_UNITY
       AND NOT full IN_LIST alone)
      string(APPEND batch "#include \"${relative}\"\n")
      list(APPEND batched ${source})
      math(EXPR count "${count} + 1")
    endif()
    if(count GREATER 0 AND (count EQUAL LUMENAR_UNITY_BATCH_SIZE OR position EQUAL total))
      set(unit ${unit_dir}/unity_${index}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${batch}" @ONLY)
      list(APPEND units ${unit})
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(batched)
    set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${units})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# lumenar_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [NO_UNITY ...])
# The include root is the repository, so headers are included as "platform/db/query.h".
function(lumenar_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;NO_UNITY" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  lumenar_warnings(${name})
  lumenar_unity(${name} NO_UNITY ${L_NO_UNITY})
endfunction()

# lumenar_test(name SOURCES ... LIBS ... [SHARDS n] [EACH_CASE] [NO_UNITY ...])
# One GoogleTest executable, registered with ctest. It runs whole, so the
# database engine and Qt start once for all its cases instead of once per case;
# SHARDS n splits a long one into n processes (GoogleTest's own sharding) that
# a parallel run spreads over the cores. EACH_CASE gives every case a process
# of its own, for cases that need one. --gtest_brief prints only the failing
# cases, by name, with their messages (ctest --output-on-failure shows them).
function(lumenar_test name)
  cmake_parse_arguments(T "EACH_CASE" "SHARDS" "SOURCES;LIBS;NO_UNITY" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest lumenar_test_main)
  lumenar_warnings(${name})
  lumenar_test_code(${name})
  lumenar_unity(${name} NO_UNITY ${T_NO_UNITY})
  lumenar_test_pch(${name})
  set(env "LUMENAR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;${LUMENAR_TEST_ROOTS}")
  if(T_EACH_CASE OR LUMENAR_TEST_EACH_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${env}")
    return()
  endif()
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}/${i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}/${i} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# Every test learns the folders its paths are relative to (see lumenar_test_paths).
set(LUMENAR_TEST_ROOTS "LUMENAR_TEST_SOURCE_ROOT=${PROJECT_SOURCE_DIR};LUMENAR_TEST_BUILD_ROOT=${PROJECT_BINARY_DIR}")

# lumenar_test_paths(target NAME path [NAME path ...]): hands a test (or a
# benchmark) the files and programs it needs as macros, each path under the
# source or the build folder, or a $<TARGET_FILE:...> of this build. The
# compiled code holds the path relative to its root, resolved when the test
# runs (tests/support/test_paths.h): absolute folders in the command line
# would keep a clone in another folder from reusing the compiler cache.
function(lumenar_test_paths target)
  if(NOT TARGET lumenar_test_paths)
    add_library(lumenar_test_paths STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_paths.cpp)
    target_include_directories(lumenar_test_paths PUBLIC ${PROJECT_SOURCE_DIR})
    lumenar_warnings(lumenar_test_paths)
  endif()
  target_link_libraries(${target} PRIVATE lumenar_test_paths)
  # Tests see the declarations through their precompiled header; other code
  # includes them first thing.
  get_target_property(pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(NOT pch)
    target_compile_options(${target} PRIVATE "SHELL:-include tests/support/test_paths.h")
  endif()
  set(definitions)
  while(ARGN)
    list(POP_FRONT ARGN name path)
    if(path MATCHES "^\\$<TARGET_FILE:")
      set(call "buildPath(\"$<PATH:RELATIVE_PATH,${path},${PROJECT_BINARY_DIR}>\")")
    else()
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE in_build)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE in_source)
      if(in_build)
        file(RELATIVE_PATH relative ${PROJECT_BINARY_DIR} ${path})
        set(call "buildPath(\"${relative}\")")
      elseif(in_source)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        set(call "sourcePath(\"${relative}\")")
      else()
        # Beside the source tree (the shop's shared data): named from the
        # source folder, so the definition is the same in every clone.
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE relative)
        set(call "sourcePath(\"${relative}\")")
      endif()
    endif()
    list(APPEND definitions "${name}=::lumenar::test::${call}")
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# GoogleTest and the standard headers every test includes, parsed once for all
# test executables instead of once per test source.
function(lumenar_test_pch name)
  if(NOT TARGET lumenar_test_pch_host)
    return()
  endif()
  target_precompile_headers(${name} REUSE_FROM lumenar_test_pch_host)
  target_compile_options(${name} PRIVATE -fPIC)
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
