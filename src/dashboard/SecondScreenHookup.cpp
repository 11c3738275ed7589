#include "dashboard/SecondScreenHookup.h"

#include "dashboard/SecondScreen.h"
#include "dashboard/SecondScreenPage.h"
#include "resources/ImageLists.h"

#include <QPointer>

namespace orbitra {

SecondScreen* StartSecondScreen(FeatureHost& host) {
  auto* screen = new SecondScreen(host.platform(), &host);
  screen->setPollFeed(
      [&host](SecondScreen* s) { return QObject::connect(&host, &FeatureHost::polled, s, &SecondScreen::polled); });
  screen->setCashGoalSource([&host] { return host.cashGoal(); });
  QObject::connect(&host, &FeatureHost::backupMade, screen, &SecondScreen::backupMade);
  // Told even with the notifiers off: the player turned the second screen on and it is not there.
  QObject::connect(screen, &SecondScreen::failed, &host, [&host](const QString& message) {
    host.showBalloon(QStringLiteral("Second Screen"), message, 5000);
  });
  SecondScreenSettings settings;
  host.useSettings(kSecondScreenSection, [&settings](FeatureSettings& section) {
    settings = ReadSecondScreenSettings(section);
    // A token that was never made (or was spoilt by hand) is made now and kept, so the address a
    // phone has saved stays good from one run to the next.
    if (settings.enabled && settings.allowNetwork && EnsureSecondScreenToken(settings))
      WriteSecondScreenSettings(section, settings);
  });
  screen->apply(settings);
  host.addSettingsPage(SecondScreenSettingsPage(screen));
  return screen;
}

FeaturePage SecondScreenSettingsPage(SecondScreen* screen) {
  FeaturePage page;
  page.caption = QStringLiteral("Second Screen");
  page.image = MainImage::Web;
  page.section = kSecondScreenSection;
  page.make = [] { return new SecondScreenPage; };
  const QPointer<SecondScreen> live = screen;
  page.show = [live](QWidget* content, FeatureSettings&) {
    LoadSecondScreenPage(*static_cast<SecondScreenPage*>(content), live);
  };
  page.write = [live](QWidget* content, FeatureSettings& section) {
    ApplySecondScreenPage(*static_cast<SecondScreenPage*>(content), live, section);
  };
  return page;
}

void LoadSecondScreenPage(SecondScreenPage& page, const SecondScreen* screen) {
  // A new code each time the page is shown: the one shown before may be in a browser's history.
  if (screen) page.Load(screen->settings(), screen->status(), screen->newPairingCode());
}

void ApplySecondScreenPage(const SecondScreenPage& page, SecondScreen* screen, FeatureSettings& section) {
  if (!screen) return;
  const SecondScreenSettings settings = page.Settings();
  // Untouched, the section is not written: with its defaults the configuration file stays as the
  // program without this feature would leave it.
  if (settings != screen->settings()) WriteSecondScreenSettings(section, settings);
  // Applied all the same: a port that was in use may be free now.
  screen->apply(settings);
}

void SetSecondScreenLedger(SecondScreen* screen, std::function<std::optional<QByteArray>()> summary) {
  if (screen) screen->server().setLedgerSource(std::move(summary));
}

}  // namespace orbitra
