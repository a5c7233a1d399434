#pragma once
// The polar table editor: a document holding the sheet of one table kind, and a frame split into
// the grid of numbers (left) and the plot of the fitted curves (right). Every number is edited by
// clicking it; whole rows and speed columns are scaled by their "%" buttons.

#include <functional>
#include <memory>
#include <string>

#include "ChildFrame.h"
#include "Document.h"
#include "PolarSheet.h"
#include "View.h"

class PolarPlot;
class QTableWidget;

class VSpreadDoc : public Document {
public:
    /// Makes a file the active table of a kind (reloads it and sends it to the instruments); the
    /// program installs its table loader. True when the table took the file.
    static std::function<bool(int kind, const std::string& path)> s_makeActive;

    int m_kind = 0;
    std::string m_path;  ///< a file named by the opener, else the kind's table file

    /// Reads the sheet; false (no sheet) when the file cannot be read or is too small.
    bool LoadTable();
    PolarSheet* Sheet() const { return m_sheet.get(); }
    bool SecondsPerMile() const { return m_secondsPerMile; }

    /// Writes the sheet: a plain save to its own file makes the kind's table reload; a save to
    /// another file asks whether to make it the kind's table.
    bool Save(const std::string& path = {});
    void ToggleSecondsPerMile();
    bool CopyPolarToOther();
    bool ExportMaxSea(const std::string& path);
    /// The sheet changed: marks the document modified and redraws every view.
    void Changed();

private:
    std::unique_ptr<PolarSheet> m_sheet;
    bool m_secondsPerMile = false;
};

/// The grid of the sheet: row keys with their "%" buttons, the column names with theirs.
class VSpreadgrid : public View {
public:
    VSpreadgrid();
    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* object) override;
    /// A click on a grid cell (grid row 0 names, 1 column "%", column 0 keys, 1 row "%").
    bool Click(int gridRow, int gridColumn);
    QTableWidget* Table() const { return m_table; }

private:
    VSpreadDoc* Doc() const;
    void Fill();
    QTableWidget* m_table = nullptr;
};

/// The plot pane.
class VSpreadplt : public QWidget {
public:
    explicit VSpreadplt(VSpreadDoc* doc, QWidget* parent = nullptr);
    ~VSpreadplt() override;
    PolarPlot* Plot() const { return m_plot.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<PolarPlot> m_plot;
};

class VSpreadFrm : public ChildFrame {
public:
    bool OnCreateClient() override;
    VSpreadplt* PlotPane() const { return m_plot; }

private:
    VSpreadplt* m_plot = nullptr;
};
