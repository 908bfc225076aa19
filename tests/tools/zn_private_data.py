"""Imported first by the scripts that open the product's editor: the editor keeps its
window state in the per-user data folder, so every run gets a private one (a state file
left in the real home would change the next run's pictures)."""

import atexit
import os
import shutil
import tempfile

_root = tempfile.mkdtemp(prefix="zn_private_data_")
os.environ["XDG_DATA_HOME"] = _root
os.environ.pop("TESSARYN_USER_DATA", None)
atexit.register(shutil.rmtree, _root, True)
