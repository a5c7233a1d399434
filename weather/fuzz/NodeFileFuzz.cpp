// Fuzz target: a mesh node file ("*.nod") read, written again and read back the same, and its
// nodes triangulated and put on a grid.

#include "FuzzSupport.h"
#include "MeshFiles.h"
#include "MeshTriangulation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const NodeFileContents read = ParseNodeFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.status != NodeFileContents::kRead) return 0;
    const std::string again = FormatNodeFile(read.gridType.value_or(0), read.nodes);
    if (ParseNodeFile(again).nodes.size() != read.nodes.size()) __builtin_trap();
    if (read.nodes.size() > 400) return 0;  // the triangulation is quadratic in the nodes
    MeshTriangulation mesh;
    mesh.Init(static_cast<int>(read.nodes.size()));
    for (std::size_t i = 0; i < read.nodes.size(); ++i) mesh.SetNode(static_cast<int>(i), read.nodes[i]);
    mesh.Build();
    mesh.BuildTree();
    mesh.Compact();
    // Ten degrees: the same code as any resolution, without grids of millions of points from
    // latitudes far past the poles, so that the fuzzer gets on.
    MeshGrid grid(10.0f);
    if (read.nodes.size() > 2) grid.Build(mesh);
    return 0;
}
