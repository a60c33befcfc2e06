# The few shapes of target that the project has.

# Gives a target the project's warnings, as errors.
function(veltrix_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wsuggest-override -Werror)
endfunction()

# One of the shared libraries in libs/. Its headers are included as "<name>/...".
function(veltrix_add_layer name)
    add_library(veltrix_${name} SHARED ${ARGN})
    add_library(Veltrix::${name} ALIAS veltrix_${name})
    target_include_directories(veltrix_${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/libs>)
    veltrix_warnings(veltrix_${name})
endfunction()

# Makes every program that links the layer load it ahead of all the libraries that the program names, in the
# order of its own link line or not and whether it calls the layer or not, so that the definitions by which the
# layer stands in front of another library's (osg::notify, XGetGeometry) are the ones that the dynamic linker
# finds. A library that the linker takes only when it is needed, and later than the one it stands in front of,
# would lose to it. The expression names the target as the installed package names it too.
function(veltrix_load_first name)
    target_link_options(veltrix_${name} INTERFACE
        "LINKER:--push-state,--no-as-needed,$<TARGET_FILE:Veltrix::${name}>,--pop-state")
endfunction()

# veltrix_add_program(<name> SOURCES <files> LIBRARIES <targets>)
function(veltrix_add_program name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    veltrix_warnings(${name})
endfunction()

# A GoogleTest program; takes what veltrix_add_program takes. CTest runs each test in its own process.
function(veltrix_add_tests name)
    veltrix_add_program(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE test_support GTest::gmock_main)
    set(properties TIMEOUT 600)
    if(VELTRIX_SANITIZERS MATCHES "address")
        # GCC 12's LeakSanitizer guesses where a block of dynamic TLS starts from the 16 bytes in front of it,
        # and takes a heap block's header for them when the block lies 16 bytes into a page. The leak check at
        # exit then scans from a wild address and dies. The GL driver's compiler keeps its TLS in such blocks.
        # Without the guess, the check still finds the blocks, through the table that each thread keeps of them.
        list(APPEND properties ENVIRONMENT ASAN_OPTIONS=intercept_tls_get_addr=0)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES ${properties})
endfunction()

# A benchmark program, named bench_<subject> so that scripts/bench finds it.
function(veltrix_add_benchmark subject)
    veltrix_add_program(bench_${subject} ${ARGN})
    target_link_libraries(bench_${subject} PRIVATE bench_support test_support)
endfunction()
