/*
 * Maps a resource number to a picture path in the Qt resource system by a linear search of a short
 * table. An unknown number gives a null pixmap, which SplashWindow tests with isNull.
 */
#include "Pictures.h"

#include <QString>

namespace {

struct PictureEntry {
    int id;
    const char* path;
};
constexpr PictureEntry kPictures[] = {
    {117, ":/widgets/pictures/notice-charts.png"},
    {130, ":/widgets/pictures/splash.png"},
    {200, ":/widgets/pictures/notice-suppliers.png"},
    {2022, ":/widgets/pictures/notice-cmap.png"},
    {2038, ":/widgets/pictures/notice-warning.png"},
};

}  // namespace

QPixmap LoadBitmap(int id) {
    for (const PictureEntry& e : kPictures)
        if (e.id == id) return QPixmap(QString::fromLatin1(e.path));
    return QPixmap();
}
