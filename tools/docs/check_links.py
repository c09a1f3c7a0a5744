#!/usr/bin/env python3
"""Checks that every link of README.md and docs/*.md names a file that exists.

A relative link must name a file or folder inside the tree; an anchor after it
(or alone, for the page itself) must name a heading of that page, by the
anchors a Markdown renderer gives headings: lower case, punctuation dropped,
spaces as hyphens, a repeated heading numbered from -1. Links with a scheme
(https:, mailto:) are not followed. Code spans and fenced blocks are text, not
links. Prints one finding a line and exits 1 when there is any.

  tools/docs/check_links.py --root DIR
"""
import argparse
import os
import re
import sys
from urllib.parse import unquote

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
# [text](target) and ![alt](target); the text may hold one level of brackets
# (an image inside a link).
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^)\s]*)(?:\s+[\"'(][^)]*)?\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML = re.compile(r"<(?:a|img)\b[^>]*?\b(?:href|src)\s*=\s*[\"']([^\"']*)[\"']", re.IGNORECASE)
HTML_ANCHOR = re.compile(r"<a\b[^>]*?\b(?:id|name)\s*=\s*[\"']([^\"']+)[\"']", re.IGNORECASE)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def pages(root):
    """The pages whose links are checked, relative to root."""
    found = ["README.md"] if os.path.isfile(os.path.join(root, "README.md")) else []
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        found += sorted("docs/" + name for name in os.listdir(docs) if name.endswith(".md"))
    return found


def text_lines(path):
    """(number, line) of a page's lines outside fenced blocks."""
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    fence = None
    for number, line in enumerate(lines, 1):
        marker = FENCE.match(line)
        if fence:
            if marker and marker.group(1) == fence:
                fence = None
            continue
        if marker:
            fence = marker.group(1)
            continue
        yield number, line


def slug(heading):
    """The anchor a renderer gives a heading's text."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"[^\w\- ]", "", text.strip().lower())
    return text.replace(" ", "-")


def anchors(path):
    """Every anchor a page defines."""
    found, seen = set(), {}
    for _, line in text_lines(path):
        match = HEADING.match(line)
        if match:
            base = slug(match.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
        found.update(HTML_ANCHOR.findall(line))
    return found


def targets(line):
    """The link targets written in one line of text, outside its code spans."""
    line = CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)
    for pattern in (INLINE, REFERENCE, HTML):
        for match in pattern.finditer(line):
            target = match.group(1)
            if target.startswith("<") and target.endswith(">"):
                target = target[1:-1]
            yield target


def check_target(root, page, target, cache):
    """What is wrong with one link of a page, or None."""
    if not target or SCHEME.match(target):
        return None
    path, _, anchor = target.partition("#")
    top = os.path.abspath(root)
    if path:
        full = os.path.abspath(os.path.join(top, os.path.dirname(page), unquote(path)))
    else:
        full = os.path.join(top, page)
    inside = os.path.relpath(full, top)
    if inside == ".." or inside.startswith(".." + os.sep):
        return f"{target} leads outside the tree"
    if not os.path.exists(full):
        return f"{target} names no file"
    if anchor and full.endswith(".md") and os.path.isfile(full):
        if full not in cache:
            cache[full] = anchors(full)
        if unquote(anchor) not in cache[full]:
            return f"{target} names no heading of {inside}"
    return None


def check(root):
    """Every finding in the tree at root, as "page:line: what"."""
    findings, cache = [], {}
    for page in pages(root):
        for number, line in text_lines(os.path.join(root, page)):
            for target in targets(line):
                problem = check_target(root, page, target, cache)
                if problem:
                    findings.append(f"{page}:{number}: {problem}")
    return findings


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--root", default=".", help="the tree whose README.md and docs/ are checked")
    args = parser.parse_args(argv)
    findings = check(args.root)
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
