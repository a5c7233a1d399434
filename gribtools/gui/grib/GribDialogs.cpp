/*
 * Builds the viewer's three dialogs in code. Each is tagged with a numeric object name.
 * DataTypeDialog and SelectGribDialog read their choice only in accept(), so Choice() stays -1
 * when the dialog is cancelled. AboutGribDialog only shows the icon and the title, with a single
 * OK button.
 */
#include "GribDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "GribResources.h"

namespace grib_viewer {

DataTypeDialog::DataTypeDialog(QWidget* parent) : QDialog(parent), m_group(new QButtonGroup(this)) {
    setObjectName(QString::number(IDD_DATA_TYPE));
    setWindowTitle("Choose data type for file");
    auto* box = new QGroupBox("Select data type");
    auto* boxLayout = new QVBoxLayout(box);
    const char* texts[] = {"wind direction and speed", "current direction and speed",
                           "other data"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(texts[i]);
        // The object names 1001 to 1003 follow the button order; the group id i (0 to 2) is what
        // Choice() returns.
        radio->setObjectName(QString::number(1001 + i));
        m_group->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(OkCancelButtons(this));
}

void DataTypeDialog::accept() {
    m_choice = m_group->checkedId();  // -1 when none is checked
    // The choice is read before the dialog closes; a cancelled dialog never gets here.
    QDialog::accept();
}

SelectGribDialog::SelectGribDialog(const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent), m_list(new QComboBox) {
    setObjectName(QString::number(IDD_SELECT_GRIB));
    setWindowTitle("Select Grib");
    m_list->setObjectName("1000");
    // "Monospace" with the typewriter hint asks for a fixed-pitch font, so the columns of the
    // selection lines stay aligned.
    QFont fixed("Monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    m_list->setFont(fixed);
    for (const auto& line : lines) m_list->addItem(QString::fromStdString(line));
    // No line is preselected, so OK without a pick gives -1, which SelectMessage rejects.
    m_list->setCurrentIndex(-1);
    m_list->setMinimumContentsLength(40);
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // a whole line shows
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Forecast"));
    row->addWidget(m_list, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(OkCancelButtons(this));
}

void SelectGribDialog::accept() {
    // currentIndex matches the position in lines, because the items were added in that order.
    m_choice = m_list->currentIndex();
    QDialog::accept();
}

AboutGribDialog::AboutGribDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(IDD_ABOUTBOX));
    setWindowTitle("About Grib");
    auto* icon = new QLabel;
    icon->setPixmap(GribIcon().pixmap(32, 32));
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(new QLabel(kProgramTitle), 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    // Only accepted is connected; the single OK button is the only way to close the dialog from
    // its buttons.
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

}  // namespace grib_viewer
