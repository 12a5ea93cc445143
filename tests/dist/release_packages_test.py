#!/usr/bin/env python3
"""The release packages: each archive holds exactly its files, VERSION.txt gives the build's
version and the right SHA-256 of every other file, and the programs are the built ones.

Environment: WINDOWS_TREE, LINUX_TREE (build trees), SOURCE (the source tree); DIST_DIR to
check packages made already (./dev dist), else the packages are made into a scratch folder;
RELEASE_TREES=1 when the trees are release builds, whose programs carry no symbols or debugging
information (the test trees' programs do, and show that such leftovers are found).
"""
import hashlib
import os
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

WINDOWS_TREE = os.environ["WINDOWS_TREE"]
LINUX_TREE = os.environ["LINUX_TREE"]
SOURCE = os.environ["SOURCE"]
with open(os.path.join(WINDOWS_TREE, "VERSION")) as f:
    VERSION = f.read().strip()

# Each package: its files (VERSION.txt aside) and where the program comes from.
PACKAGES = {
    f"Korvel-{VERSION}-win32.zip": ("Korvel", ["Korvel.exe", "chronelmanual.txt"],
                                    os.path.join(WINDOWS_TREE, "controller", "Korvel.exe")),
    f"Dellwyn-{VERSION}-win32.zip": ("Dellwyn", ["Dellwyn.exe", "README.txt"],
                                     os.path.join(WINDOWS_TREE, "uninstaller", "wizard", "Dellwyn.exe")),
    f"korvelsend-{VERSION}-win32.zip": ("korvelsend", ["korvelsend.exe", "README.txt"],
                                        os.path.join(WINDOWS_TREE, "korvelsend", "korvelsend.exe")),
}
LINUX_PACKAGE_PREFIX = f"korvelsend-{VERSION}-linux-"
LINUX_FILES = ["korvelsend", "README.txt"]
LINUX_PROGRAM = os.path.join(LINUX_TREE, "korvelsend", "korvelsend")


def members(path):
    """{name: bytes} of an archive; a tarball's names without its one top folder."""
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            return {name: archive.read(name) for name in archive.namelist()}
    folder = os.path.basename(path)[:-len(".tar.gz")]
    result = {}
    with tarfile.open(path) as archive:
        for info in archive.getmembers():
            prefix = folder + "/"
            name = info.name[len(prefix):] if info.name.startswith(prefix) else "(outside) " + info.name
            result[name] = archive.extractfile(info).read() if info.isfile() else b""
    return result


def problems(path, program, files):
    """What is wrong with one package; empty when it is as it must be."""
    found = []
    contents = members(path)
    expected = sorted(files + ["VERSION.txt"])
    if sorted(contents) != expected:
        found.append(f"holds {sorted(contents)}, not {expected}")
    text = contents.get("VERSION.txt", b"").decode("ascii", "replace").splitlines()
    if not text or text[0] != f"{program} {VERSION}":
        found.append(f"VERSION.txt begins {text[:1]}, not {program} {VERSION}")
    listed = {}
    for line in text[3:]:
        digest, _, name = line.partition("  ")
        listed[name] = digest
    if sorted(listed) != sorted(files):
        found.append(f"VERSION.txt lists {sorted(listed)}, not {sorted(files)}")
    for name, digest in listed.items():
        if name in contents and hashlib.sha256(contents[name]).hexdigest() != digest:
            found.append(f"the SHA-256 of {name} does not match VERSION.txt")
    return found


def pe_leftovers(data):
    """The symbols and debugging sections of a Windows program ([] when stripped)."""
    (header,) = struct.unpack_from("<I", data, 0x3C)
    if data[header:header + 4] != b"PE\0\0":
        return ["not a PE image"]
    _, sections, _, symbol_table, symbols, optional_size, _ = struct.unpack_from("<HHIIIHH", data, header + 4)
    found = []
    if symbol_table or symbols:
        found.append(f"a symbol table of {symbols} entries")
    first = header + 24 + optional_size
    for i in range(sections):
        name = data[first + 40 * i:first + 40 * i + 8].rstrip(b"\0").decode("ascii", "replace")
        # Long names (".debug_info" ...) stand in the symbol table's strings as "/offset".
        if name.startswith(".debug") or name.startswith("/"):
            found.append(f"section {name}")
    return found


def elf_leftovers(data):
    """The symbol table and debugging sections of a 64-bit Linux program ([] when stripped)."""
    if data[:5] != b"\x7fELF\x02":
        return ["not a 64-bit ELF image"]
    (sections_at,) = struct.unpack_from("<Q", data, 0x28)
    entry_size, count, names_index = struct.unpack_from("<HHH", data, 0x3A)

    def section(i):
        name, _, _, _, offset, size = struct.unpack_from("<IIQQQQ", data, sections_at + i * entry_size)
        return name, offset, size

    _, names_at, names_size = section(names_index)
    names = data[names_at:names_at + names_size]
    found = []
    for i in range(count):
        start = section(i)[0]
        name = names[start:names.index(b"\0", start)].decode("ascii", "replace")
        if name == ".symtab" or name.startswith(".debug"):
            found.append(f"section {name}")
    return found


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class ReleasePackagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = None
        cls.dist = os.environ.get("DIST_DIR")
        if not cls.dist:
            cls.scratch = tempfile.TemporaryDirectory(prefix="release-packages-")
            cls.dist = cls.scratch.name
            subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "dist", "release_packages.py"),
                            "--windows-tree", WINDOWS_TREE, "--linux-tree", LINUX_TREE, "--source", SOURCE,
                            "--out", cls.dist], check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        if cls.scratch:
            cls.scratch.cleanup()

    def linux_package(self):
        names = [n for n in os.listdir(self.dist) if n.startswith(LINUX_PACKAGE_PREFIX)]
        self.assertEqual(len(names), 1, names)
        self.assertTrue(names[0].endswith(".tar.gz"))
        return os.path.join(self.dist, names[0])

    def test_exactly_the_packages(self):
        self.assertEqual(sorted(n for n in os.listdir(self.dist) if not n.startswith(LINUX_PACKAGE_PREFIX)),
                         sorted(PACKAGES))
        self.linux_package()

    def test_each_package_holds_its_files_with_their_checksums(self):
        for archive, (program, files, _) in PACKAGES.items():
            with self.subTest(archive):
                self.assertEqual(problems(os.path.join(self.dist, archive), program, files), [])
        self.assertEqual(problems(self.linux_package(), "korvelsend", LINUX_FILES), [])

    def test_the_programs_are_the_built_ones(self):
        for archive, (_, files, built) in PACKAGES.items():
            with self.subTest(archive):
                self.assertEqual(members(os.path.join(self.dist, archive))[files[0]], file_bytes(built))
        self.assertEqual(members(self.linux_package())["korvelsend"], file_bytes(LINUX_PROGRAM))
        with tarfile.open(self.linux_package()) as archive:
            program = [i for i in archive.getmembers() if i.name.endswith("/korvelsend")][0]
            self.assertEqual(program.mode & 0o111, 0o111)

    def test_released_programs_carry_no_symbols(self):
        programs = {archive: members(os.path.join(self.dist, archive))[files[0]]
                    for archive, (_, files, _) in PACKAGES.items()}
        linux = members(self.linux_package())["korvelsend"]
        if os.environ.get("RELEASE_TREES") == "1":
            for archive, data in programs.items():
                with self.subTest(archive):
                    self.assertEqual(pe_leftovers(data), [])
            self.assertEqual(elf_leftovers(linux), [])
        else:
            # The test trees build with debugging information: the checks must see it.
            for archive, data in programs.items():
                with self.subTest(archive):
                    self.assertNotEqual(pe_leftovers(data), [])
            self.assertNotEqual(elf_leftovers(linux), [])

    def test_texts_for_windows_users_have_crlf_lines(self):
        for archive, (_, files, _) in PACKAGES.items():
            contents = members(os.path.join(self.dist, archive))
            for name in [n for n in contents if n.endswith(".txt")]:
                with self.subTest(archive=archive, name=name):
                    self.assertEqual(contents[name].count(b"\n"), contents[name].count(b"\r\n"))
                    self.assertGreater(contents[name].count(b"\r\n"), 2)

    def test_a_damaged_package_is_noticed(self):
        archive = f"Korvel-{VERSION}-win32.zip"
        program, files, _ = PACKAGES[archive]
        original = members(os.path.join(self.dist, archive))
        cases = {
            "an extra file": dict(original, **{"extra.txt": b"x"}),
            "a missing file": {k: v for k, v in original.items() if k != "chronelmanual.txt"},
            "a changed program": dict(original, **{"Korvel.exe": original["Korvel.exe"] + b"\0"}),
            "another version": dict(original, **{"VERSION.txt": original["VERSION.txt"].replace(
                VERSION.encode(), b"0.0.0.0")}),
        }
        with tempfile.TemporaryDirectory(prefix="damaged-package-") as folder:
            for case, contents in cases.items():
                with self.subTest(case):
                    path = os.path.join(folder, archive)
                    with zipfile.ZipFile(path, "w") as damaged:
                        for name, data in contents.items():
                            damaged.writestr(name, data)
                    self.assertNotEqual(problems(path, program, files), [])


if __name__ == "__main__":
    unittest.main()
