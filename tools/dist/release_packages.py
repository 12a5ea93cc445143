#!/usr/bin/env python3
"""Packs the release: one zip per Windows program and a tarball of the Linux korvelsend.

  release_packages.py --windows-tree BUILD --linux-tree BUILD --source ROOT --out DIR

BUILD trees are CMake build trees (the Windows one made with the mingw toolchain); the
version is the one the build wrote to BUILD/VERSION. Each package holds its program, the
text for its users and VERSION.txt: the version and the SHA-256 of every other file of the
package, in the form `sha256sum -c` reads. The archives are reproducible: fixed member
order, times and permissions.
"""
import argparse
import gzip
import hashlib
import io
import os
import platform
import sys
import tarfile
import zipfile

# A fixed time for every member (zip cannot hold times before 1980).
MEMBER_TIME = (2026, 1, 1, 0, 0, 0)
MEMBER_EPOCH = 1767225600


def packages(windows, linux, source, version):
    """(archive name, format, [(name in package, file)], text line ending) for each package."""
    machine = platform.machine() or "linux"
    return [
        (f"Korvel-{version}-win32.zip", "zip", [
            ("Korvel.exe", os.path.join(windows, "controller", "Korvel.exe")),
            ("chronelmanual.txt", os.path.join(source, "controller", "chronelmanual.txt")),
        ], "\r\n"),
        (f"Dellwyn-{version}-win32.zip", "zip", [
            ("Dellwyn.exe", os.path.join(windows, "uninstaller", "wizard", "Dellwyn.exe")),
            ("README.txt", os.path.join(source, "uninstaller", "README.txt")),
        ], "\r\n"),
        (f"korvelsend-{version}-win32.zip", "zip", [
            ("korvelsend.exe", os.path.join(windows, "korvelsend", "korvelsend.exe")),
            ("README.txt", os.path.join(source, "korvelsend", "README.txt")),
        ], "\r\n"),
        (f"korvelsend-{version}-linux-{machine}.tar.gz", "tar", [
            ("korvelsend", os.path.join(linux, "korvelsend", "korvelsend")),
            ("README.txt", os.path.join(source, "korvelsend", "README.txt")),
        ], "\n"),
    ]


def version_text(program, version, contents, newline):
    lines = [f"{program} {version}", "", "SHA-256 of each file of this package:"]
    lines += [f"{hashlib.sha256(data).hexdigest()}  {name}" for name, data in contents]
    return (newline.join(lines) + newline).encode("ascii")


def with_newlines(data, newline):
    """Texts for Windows users get CR LF; the others keep LF."""
    text = data.replace(b"\r\n", b"\n")
    return text.replace(b"\n", newline.encode("ascii"))


def write_zip(path, members):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data, _ in members:
            info = zipfile.ZipInfo(name, MEMBER_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data)


def write_tar(path, folder, members):
    with open(path, "wb") as raw:
        # gzip's header holds a time too: fixed, with no file name.
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=MEMBER_EPOCH) as zipped:
            with tarfile.open(fileobj=zipped, mode="w", format=tarfile.PAX_FORMAT) as archive:
                for name, data, executable in members:
                    info = tarfile.TarInfo(f"{folder}/{name}")
                    info.size = len(data)
                    info.mtime = MEMBER_EPOCH
                    info.mode = 0o755 if executable else 0o644
                    info.uname = info.gname = "root"
                    archive.addfile(info, io.BytesIO(data))


def make(windows, linux, source, out):
    with open(os.path.join(windows, "VERSION")) as f:
        version = f.read().strip()
    with open(os.path.join(linux, "VERSION")) as f:
        if f.read().strip() != version:
            sys.exit("release_packages: the two build trees hold different versions")
    os.makedirs(out, exist_ok=True)
    made = []
    for archive, kind, files, newline in packages(windows, linux, source, version):
        contents = []
        for name, path in files:
            with open(path, "rb") as f:
                data = f.read()
            if name.endswith(".txt"):
                data = with_newlines(data, newline)
            contents.append((name, data))
        program = os.path.splitext(files[0][0])[0]
        members = [(name, data, name == files[0][0]) for name, data in contents]
        members.append(("VERSION.txt", version_text(program, version, contents, newline), False))
        path = os.path.join(out, archive)
        if kind == "zip":
            write_zip(path, members)
        else:
            write_tar(path, archive[:-len(".tar.gz")], members)
        made.append(path)
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windows-tree", required=True)
    parser.add_argument("--linux-tree", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    for path in make(args.windows_tree, args.linux_tree, args.source, args.out):
        print(path)


if __name__ == "__main__":
    main()
