#include "dashboard/SecondScreenHookup.h"

#include "dashboard/SecondScreen.h"
#include "dashboard/SecondScreenPage.h"
#include "shell/uMain.h"

namespace orbitra {

SecondScreen* StartSecondScreen(TfrmMain& form, TBigIniFile& ini) {
  auto* screen = new SecondScreen(form.platform(), &form);
  screen->setPollFeed(
      [&form](SecondScreen* s) { return QObject::connect(&form, &TfrmMain::polled, s, &SecondScreen::polled); });
  screen->setCashGoalSource([&form] { return form.fCash.fCashGoal; });
  QObject::connect(&form, &TfrmMain::backupMade, screen, &SecondScreen::backupMade);
  // Told even with the notifiers off: the player turned the second screen on and it is not there.
  QObject::connect(screen, &SecondScreen::failed, &form, [&form](const QString& message) {
    form.platform().showBalloon(form.sysTray(), QStringLiteral("Second Screen"), message, 5000);
  });
  SecondScreenSettings settings = ReadSecondScreenSettings(ini);
  // A token that was never made (or was spoilt by hand) is made now and kept, so the address a
  // phone has saved stays good from one run to the next.
  if (settings.enabled && settings.allowNetwork && EnsureSecondScreenToken(settings))
    WriteSecondScreenSettings(ini, settings);
  screen->apply(settings);
  return screen;
}

void LoadSecondScreenPage(SecondScreenPage& page, const SecondScreen* screen) {
  if (screen) page.Load(screen->settings(), screen->status());
}

void ApplySecondScreenPage(const SecondScreenPage& page, SecondScreen* screen, TBigIniFile& ini) {
  if (!screen) return;
  const SecondScreenSettings settings = page.Settings();
  // Untouched, the section is not written: with its defaults the configuration file stays as the
  // program without this feature would leave it.
  if (settings != screen->settings()) WriteSecondScreenSettings(ini, settings);
  // Applied all the same: a port that was in use may be free now.
  screen->apply(settings);
}

void SetSecondScreenLedger(SecondScreen* screen, std::function<std::optional<QByteArray>()> summary) {
  if (screen) screen->server().setLedgerSource(std::move(summary));
}

}  // namespace orbitra
