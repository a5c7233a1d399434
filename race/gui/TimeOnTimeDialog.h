#pragma once
// "Time on time" (dialog 2025): the boats' ratings and, for each boat, the time it owes or is
// owed at the evaluation time, which follows the clock (refreshed every 10 seconds) or stays
// where the user set it. The race start is the program's, shown and changeable here. The ratings
// are kept in "handicaps.d", written on OK.
//
// "Edit Rating" (dialog 2027): one boat's name, rating and whether it is the own boat.

#include <QDialog>

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "RaceGlobals.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

class EditRatingDialog : public QDialog {
public:
    static constexpr int kIdName = 1473, kIdRating = 2211, kIdUs = 2212;

    explicit EditRatingDialog(QWidget* parent = nullptr);

    // Set before the dialog runs, read after OK.
    std::string name;
    bool us = false;
    float rating = 1.0f;
    bool nameReadOnly = false;

    /// The rating button's prompt: exactly one number becomes the rating.
    void OnRating();
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* m_name;
    QCheckBox* m_us;
    QPushButton* m_rating;
};

class TimeOnTimeDialog : public QDialog {
public:
    static constexpr int kIdGrid = 2207, kIdAdd = 2208, kIdEdit = 2209, kIdDelete = 2210,
                         kIdStart = 2211, kIdEvaluation = 2212, kIdUpdate = 2213;
    static constexpr int kNameColumn = 0, kOwedColumn = 1, kRatingColumn = 2;

    explicit TimeOnTimeDialog(QWidget* parent = nullptr);
    ~TimeOnTimeDialog() override;

    /// The 1-second step: while following the clock, computes on seconds that are multiples of
    /// 10; after a set evaluation time, computes once.
    void Tick();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnStartTime();
    void OnEvaluationTime();
    void OnUpdateToggled(bool on);

    void accept() override;
    void done(int result) override;

    QTableWidget* Grid() const { return m_grid; }
    float OwnRating() const { return m_ownRating; }
    const std::map<std::string, float>& Ratings() const { return m_ratings; }
    const SystemTime& EvaluationTime() const { return m_evaluation; }
    bool TimerRunning() const;

    /// How the rating dialog is run (tests answer it without showing it); true for OK.
    std::function<bool(EditRatingDialog&)> runRating;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void LoadHandicaps();
    void AddGridRow(const std::string& name, float rating);
    /// Columns as wide as their texts; the name and time-owed columns share what the grid has
    /// beyond that, the rating column keeps its own.
    void FitColumns();
    std::string Cell(int row, int column) const;
    void SetCell(int row, int column, const std::string& text);
    /// The time and date prompts over a local time (a cancelled prompt changes nothing).
    void AskTime(SystemTime& local) const;
    void StopTimer();

    QTableWidget* m_grid;
    QPushButton* m_start;
    QPushButton* m_evaluationButton;
    QCheckBox* m_update;
    QTimer* m_timer;
    std::mutex m_lock;  ///< held while the table or the grid is read or changed
    SystemTime m_evaluation;
    float m_ownRating = 1.0f;
    bool m_recompute = false;
    std::map<std::string, float> m_ratings;
};
