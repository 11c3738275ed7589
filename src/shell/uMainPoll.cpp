// The polling cycle's timer: the poll itself is the core's (host/Companion.cpp).
#include "shell/uMain.h"

#include <QTimer>

namespace orbitra {

void TfrmMain::tmrMainTimer() {
  // The timer stays off while a poll runs, so a slow poll (a sound playing) delays the next one
  // instead of overlapping it. A failure in the display steps leaves it off and reaches the exception
  // handler; the backup-list refresh starts it again within a second.
  fTmrMain->stop();
  fCore->Poll();
  fTmrMain->start();
}

}  // namespace orbitra
