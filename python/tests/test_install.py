"""pip installs the package into a virtual environment, where it imports from any folder."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = os.environ.get("OVU_BUILD_DIR")


@pytest.mark.skipif(not BUILD, reason="needs OVU_BUILD_DIR, a configured build whose objects the install reuses")
@pytest.mark.skipif(shutil.which("cmake") is None, reason="no cmake")
def test_pip_installs_ovu_into_a_virtual_environment(tmp_path):
    venv = tmp_path / "V"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["OVU_BUILD_DIR"] = BUILD
    install = subprocess.run([str(venv / "bin" / "pip"), "install", "--no-build-isolation", "--no-index", str(ROOT)],
                             cwd=tmp_path, env=env, capture_output=True, text=True)
    assert install.returncode == 0, install.stdout[-3000:] + install.stderr[-3000:]
    out = subprocess.run([str(venv / "bin" / "python"), "-c",
                          "import ovu, numpy; print(ovu.__version__); print(ovu.__file__); "
                          "e = ovu.VecEnv(2, opponent='idle'); e.reset(seed=1); "
                          "print(e.step(numpy.zeros((2, 5)))[0].shape)"],
                         cwd=tmp_path, env=env, capture_output=True, text=True, check=True).stdout.split("\n")
    assert out[0].count(".") == 2
    assert out[1].startswith(str(venv)) and out[2] == "(2, 54)"
