#pragma once
// gribtrim's one dialog: reads a GRIB file, offers one area per forecast time with its
// thinning and save flag, moves the later areas along a course, and saves the chosen cuts as a
// new GRIB file.

#include <QDialog>
#include <QString>
#include <string>

#include "GribCutModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CutDialog : public QDialog {
public:
    /// fileName: the GRIB file to read at start ("" for none); a file without GRIB data is
    /// reported and forgotten.
    explicit CutDialog(const std::string& fileName = {}, QWidget* parent = nullptr);

    const GribCutModel& Model() const { return m_model; }
    const QString& FileName() const { return m_fileName; }

    /// "...": reads another file.
    void OnBrowse();
    /// "Project": moves the later areas along the bearing at the step.
    void OnProject();

protected:
    /// OK: saves the cuts; the dialog stays open when there is nothing to save, the user
    /// cancels the file choice or the file cannot be written (then the message names the file
    /// and the system's reason).
    void accept() override;

    /// The file choices; tests give their own.
    virtual QString AskOpenPath();
    virtual QString AskSavePath();

private:
    /// Reads m_fileName and fills the time list; on failure reports it and clears the name.
    bool ReadFile();
    void ShowArea();
    void OnTimeSelected(int index);
    void OnAreaEdited(QLineEdit* edit, AreaField field);
    /// Reads and checks a number of a projection edit; false (after the message) when refused.
    bool TakeNumber(QLineEdit* edit, float low, float high, float& value);
    void ShowAbout();

    GribCutModel m_model;
    QString m_fileName;
    float m_step = 0;     ///< nautical miles a day
    float m_bearing = 0;  ///< degrees

    QLabel* m_fileLabel;
    QComboBox* m_times;
    QComboBox* m_filter;
    QLineEdit* m_centreLat;
    QLineEdit* m_centreLon;
    QLineEdit* m_latRange;
    QLineEdit* m_lonRange;
    QComboBox* m_latStep;
    QComboBox* m_lonStep;
    QCheckBox* m_sameResolution;
    QCheckBox* m_save;
    QLineEdit* m_bearingEdit;
    QLineEdit* m_stepEdit;
};

/// The program's icon.
QIcon GribtrimIcon();
