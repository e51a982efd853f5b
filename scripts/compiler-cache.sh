# Sourced by the build scripts: where the machine has ccache, compile through it, with paths
# taken relative to the checkout's parent so that every clone and both builds (normal and
# sanitizer) share the compiled objects. Sets `launcher`, the CMake arguments for that.
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$PWD")} CCACHE_NOHASHDIR=1
fi
