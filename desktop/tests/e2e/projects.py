"""Breed projects for the end-to-end tests, made from the generated sample breed (genus 0,
breed "z": sprites of parts a to q and "Body Data" ATT files of parts a to n, both genders,
ages 0 to 6), and small picture files."""

import os
import shutil
import struct
import zlib

ATT_FOLDER = "Body Data"
SPRITE_PARTS = "abcdefghijklmnopq"
ATT_PARTS = "abcdefghijklmn"


def sample_breed():
    """The sample project the build generated (scripts/e2e.sh names it)."""
    path = os.environ.get("OVICRAFT_SAMPLE_BREED")
    if not path or not os.path.isfile(os.path.join(path, "a04z.c16")):
        raise RuntimeError("OVICRAFT_SAMPLE_BREED must name the generated sample breed project")
    return path


def stem(part, gender, age, breed="z"):
    """A part file's name without its extension: gender 1 male, 2 female (genus digit 0 or 4)."""
    return f"{part}{(gender - 1) * 4}{age}{breed}"


def sprite_name(part, gender, age, breed="z"):
    return stem(part, gender, age, breed) + ".c16"


def att_path(part, gender, age):
    return os.path.join(ATT_FOLDER, stem(part, gender, age) + ".att")


def copy_sample(folder):
    """A copy of the sample project at `folder` (which must not exist yet)."""
    shutil.copytree(sample_breed(), folder)
    return folder


def remove(folder, relative_paths):
    for relative in relative_paths:
        os.remove(os.path.join(folder, relative))


def project_files(folder):
    """Every file of a project, as paths relative to it."""
    found = []
    for root, _dirs, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, name), folder) for name in files]
    return sorted(found)


def gapped_project(folder):
    """The sample with gaps, and a second slot (0, "y") of one male head sprite of age 5, an age
    with no files of slot "z" (its verification table must not count the other slot's files):
    - male sprites b, c, d and f of age 1 are missing;
    - every female ATT file of age 2 is missing, covered by the male ones of that age;
    - ages 5 and 6 have no files at all."""
    copy_sample(folder)
    remove(folder, [sprite_name(part, 1, 1) for part in "bcdf"])
    remove(folder, [att_path(part, 2, 2) for part in ATT_PARTS])
    for age in (5, 6):
        for gender in (1, 2):
            remove(folder, [sprite_name(part, gender, age) for part in SPRITE_PARTS])
            remove(folder, [att_path(part, gender, age) for part in ATT_PARTS])
    shutil.copyfile(os.path.join(folder, sprite_name("a", 1, 4)), os.path.join(folder, sprite_name("a", 1, 5, "y")))
    return folder


def linked_outside_project(folder, elsewhere):
    """The sample with its male body sprite of age 4 (b04z.c16) moved to the folder `elsewhere`
    outside the project and linked back in: a valid C16 that leads outside the project.
    Answers the link's path and the real file's."""
    copy_sample(folder)
    link = os.path.join(folder, sprite_name("b", 1, 4))
    os.makedirs(elsewhere, exist_ok=True)
    real = os.path.join(elsewhere, sprite_name("b", 1, 4))
    shutil.move(link, real)
    os.symlink(real, link)
    return link, real


def heavy_project(folder, padding=512 * 1024):
    """The sample with every sprite but the heads padded by `padding` bytes (a compile reads
    attachments as they are), so that a compile lasts long enough to be cancelled."""
    copy_sample(folder)
    for name in os.listdir(folder):
        if name.endswith(".c16") and not name.startswith("a"):
            with open(os.path.join(folder, name), "ab") as sprite:
                sprite.write(bytes(padding))
    return folder


def write_png(path, width, height):
    """An 8-bit RGBA PNG of a colour gradient."""
    rows = b"".join(
        b"\0" + b"".join(bytes((x * 255 // max(1, width - 1), y * 255 // max(1, height - 1), 128, 255))
                         for x in range(width))
        for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
                  chunk(b"IEND", b""))
    return path


def write_junk_picture(path):
    """A file with a picture's name that holds no picture."""
    with open(path, "wb") as out:
        out.write(b"this is not a picture at all" * 8)
    return path
