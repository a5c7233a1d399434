// Fuzz target: the GRIB view's and the vector symbols' small files: "GribView.d", "veccolor.d"
// and "vecfield.d", parsed and read from the data folder.

#include "FuzzSupport.h"
#include "GribViewSettings.h"
#include "VectorFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FormatGribViewSettings(ParseGribViewSettings(bytes));
    if (const auto colours = ParseVectorColours(bytes)) FormatVectorColours(*colours);
    if (const auto field = ParseVectorField(bytes)) FormatVectorField(*field);
    FuzzFile("GribView.d", data, size);
    FuzzFile("veccolor.d", data, size);
    FuzzFile("vecfield.d", data, size);
    LoadGribViewSettings();
    LoadVectorColours();
    ReadVectorField();
    return 0;
}
