// The weather files the navigator's commands write (the plan, an edited or meshed grid, the
// vector style and colours, the GRIB view's properties): one that cannot be written stays as it
// was, and the system's reason comes back to the command, or the navigator is told it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CgfFile.h"
#include "GribGrid.h"
#include "GribViewData.h"
#include "GribViewSettings.h"
#include "MeshFiles.h"
#include "TestSupport.h"
#include "VPlnStpDoc.h"
#include "VectorFiles.h"

namespace {

namespace fs = std::filesystem;

CgfRecord WeatherWriteRecord() {
    CgfRecord r;
    r.rows = 2;
    r.columns = 2;
    r.north = kDeg, r.east = kDeg;
    r.cells.assign(4, vec(10.0f, 90.0f));
    return r;
}

// A folder of the file's name, with a file in it, where the file would go.
fs::path FolderInPlace(const TempDataFolder& data, const char* name) {
    const fs::path file = data.Path() / name;
    data.Write(std::string(name) + "/kept", "kept");
    return file;
}

// What the data folder holds besides the folder in place: no temporary file may stay behind.
std::vector<std::string> OtherEntries(const TempDataFolder& data, const fs::path& file) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data.Path()))
        if (e.path() != file) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

// Each write gave only false: the command had nothing to tell the navigator but that it failed.
TEST(WeatherFileWritesTest, AFolderInTheFilesPlaceStaysAndTheReasonComesBack) {
    const struct {
        const char* file;
        std::function<bool(const fs::path&, std::string*)> write;
    } cases[] = {
        {"plan3.d",
         [](const fs::path&, std::string* why) {
             VPlnStpDoc doc;
             doc.Load();  // no file: the defaults, to be written
             const bool saved = doc.Save(0, VPlnStpDoc::kDiamonds, why);
             EXPECT_TRUE(doc.IsModified()) << "an unwritten plan stays to be saved";
             return saved;
         }},
        {"edited.cgf",
         [](const fs::path& file, std::string* why) {
             CgfFile f;
             f.records.push_back(WeatherWriteRecord());
             GribGrid grid;
             EXPECT_EQ(1, grid.Load(f));
             return grid.Save(file, why);
         }},
        {"mesh.cgf",
         [](const fs::path& file, std::string* why) {
             return SaveGridRecord(file, kCgfKindWind, WeatherWriteRecord(), false, why) ==
                    CgfSave::kSaved;
         }},
        {"vecfield.d",
         [](const fs::path&, std::string* why) { return WriteVectorField({1, 2.0f, 3.0f}, why); }},
        {"GribView.d",
         [](const fs::path&, std::string* why) {
             return SaveGribViewSettings(GribViewSettings{}, why);
         }},
    };
    for (const auto& c : cases) {
        RecordingUi ui;
        TempDataFolder data;
        const fs::path file = FolderInPlace(data, c.file);
        std::string why;
        EXPECT_FALSE(c.write(file, &why)) << c.file;
        EXPECT_EQ(why, std::strerror(EISDIR)) << c.file;
        EXPECT_EQ(data.Read(std::string(c.file) + "/kept"), "kept") << c.file;
        EXPECT_EQ(OtherEntries(data, file), std::vector<std::string>{}) << c.file;
    }
}

// "Grib View Properties" wrote its record whatever closed the dialog, and a record that could not
// be written went without a word.
TEST(WeatherFileWritesTest, GribViewPropertiesThatCannotBeWrittenAreTold) {
    RecordingUi ui;
    TempDataFolder data;
    const fs::path file = FolderInPlace(data, "GribView.d");
    GribViewData view;
    GribViewSettings s;
    s.thickness = 3;
    EXPECT_FALSE(view.SetSettings(s));
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(file, std::strerror(EISDIR))});
    EXPECT_EQ(view.Settings().thickness, 3) << "shown as chosen for this session";
    EXPECT_EQ(data.Read("GribView.d/kept"), "kept");

    fs::remove_all(file);
    EXPECT_TRUE(view.SetSettings(s));
    EXPECT_EQ(data.Read("GribView.d"), FormatGribViewSettings(s));
}

// The arrow colours chosen in "Grib View Properties" or the GRIB editor went without a word when
// "veccolor.d" could not be written.
TEST(WeatherFileWritesTest, VectorColoursThatCannotBeWrittenAreTold) {
    RecordingUi ui;
    TempDataFolder data;
    const fs::path file = FolderInPlace(data, "veccolor.d");
    g_vectorColours = DefaultVectorColours();
    g_vectorColours[3] = Rgb(1, 2, 3);
    EXPECT_FALSE(SaveVectorColours());
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(file, std::strerror(EISDIR))});
    EXPECT_EQ(data.Read("veccolor.d/kept"), "kept");

    fs::remove_all(file);
    EXPECT_TRUE(SaveVectorColours());
    EXPECT_EQ(data.Read("veccolor.d"), FormatVectorColours(g_vectorColours));
    g_vectorColours = DefaultVectorColours();
}
