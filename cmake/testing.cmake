# quorix_add_test(<name> [ON_DISPLAY] SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# One GoogleTest program: natively each test case becomes a ctest test; cross-built
# the whole program is one ctest test run under Wine (one Wine start per program).
# ON_DISPLAY: the program makes top-level windows, which Wine makes only on an X
# server, so it runs as the end-to-end tests do.
if(NOT QUORIX_FUZZ)
  if(CMAKE_CROSSCOMPILING)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set(QUORIX_GTEST_LIBS GTest::gmock GTest::gtest_main)
    # Debian's gtest sources do not build warning-clean with our flags.
    foreach(t gtest gtest_main gmock gmock_main)
      if(TARGET ${t})
        target_compile_options(${t} PRIVATE -w)
      endif()
    endforeach()
  else()
    find_package(GTest REQUIRED)
    include(GoogleTest)
    set(QUORIX_GTEST_LIBS GTest::gmock GTest::gtest_main)
  endif()
endif()

function(quorix_add_test name)
  cmake_parse_arguments(T "ON_DISPLAY" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${QUORIX_GTEST_LIBS})
  if(CMAKE_CROSSCOMPILING AND T_ON_DISPLAY)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/run.sh --build ${CMAKE_BINARY_DIR}
                                  --gtest $<TARGET_FILE:${name}> --name ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}" TIMEOUT 300
                         FIXTURES_REQUIRED e2e_wine RESOURCE_LOCK e2e_display)
  elseif(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}" TIMEOUT 300)
  else()
    gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "${T_ENV}" DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
