"""Builds ovu._core with the project's own CMake build (the same target as build/python), for
`pip install .`. Set OVU_BUILD_DIR to reuse an existing build folder's compiled objects;
otherwise it builds in build/pip-<python version> (through ccache where the machine has it)."""

import os
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        tag = f"{sys.implementation.name}-{sys.version_info.major}{sys.version_info.minor}"
        build_dir = Path(os.environ.get("OVU_BUILD_DIR") or ROOT / "build" / f"pip-{tag}").resolve()
        env = dict(os.environ)
        env.setdefault("CCACHE_BASEDIR", str(ROOT.parent))
        env.setdefault("CCACHE_NOHASHDIR", "1")
        # A folder that is already configured is built as it is (its settings are its own).
        if not (build_dir / "CMakeCache.txt").exists():
            configure = ["cmake", "-S", str(ROOT), "-B", str(build_dir), f"-DPython_EXECUTABLE={sys.executable}",
                         "-DBUILD_TESTING=OFF", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"]
            if shutil.which("ccache"):
                configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
            try:
                import pybind11  # the pybind11 package's CMake files, where pip brought them
                configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
            except ImportError:
                pass  # Debian's pybind11-dev has them where CMake looks
            subprocess.run(configure, check=True, env=env, stdout=subprocess.DEVNULL)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(2, os.cpu_count() or 1)))
        subprocess.run(["cmake", "--build", str(build_dir), "-j", jobs, "--target", "ovu_python"], check=True, env=env)
        suffix = sysconfig.get_config_var("EXT_SUFFIX")
        built = build_dir / "python" / "ovu" / f"_core{suffix}"
        if not built.exists():
            sys.exit(f"{built} was not built: {build_dir} is configured for another Python than {sys.executable}")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        shutil.copyfile(build_dir / "python" / "ovu" / "_version.py", target.parent / "_version.py")


# setuptools' own working files go under build/setuptools, beside the CMake builds.
(ROOT / "build" / "setuptools").mkdir(parents=True, exist_ok=True)
setup(ext_modules=[Extension("ovu._core", sources=[])], cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": "build/setuptools"}, "egg_info": {"egg_base": "build/setuptools"}})
