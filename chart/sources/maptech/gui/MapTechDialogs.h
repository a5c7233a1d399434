#pragma once
// The raster charts' dialogs: "Update MapTech Folios" (the chart folders and the rebuilding of
// their folio files) and "MapTech Options" (use the raster charts, show their outlines).
// Controls carry their numbers as object names.

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "MapTechFolios.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class FolioDialog : public QDialog {
public:
    static constexpr int kIdAdd = 1155;
    static constexpr int kIdDelete = 1156;
    static constexpr int kIdList = 1157;
    static constexpr int kIdScanning = 1158;

    /// dataFolder: where "mtfolios.d" and the folio files live (the profile's when empty).
    explicit FolioDialog(const std::filesystem::path& dataFolder = {}, QWidget* parent = nullptr);

    /// The folder browser of "Add ..."; an empty answer adds nothing. Tests replace it.
    std::function<QString()> browse;

    const std::vector<FolioEntry>& Loaded() const { return m_loaded; }
    const std::vector<FolioEntry>& Edited() const { return m_edited; }

    /// "Update": rebuilds the folios; an empty list ends the dialog as cancelled.
    void accept() override;

private:
    void Add();
    void Delete();

    std::filesystem::path m_dataFolder;
    std::vector<FolioEntry> m_loaded;
    std::vector<FolioEntry> m_edited;
    QListWidget* m_list = nullptr;
    QLabel* m_scanning = nullptr;
    QPushButton* m_update = nullptr;
};

class MapTechOptionsDialog : public QDialog {
public:
    static constexpr int kIdUse = 1166;
    static constexpr int kIdOutlines = 1167;

    explicit MapTechOptionsDialog(QWidget* parent = nullptr);

    int32_t m_outlines = 0;  ///< "Show MapTech chart outlines"
    int32_t m_use = 0;       ///< "Use MapTech charts in preference to others"

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* m_outlinesBox = nullptr;
    QCheckBox* m_useBox = nullptr;
};

/// Runs the folio dialog over the profile's data folder: 1 after "Update", 0 after "Cancel".
int RunFolioDialog(QWidget* parent = nullptr);
/// Runs the options dialog on the two choices; true, with them updated, after OK.
bool RunMapTechOptionsDialog(int32_t* outlines, int32_t* use, QWidget* parent = nullptr);
/// Lets the raster chart layers open the folio dialog (MapTechLayer::UpdateFolio).
void InstallMapTechDialogs();
