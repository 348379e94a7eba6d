# Shared compile settings for every target of ours.

# Frames must be bit-identical on every machine and build type.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(KORVALEN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer cannot share a build with AddressSanitizer; the tsan preset turns it on for the
# render workers' tests.
option(KORVALEN_TSAN "Build with ThreadSanitizer" OFF)
if(KORVALEN_TSAN)
    if(KORVALEN_SANITIZE OR KORVALEN_FUZZ)
        message(FATAL_ERROR "KORVALEN_TSAN cannot be combined with KORVALEN_SANITIZE or KORVALEN_FUZZ")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(KORVALEN_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

function(korvalen_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

# korvalen_library(<folder> SOURCES ... [LINKS ...])
# Makes the library korvalen_<folder> from src/<folder>/.
function(korvalen_library folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    set(name korvalen_${folder})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    korvalen_warnings(${name})
endfunction()

# korvalen_tests_folder(<folder> SOURCES ... [LINKS ...])
# Adds one mirrored test folder to korvalen_tests.
function(korvalen_test_sources)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    target_sources(korvalen_tests PRIVATE ${ARG_SOURCES})
    target_link_libraries(korvalen_tests PRIVATE ${ARG_LINKS})
endfunction()

function(korvalen_bench_sources)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    target_sources(korvalen_bench PRIVATE ${ARG_SOURCES})
    target_link_libraries(korvalen_bench PRIVATE ${ARG_LINKS})
endfunction()

# korvalen_fuzz_target(<name> SOURCE <file> LINKS ... [CORPUS_FROM <target>])
function(korvalen_fuzz_target name)
    cmake_parse_arguments(ARG "" "SOURCE" "LINKS" ${ARGN})
    add_executable(fuzz_${name} ${ARG_SOURCE})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LINKS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    korvalen_warnings(fuzz_${name})
    set_property(GLOBAL APPEND PROPERTY KORVALEN_FUZZ_TARGETS fuzz_${name})
endfunction()
