# Sourced by the build scripts: where the machine has ccache, compile through it, with paths
# taken relative to the checkout's parent so that every clone and both builds (normal and
# sanitizer) share the compiled objects. Sets `launcher`, the CMake arguments for that.
# The settings go into the launcher itself, so that a plain `cmake --build` shares the cache
# too. The sloppiness lets ccache cache the precompiled headers and the files that use them:
# they are made just before their users and carry the macros of their compile.
launcher=()
if command -v ccache > /dev/null; then
  ccache_env="CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$PWD")};CCACHE_NOHASHDIR=1"
  ccache_env="$ccache_env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;$ccache_env;ccache"
            "-DCMAKE_C_COMPILER_LAUNCHER=env;$ccache_env;ccache")
fi
