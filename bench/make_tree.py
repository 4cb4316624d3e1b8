#!/usr/bin/env python3
"""Makes the listing benchmark's tree: 10 x 10 x 10 leaf folders (1,110 folders, depth 4 with
the root) holding 100,000 empty files whose names end in .jpg, .bmp, .JPG and other extensions.
Usage: make_tree.py FOLDER"""
import os
import sys

SUFFIXES = [".jpg", ".bmp", ".JPG", ".png", ".txt", ".jpeg", ".Bmp", ".gif", ".jpg.bak", ""]


def main():
    root = sys.argv[1]
    files_per_leaf = 100
    for a in range(10):
        for b in range(10):
            for c in range(10):
                leaf = os.path.join(root, f"d{a}", f"e{b}", f"f{c}")
                os.makedirs(leaf, exist_ok=True)
                for i in range(files_per_leaf):
                    name = f"picture-{i:03d}{SUFFIXES[i % len(SUFFIXES)]}"
                    open(os.path.join(leaf, name), "wb").close()


if __name__ == "__main__":
    main()
