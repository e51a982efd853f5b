# What keeps a cold build short. Most of a file's compile time goes to the headers it
# includes (the standard library, GLM, Bullet, GoogleTest) and to compiling their inline
# code again in every file: a unity build compiles a target's files in batches of eight as
# one, and every test program reuses one precompiled GoogleTest. Both are off for the clang
# fuzzing build, and can be turned off (-DOVU_UNITY_BUILD=OFF, -DOVU_PRECOMPILED_HEADERS=OFF)
# to check that each file still includes what it uses.
if(OVU_FUZZ)
  set(OVU_BUILD_SPEED_DEFAULT OFF)
else()
  set(OVU_BUILD_SPEED_DEFAULT ON)
endif()
option(OVU_UNITY_BUILD "Compile each target's files in batches" ${OVU_BUILD_SPEED_DEFAULT})
option(OVU_PRECOMPILED_HEADERS "Precompile GoogleTest and the common headers for the tests" ${OVU_BUILD_SPEED_DEFAULT})

# Objects shared between checkouts through the compiler cache: __FILE__, which the test and
# assertion macros expand, names a file by its path in the checkout, not by where the checkout
# is. A unity batch includes its files by absolute path, so without this every clone (and
# every engineer's worktree) compiled every batch again, cache or not.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# lld links a test program in about half the time of the default linker (ld.bfd), and the
# build links some thirty of them twice (normal and sanitizer build).
option(OVU_LLD "Link with lld where the compiler can" ON)
if(OVU_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld OVU_HAVE_LLD)
  if(OVU_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Every target defined after this point. A file with its own compile definitions (the version
# strings, the data path) is compiled on its own by CMake.
set(CMAKE_UNITY_BUILD ${OVU_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

# The headers every test program reads. A precompiled header costs about a second to load,
# more than the standard library and GLM alone take to parse: the libraries, whose batches
# parse them once anyway, have none.
set(OVU_TEST_PCH_HEADERS
  <gtest/gtest.h>
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <memory> <sstream> <string> <vector>
  <glm/glm.hpp> <glm/gtc/matrix_transform.hpp>)

# ovu_precompile_test_headers(target): `target` makes the precompiled header.
function(ovu_precompile_test_headers target)
  if(OVU_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${OVU_TEST_PCH_HEADERS})
  endif()
endfunction()

# ovu_reuse_precompiled_headers(target from): the target compiles against `from`'s header.
# GCC uses it only where the flags and the macros it reads are the same, and otherwise (with
# a -Winvalid-pch warning) reads the headers as usual: a mismatch costs time, not correctness.
function(ovu_reuse_precompiled_headers target from)
  if(OVU_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
