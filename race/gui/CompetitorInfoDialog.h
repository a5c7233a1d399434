#pragma once
// "Competitor Information" (dialog 1300): the boats of the competitor list with their placings,
// courses and speeds from a file of position reports ("File data") or from positions typed in
// ("Manual data..."), their distances to the finish and to a mark, and their lead. The grid is
// kept in "competitorgrid.d" after a load and comes back the next time.
//
// "Enter positions" (dialog 1304): one position per boat, a date and a time, written as a
// manual position file into the folder "boats".

#include <QDialog>
#include <filesystem>

#include "CompetitorInfo.h"

class QLineEdit;
class QTableWidget;

class CompetitorInfoDialog : public QDialog {
public:
    static constexpr int kIdGrid = 1400, kIdFileData = 1401, kIdMarkLat = 1402,
                         kIdMarkLon = 1403, kIdManualData = 1404;

    /// activeWaypoint: the mark at first and the finish of manual loads.
    CompetitorInfoDialog(const position& activeWaypoint, QWidget* parent = nullptr);

    /// Loads a report file and makes it the current one.
    void LoadFile(const std::filesystem::path& file);
    void OnFileData();
    void OnManualData();
    /// A mark edit was left or confirmed.
    void OnMarkEdited(bool latitude);
    QTableWidget* Grid() const { return m_grid; }
    const position& Mark() const { return m_mark; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ShowRows(const std::vector<CompetitorInfo::Row>& rows);
    void SaveGrid() const;
    void LoadGrid();

    CompetitorInfo m_info;
    position m_activeWaypoint;
    position m_mark;
    std::filesystem::path m_current;
    bool m_loaded = false;
    QTableWidget* m_grid;
    QLineEdit* m_lat;
    QLineEdit* m_lon;
};

class EnterPositionsDialog : public QDialog {
public:
    static constexpr int kIdGrid = 1406, kIdDate = 1407, kIdTime = 1408;

    explicit EnterPositionsDialog(QWidget* parent = nullptr);

    /// The keypad edit of a position cell (column 1 latitude, 2 longitude).
    void EditCell(int row, int column);
    void EditDate();
    void EditTime();
    /// The file written on OK.
    const std::filesystem::path& File() const { return m_file; }
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::vector<ManualPosition> m_rows;
    int m_year = 0, m_month = 1, m_day = 1, m_hour = 0, m_minute = 0;
    std::filesystem::path m_file;
    QTableWidget* m_grid;
    QLineEdit* m_date;
    QLineEdit* m_time;
};
