#pragma once
// The planning dialogs: "Planning Setup" over the plan set-up document (plan3.d), the "Vector
// Table" that edits its wind or current table, "Grib View Properties" over the GRIB view's
// display record, "Optimum Route" (the computed route as a table, saved as text) and "Select
// Isochrone Layers". Controls carry their numbers as object names. The file and colour choosers
// are members that tests replace.
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "GribViewSettings.h"
#include "VPlnStpDoc.h"
#include "VVecTabView.h"

class IsochroneRouter;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;

class PlanningSetupDialog : public QDialog {
public:
    enum Control : int {
        kLegList = 1063,
        kTidal = 1064,
        kCurrentGrib = 1454,
        kServer = 1149,
        kCurrentTable = 1065,
        kWindGrib = 1071,
        kWindTable = 1072,
        kWindFile = 1108,
        kCurrentFile = 1111,
        kPredictWind = 1066,
        kPredictCurrent = 1067,
        kConfigure = 1068,
        kReset = 1070,
        kHelp = 1069,
        kRouteToFinish = 1455,
        kWindFileText = 1109,
        kCurrentFileText = 1110,
        kRangeText = 1081,
        kBearingText = 1082,
    };

    /// Loads "plan3.d" into a document of its own.
    explicit PlanningSetupDialog(QWidget* parent = nullptr);
    ~PlanningSetupDialog() override;

    VPlnStpDoc& Document() { return *m_doc; }
    int CurrentSource() const { return m_currentSource; }
    int WindSource() const { return m_windSource; }
    int LegCount() const { return m_legCount; }

    /// Writes "plan3.d" with the two sources when the plan was changed, then closes; a plan that
    /// cannot be written is told and the dialog stays open.
    void accept() override;
    /// Asks to save a modified plan (yes, no, cancel); cancel, or a plan that cannot be written,
    /// keeps the dialog open.
    void reject() override;

    /// Chooses a grid file starting at the given path; nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& start)> m_chooseFile;
    /// Runs the Vector Table dialog over the document's active table.
    std::function<void(VPlnStpDoc&, bool current)> m_editTable;
    /// The plan document's "Configure Isochrones" dialog.
    std::function<void(VPlnStpDoc&)> m_configure;

    /// The control handlers (the buttons call them; tests may too).
    /// A line of the leg list picked, also the one already shown: line 0 plans from the boat
    /// now, line n the n-th leg ahead; the time step, steps and fan follow the leg.
    void OnLegChosen(int line);
    void OnCurrentSource(int source);
    void OnWindSource(int source);
    void OnChooseFile(bool current);
    /// Plans from the boat now, as line 0 of the leg list does.
    void OnReset();

private:
    /// After a new leg: its range and bearing, the suggested steps and fan, the plan changed.
    void SuggestForLeg();
    /// Writes a changed plan; false, told, when "plan3.d" cannot be written.
    bool SavePlan();
    void ShowLegRangeBearing();
    void Refresh();
    void FillLegList();

    std::unique_ptr<VPlnStpDoc> m_doc;
    int m_legCount = 0;
    int m_currentSource = 0;
    int m_windSource = 0;
    std::string m_windFileText, m_currentFileText;
    QComboBox* m_legs = nullptr;
    bool m_loading = false;
};

class VectorTableDialog : public QDialog {
public:
    enum Control : int { kCut = 1071, kPaste = 1072, kInsert = 1073, kTitle = 1106, kTable = 199 };

    /// Edits the document's active table; captions of the time and the two value columns.
    VectorTableDialog(VPlnStpDoc& doc, const std::string& timeCaption,
                      const std::string& firstCaption, const std::string& secondCaption,
                      const std::string& title, QWidget* parent = nullptr);

    VVecTabView* Table() const { return m_view; }
    /// The view's wanted size: places it below the column titles.
    void SetTableSize(int cellWidth, int cellHeight, int width, int height);
    void OnCut();
    void OnPaste();
    void OnInsert();
    void accept() override;
    /// After edits: save question (yes keeps them, no restores the table, cancel stays).
    void reject() override;
    /// Enables cut and insert with a selection, paste with a selection and a cut entry.
    void UpdateButtons();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    VPlnStpDoc& m_doc;
    std::string m_captions[3];
    QLabel* m_titleBar = nullptr;
    VVecTabView* m_view = nullptr;
    int m_cellWidth = 8, m_cellHeight = 16;
    QRect m_viewRect;
};

class GribViewPropertiesDialog : public QDialog {
public:
    enum Control : int {
        kThickness = 1422,
        kPressureSpacing = 1423,
        kWindSpacing = 1424,
        kTemperatureSpacing = 1425,
        kCurrentSpacing = 1427,
        kArrowType = 1426,
        kWindColour = 1418,
        kTemperatureColour = 1420,
        kPressureColour = 1421,
        kCurrentColour = 1428,
        kChoose = 1419,
    };

    explicit GribViewPropertiesDialog(QWidget* parent = nullptr);

    /// Filled by the caller before the dialog runs, read afterwards.
    GribViewSettings m_record;

    /// A colour chooser for one field (nullopt when cancelled).
    std::function<std::optional<ColourRef>(ColourRef)> m_chooseColour;
    /// Edits the 16 speed-class colours in place; true on OK.
    std::function<bool(VectorColourTable&)> m_chooseVectorColours;

    void OnColour(int control);
    void OnChoose();
    /// Reads the boxes with their ranges; on a bad value the range message, focus on the box.
    bool ReadBoxes();
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int32_t m_thickness = 0, m_pressureSpacing = 0, m_temperatureSpacing = 0, m_windSpacing = 0;
    float m_currentSpacing = 0;
    ColourRef m_colours[4] = {};  // wind, temperature, pressure, current
    bool m_started = false;
};

class OptimumRouteDialog : public QDialog {
public:
    enum Control : int { kList = 1000, kSave = 1121 };
    OptimumRouteDialog(IsochroneRouter& router, QWidget* parent = nullptr);
    /// The route, a row a leg and a column a field under the saved file's headings.
    QTreeWidget* List() const { return m_list; }
    /// The save dialog: a path, or nullopt when cancelled.
    std::function<std::optional<std::string>()> m_chooseSavePath;
    void OnSave();

private:
    IsochroneRouter& m_router;
    QTreeWidget* m_list = nullptr;
};

class SelectIsochroneLayersDialog : public QDialog {
public:
    enum Control : int { kList = 1061 };
    /// choices: wind, tide or current, vector animation; set from the selection on OK.
    explicit SelectIsochroneLayersDialog(bool choices[3], QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }
    void accept() override;

private:
    bool* m_choices;
    QListWidget* m_list = nullptr;
};
