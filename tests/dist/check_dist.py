#!/usr/bin/env python3
"""Checks of what an installation and the Debian package hold.

  check_dist.py validate SOURCE_DIR   the desktop entry and the AppStream metainfo pass their validators
  check_dist.py install BUILD_DIR     an install into a scratch prefix holds exactly the expected files,
                                      the installed copies validate, the OSC bridge's user unit starts the
                                      installed bridge with the options of the user's configuration folder,
                                      and the installed program keeps its files in the XDG folders while the
                                      build tree's one does not
  check_dist.py package BUILD_DIR     the .deb names the Qt 6 libraries among its dependencies, and the
                                      program unpacked from it runs
"""
import os
import subprocess
import sys
import tempfile

EXPECTED_FILES = [
    "bin/tavro8",
    "bin/tavro8-osc",
    "bin/tavro8-scene",
    "bin/tavro8-sim",
    "lib/systemd/user/tavro8-osc.service",
    "share/applications/tavro8.desktop",
    "share/doc/tavro8/LICENSE-wqy-microhei.txt",
    "share/icons/hicolor/128x128/apps/tavro8.png",
    "share/icons/hicolor/256x256/apps/tavro8.png",
    "share/icons/hicolor/48x48/apps/tavro8.png",
    "share/icons/hicolor/scalable/apps/tavro8.svg",
    "share/man/man1/tavro8-osc.1",
    "share/man/man1/tavro8-scene.1",
    "share/man/man1/tavro8-sim.1",
    "share/man/man1/tavro8.1",
    "share/metainfo/org.tavro8.tavro8.metainfo.xml",
]
PNG_SIZES = {"48x48": 48, "128x128": 128, "256x256": 256}
QT_LIBRARIES = ["libqt6core6", "libqt6gui6", "libqt6widgets6"]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def validate(desktop, metainfo):
    r = run(["desktop-file-validate", desktop])
    check(r.returncode == 0 and not r.stdout.strip(), f"desktop-file-validate {desktop}: {r.stdout}{r.stderr}")
    r = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    check(r.returncode == 0, f"appstreamcli validate {metainfo}: {r.stdout}{r.stderr}")


def files_under(root):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(found)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


# Environment of a run without a display: -mkdef and --version need none.
def bare_env(home, tmp):
    env = {k: v for k, v in os.environ.items()
           if k not in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(HOME=home, TMPDIR=tmp)
    return env


def check_places(program, installed):
    """Runs `program -mkdef` in a working directory holding an old settings file."""
    with tempfile.TemporaryDirectory() as scratch:
        home, work, tmp = (os.path.join(scratch, n) for n in ("home", "work", "tmp"))
        for d in (home, work, tmp):
            os.makedirs(d)
        with open(os.path.join(work, "nativecfg.ini"), "w") as f:
            f.write("[app]\nLANG=en\n")
        r = run([program, "-mkdef"], cwd=work, env=bare_env(home, tmp))
        check(r.returncode == 0, f"{program} -mkdef: status {r.returncode}: {r.stderr}")
        cached = os.path.join(home, ".cache/tavro8/preset.bin")
        config = os.path.join(home, ".config/tavro8/nativecfg.ini")
        temporary = os.path.join(tmp, "preset.bin")
        if installed:
            check(os.path.isfile(cached) and not os.path.exists(temporary),
                  f"installed: the preset file is not (only) in ~/.cache/tavro8: {files_under(scratch)}")
            check(os.path.isfile(config) and open(config).read() == "[app]\nLANG=en\n",
                  f"installed: the settings file was not carried over: {files_under(scratch)}")
        else:
            check(os.path.isfile(temporary) and not os.path.exists(os.path.join(home, ".cache")),
                  f"build tree: the preset file is not in TMPDIR: {files_under(scratch)}")
            check(not os.path.exists(os.path.join(home, ".config")), "build tree: ~/.config was touched")
        check(files_under(work) == ["nativecfg.ini"], f"the working directory changed: {files_under(work)}")


def check_unit(root, prefix):
    """The OSC bridge's user unit starts the bridge installed under `prefix`, with the options
    of the user's configuration folder."""
    path = os.path.join(root, "lib/systemd/user/tavro8-osc.service")
    if not os.path.exists(path):
        return
    lines = open(path).read().splitlines()
    for line in (f"ExecStart={prefix}/bin/tavro8-osc $TAVRO8_OSC_OPTIONS",
                 "EnvironmentFile=-%E/tavro8/osc.conf", "WantedBy=default.target"):
        check(line in lines, f"{path} lacks the line {line}")


def check_install(build):
    with tempfile.TemporaryDirectory() as prefix:
        r = run(["cmake", "--install", build, "--prefix", prefix])
        check(r.returncode == 0, f"cmake --install: {r.stdout}{r.stderr}")
        found = files_under(prefix)
        check(found == EXPECTED_FILES,
              f"installed files differ: missing {sorted(set(EXPECTED_FILES) - set(found))}, "
              f"extra {sorted(set(found) - set(EXPECTED_FILES))}")
        for folder, size in PNG_SIZES.items():
            path = os.path.join(prefix, f"share/icons/hicolor/{folder}/apps/tavro8.png")
            if os.path.exists(path):
                check(png_size(path) == (size, size), f"{path} is not {size} x {size}")
        validate(os.path.join(prefix, "share/applications/tavro8.desktop"),
                 os.path.join(prefix, "share/metainfo/org.tavro8.tavro8.metainfo.xml"))
        for program in ("tavro8", "tavro8-sim", "tavro8-scene", "tavro8-osc"):
            check(os.access(os.path.join(prefix, "bin", program), os.X_OK), f"bin/{program} is not executable")
        check_unit(prefix, prefix)
        check_places(os.path.join(prefix, "bin/tavro8"), installed=True)
    check_places(os.path.join(build, "tavro8"), installed=False)


def check_package(build):
    with tempfile.TemporaryDirectory() as scratch:
        r = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", scratch])
        check(r.returncode == 0, f"cpack: {r.stdout}{r.stderr}")
        debs = [n for n in os.listdir(scratch) if n.endswith(".deb")]
        check(len(debs) == 1, f"cpack made {debs}")
        if len(debs) != 1:
            return
        deb = os.path.join(scratch, debs[0])
        depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
        names = {d.strip().split(" ")[0] for d in depends.split(",")}
        for library in QT_LIBRARIES:
            check(library in names, f"Depends lacks {library}: {depends}")
        root = os.path.join(scratch, "root")
        r = run(["dpkg-deb", "-x", deb, root])
        check(r.returncode == 0, f"dpkg-deb -x: {r.stderr}")
        check(sorted(files_under(os.path.join(root, "usr"))) == EXPECTED_FILES,
              f"the package holds {files_under(os.path.join(root, 'usr'))}")
        r = run([os.path.join(root, "usr/bin/tavro8"), "--version"], env=bare_env(scratch, scratch))
        check(r.returncode == 0 and r.stdout.startswith("tavro8 v1.0."), f"tavro8 --version: {r.stdout}{r.stderr}")
        r = run([os.path.join(root, "usr/bin/tavro8-osc"), "--version"], env=bare_env(scratch, scratch))
        check(r.returncode == 0 and r.stdout.startswith("tavro8-osc v1.0."),
              f"tavro8-osc --version: {r.stdout}{r.stderr}")
        check_unit(os.path.join(root, "usr"), "/usr")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("validate", "install", "package"):
        print(__doc__)
        return 2
    mode, path = sys.argv[1], os.path.abspath(sys.argv[2])
    if mode == "validate":
        validate(os.path.join(path, "dist/tavro8.desktop"), os.path.join(path, "dist/tavro8.metainfo.xml"))
    elif mode == "install":
        check_install(path)
    else:
        check_package(path)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
