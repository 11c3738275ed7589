#pragma once
// The pictures the shell's own windows show. Until the finished artwork is in the resources these
// are drawn here; each function is the one place to switch to the real picture.

#include <QIcon>
#include <QPixmap>

namespace orbitra::artwork {

// The warning dialog's picture: a yellow warning triangle, 96x96.
QPixmap warningPicture();
// The splash window's picture, 512x256, with the bottom strip left calm for the status line.
QPixmap splashPicture();
// The window icon of every Orbitra window: the "O".
QIcon applicationIcon();

}  // namespace orbitra::artwork
