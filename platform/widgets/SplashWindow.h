#pragma once
// The start-up splash: a bordered pop-up showing picture 130, centred by the main window's size.

#include <QDialog>
#include <QPixmap>

class SplashWindow : public QDialog {
public:
    static constexpr int kBitmapId = 130;
    /// Creates and shows the splash at once, modeless, owned by the main window.
    explicit SplashWindow(QWidget* mainWindow = nullptr);

    bool Loaded() const { return m_loaded; }
    /// The splash's place for a picture of width x height over a main window of mainWidth x
    /// mainHeight (screen coordinates): centred by the sizes.
    static QPoint Placement(int mainWidth, int mainHeight, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_bitmap;
    bool m_loaded = false;
};
