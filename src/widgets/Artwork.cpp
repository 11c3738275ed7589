/*
 * Hands out the warning and splash pictures at their fixed sizes and the application icon, each
 * through one image-list call.
 */
#include "widgets/Artwork.h"

#include "resources/ImageLists.h"

namespace orbitra::artwork {

QPixmap warningPicture() { return picture(QStringLiteral("warning"), QSize(96, 96)); }

QPixmap splashPicture() { return picture(QStringLiteral("splash"), QSize(512, 256)); }

QIcon applicationIcon() { return appIcon(); }

}  // namespace orbitra::artwork
