#pragma once
// The chart notice shown at start-up, "Chart Notice and Acknowledgements": where the charts come
// from, that they go with a paper chart, and the suppliers' acknowledgements. OK goes on;
// Cancel closes the program once start-up is complete.

#include <QDialog>
#include <QPixmap>

#include <optional>

/// The two variants, by their template numbers.
enum class ChartNoticeVariant : int {
    kOtherSources = 120, ///< every chart source but C-MAP
    kCmap = 1337,        ///< C-MAP charts
};

/// The notice for a chart-source setting: none for 0, the C-MAP notice for 3, the other one for
/// every other source.
std::optional<ChartNoticeVariant> ChartNoticeFor(int chartSource);

class ChartNoticeDialog : public QDialog {
public:
    static constexpr int kIdPicture = 2038;

    ChartNoticeDialog(ChartNoticeVariant variant, QWidget* parent = nullptr);

    ChartNoticeVariant Variant() const { return m_variant; }
    bool FirstLoaded() const { return m_firstLoaded; }
    bool SecondLoaded() const { return m_secondLoaded; }
    /// Where the two pictures are drawn for the window's client width.
    QPoint FirstPlace(int clientWidth) const;
    QPoint SecondPlace(int clientWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartNoticeVariant m_variant;
    QPixmap m_first;
    QPixmap m_second;
    bool m_firstLoaded = false;
    bool m_secondLoaded = false;
};
