/*
 * Chooses the chart notice's variant from the chart-source setting and builds the dialog. At the
 * top is a blank band where paintEvent draws the loaded pictures. Below it come the notice, a
 * picture beside the warning, the acknowledgements, and OK and Cancel keys wired to accept and
 * reject. The variant decides the first picture, the fixed height and where the pictures are
 * drawn.
 */
#include "ChartNoticeDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Pictures.h"

namespace {

constexpr int kWidthPx = 560;          // 280 dialog units
constexpr int kOtherHeightPx = 462;    // 231 dialog units
constexpr int kCmapHeightPx = 436;     // 218 dialog units
// Space kept at the top of the layout for the pictures that paintEvent draws.
constexpr int kPictureBandPx = 135;    // the pictures' band above the texts

const char* const kNotice =
    "The charts shown by this program are made from the source data of hydrographic offices, "
    "which keep their rights in them.";
const char* const kWarning =
    "WARNING: every chart shown here must be used together with a normal paper chart of the "
    "appropriate scale. It does not replace the official paper chart.";
const char* const kAcknowledgements =
    "With thanks to the chart, tidal current and weather service suppliers whose data this "
    "program shows.";

}  // namespace

std::optional<ChartNoticeVariant> ChartNoticeFor(int chartSource) {
    // 0 means no notice and 3 gives C-MAP; any other value, negative ones included, gives the
    // other variant.
    if (chartSource == 0) return std::nullopt;
    if (chartSource == 3) return ChartNoticeVariant::kCmap;
    return ChartNoticeVariant::kOtherSources;
}

ChartNoticeDialog::ChartNoticeDialog(ChartNoticeVariant variant, QWidget* parent)
    : QDialog(parent), m_variant(variant) {
    setWindowTitle(tr("Chart Notice and Acknowledgements"));
    const bool cmap = variant == ChartNoticeVariant::kCmap;
    // The picture numbers go to LoadBitmap as they stand; a null pixmap marks one that did not
    // load, and paintEvent checks the flags set here.
    m_first = LoadBitmap(cmap ? 2022 : 117);
    m_second = LoadBitmap(200);
    m_firstLoaded = !m_first.isNull();
    m_secondLoaded = !m_second.isNull();

    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(kPictureBandPx);
    auto* sign = new QLabel(this);
    sign->setObjectName(QString::number(kIdPicture));
    sign->setPixmap(LoadBitmap(kIdPicture));
    auto* warning = new QLabel(tr(kWarning), this);
    warning->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(sign);
    row->addWidget(warning, 1);
    auto* notice = new QLabel(tr(kNotice), this);
    notice->setWordWrap(true);
    auto* thanks = new QLabel(tr(kAcknowledgements), this);
    thanks->setWordWrap(true);
    layout->addWidget(notice);
    layout->addLayout(row);
    layout->addWidget(thanks);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Object names "1" and "2" match the OK and cancel control numbers of the program's other
    // dialogs.
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    setFixedSize(kWidthPx, cmap ? kCmapHeightPx : kOtherHeightPx);
    if (parent != nullptr) {
        const QRect frame = parent->frameGeometry();
        // Offsets the dialog by half the size difference: a 1000 by 800 parent frame and the 560
        // by 462 dialog give (220, 169).
        move((frame.width() - width()) / 2, (frame.height() - height()) / 2);
    }
}

QPoint ChartNoticeDialog::FirstPlace(int clientWidth) const {
    if (m_variant == ChartNoticeVariant::kCmap)
        return QPoint(clientWidth / 2 - m_first.width() - 55, 48);
    return QPoint(clientWidth / 2 - m_first.width() - 10, 15);
}

QPoint ChartNoticeDialog::SecondPlace(int clientWidth) const {
    if (m_variant == ChartNoticeVariant::kCmap) return QPoint(clientWidth / 2, 60);
    return QPoint(clientWidth / 2 + 10, 60);
}

void ChartNoticeDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The second picture is drawn only when the first one loaded too.
    if (!m_firstLoaded) return;
    QPainter p(this);
    p.drawPixmap(FirstPlace(width()), m_first);
    if (m_secondLoaded) p.drawPixmap(SecondPlace(width()), m_second);
}
