#pragma once
// The chart's three small choice dialogs: "Select Colour" (the vector chart's palette), "Select
// Hydrographic Layers" (ten feature groups) and "Select Nordlyx Layers" (the open chart's engine
// layers). Controls carry their numbers as object names.

#include <QDialog>

#include <cstdint>
#include <vector>

#include "ChartLayerChoices.h"

class QListWidget;
class QRadioButton;

class SelectColourDialog : public QDialog {
public:
    static constexpr int kIdFirstRadio = 1017;  ///< 1017 to 1020, in palette order
    static constexpr int kIdGroup = 1021;
    static constexpr int kIdNote = 1022;

    explicit SelectColourDialog(QWidget* parent = nullptr);

    /// The chosen radio (0 to 3); -1 until set. Shown when the dialog opens, read back on OK.
    int m_radio = -1;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* m_radios[4] = {};
};

/// The "&colour ..." command: opens the dialog on the palette of the profile and, on OK,
/// writes the chosen one back. True after OK.
bool ChooseChartColour(QWidget* parent);

class HydrographicLayersDialog : public QDialog {
public:
    static constexpr int kIdList = 1024;
    static constexpr int kIdSelectAll = 1050;
    static constexpr int kIdDeselectAll = 1052;

    /// states: the ten group states the dialog shows and, on OK, sets to 0 or 1.
    explicit HydrographicLayersDialog(int32_t* states, QWidget* parent = nullptr);

    int Count() const { return m_count; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int32_t* m_states;
    int m_count = 0;
    bool m_filled = false;
    QListWidget* m_list = nullptr;
};

class NordlyxLayersDialog : public QDialog {
public:
    static constexpr int kIdList = 1023;
    static constexpr int kIdSelectAll = 1049;
    static constexpr int kIdDeselectAll = 1051;

    /// engine: the chart engine whose layers are listed and, on OK, set; null lists nothing.
    explicit NordlyxLayersDialog(ChartEngineLayers* engine, QWidget* parent = nullptr);

    int Count() const { return m_count; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ChartEngineLayers* m_engine;
    std::vector<EngineLayerEntry> m_entries;
    int m_count = 0;
    bool m_filled = false;
    QListWidget* m_list = nullptr;
};
