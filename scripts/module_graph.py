#!/usr/bin/env python3
"""Prints the module graph of the README: the folders of the libraries and programs, each with
the folders it links to, by layer from the top, an edge implied by another path left out.

    scripts/module_graph.py [BUILD]        BUILD: a configured build folder, default build

Tests, benchmarks, fuzz targets and test helpers are left out. The links come from CMake's
graphviz output, each target's folder from CMake's file API (the folder of the CMakeLists.txt
that makes it). Exit status 1, with the loop printed, when the links run in a circle.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# A target stands in the folder of the CMakeLists.txt that makes it, but for these.
ROOMS = {"veltrane_platform": "platform/core"}
SKIP = re.compile(r"(_tests|_bench|fuzz|testsupport|testmain|test_pch|qttest|_resources_\d+)")


def cmake_links(build, work):
    options = os.path.join(build, "CMakeGraphVizOptions.cmake")
    if os.path.exists(options):
        sys.exit(f"{options} exists: remove it first")
    with open(options, "w") as f:
        f.write("set(GRAPHVIZ_EXTERNAL_LIBS FALSE)\n"
                "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\n"
                "set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    query = os.path.join(build, ".cmake", "api", "v1", "query", "codemodel-v2")
    os.makedirs(os.path.dirname(query), exist_ok=True)
    open(query, "w").close()
    dot = os.path.join(work, "links.dot")
    try:
        subprocess.run(["cmake", f"--graphviz={dot}", "."], cwd=build, check=True,
                       stdout=subprocess.DEVNULL)
    finally:
        os.remove(options)
        os.remove(query)
    text = open(dot).read()
    names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', text))
    return [(names[a], names[b]) for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', text)
            if a in names and b in names]


def target_folders(build):
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = max(f for f in os.listdir(reply) if f.startswith("index-"))
    model = json.load(open(os.path.join(reply, index)))["reply"]["codemodel-v2"]["jsonFile"]
    model = json.load(open(os.path.join(reply, model)))
    folders = {}
    for target in model["configurations"][0]["targets"]:
        t = json.load(open(os.path.join(reply, target["jsonFile"])))
        folder = ROOMS.get(t["name"], t["paths"]["source"])
        folders[t["name"]] = folder
        if t["type"] == "EXECUTABLE":
            folders.setdefault("programs:" + folder, []).append(t["name"])
    return folders


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    work = tempfile.mkdtemp()
    try:
        links = cmake_links(build, work)
        folders = target_folders(build)
    finally:
        shutil.rmtree(work)
    graph = {}
    for a, b in links:
        if SKIP.search(a) or SKIP.search(b) or a not in folders or b not in folders:
            continue
        fa, fb = folders[a], folders[b]
        graph.setdefault(fa, set())
        graph.setdefault(fb, set())
        if fa != fb:
            graph[fa].add(fb)

    layer = {}

    def depth(n, path=()):
        if n in path:
            sys.exit("the links run in a circle: " + " -> ".join(path + (n,)))
        if n not in layer:
            layer[n] = 1 + max((depth(m, path + (n,)) for m in graph[n]), default=-1)
        return layer[n]

    for n in graph:
        depth(n)

    def below(n):
        seen, todo = set(), list(graph[n])
        while todo:
            m = todo.pop()
            if m not in seen:
                seen.add(m)
                todo.extend(graph[m])
        return seen

    direct = {n: sorted(b for b in graph[n]
                        if not any(b in below(c) for c in graph[n] if c != b)) for n in graph}
    rows = []
    for level in range(max(layer.values()), -1, -1):
        for i, n in enumerate(sorted(n for n in graph if layer[n] == level)):
            # The program's shell is named by its program; the build's own tools are left out.
            programs = [p for p in folders.get("programs:" + n, [])
                        if not SKIP.search(p) and not p.startswith("veltrane_")]
            label = n
            if programs and n.startswith("app"):
                label += " (program%s %s)" % ("s" if len(programs) > 1 else "",
                                              ", ".join(sorted(programs)))
            rows.append(("layer %d" % level if i == 0 else "", label, direct[n]))
    width = max(len(label) for _, label, _ in rows)
    for level, label, deps in rows:
        line = "%-8s %-*s" % (level, width, label)
        if not deps:
            print(line.rstrip())
            continue
        line += " -> "
        indent = " " * len(line)
        for i, d in enumerate(deps):
            piece = d + ("," if i < len(deps) - 1 else "")
            if len(line) + len(piece) > 99 and not line.endswith("-> "):
                print(line.rstrip())
                line = indent
            line += piece + " "
        print(line.rstrip())


if __name__ == "__main__":
    main()
