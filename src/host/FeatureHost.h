#pragma once
// What a feature of our own may use of the program: the poll's outlet, the platform, a notifier,
// the data folder, the current settings, an entry in the tray menu, a page in the settings dialog
// and the program's end. A feature is handed this and nothing else, so it never reaches into the
// tray form or the settings dialog, and neither of those needs to know the features it hosts.

#include "archive/BackupSets.h"
#include "config/Settings.h"
#include "host/FeatureSettings.h"
#include "monitor/PollOutcome.h"
#include "platform/Platform.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace orbitra {

// A settings page a feature adds to the settings dialog. The dialog makes the page's widget each
// time it opens, fills it from the configuration file, and hands it back to be written on OK.
struct FeaturePage {
  QString caption;  // the tree node's
  // The caption of the dialog's node it hangs under; empty: a top-level node after the dialog's own.
  QString under;
  int image = 0;  // in ilMain22
  // The section of Orbitra.cfg the page shows and writes; empty: the page keeps nothing there.
  std::string section;
  // The page's content: a caption bar and rows (see widgets/SettingsRow.h), laid out top down.
  std::function<QWidget*()> make;
  // Shows the values in effect (read from the page's section where they live there).
  std::function<void(QWidget* page, FeatureSettings& settings)> show;
  // After OK: writes what changed (a section whose values did not change is left as it is) and
  // applies it to the running program.
  std::function<void(QWidget* page, FeatureSettings& settings)> write;
};

class FeatureHost : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual Platform& platform() = 0;
  virtual QString dataFolder() const = 0;
  virtual const optionsRec& settings() const = 0;
  // The cash goal in effect (the player changes it in the Orbitra window).
  virtual int64_t cashGoal() const = 0;
  // The pilot the program has selected (0 to 3).
  virtual int32_t currentPilot() const = 0;
  // A tray balloon, unless the player turned the notifiers off.
  virtual void showNotifier(const QString& title, const QString& text) = 0;
  // A tray balloon even with the notifiers off: for a feature the player turned on that is not there.
  virtual void showBalloon(const QString& title, const QString& text, int ms) = 0;
  // An alert like the program's own: a balloon (unless the player turned the notifiers off), the
  // sound file played after the poll (never inside it), and the alert listed in the next poll's
  // outcome (PollOutcome::featureAlerts), which the second screen shows.
  virtual void raiseAlert(const QString& title, const QString& text, const QString& soundFile = QString()) = 0;
  // The action goes to the end of the tray menu's "Tools" sub-menu, after the entries it has.
  virtual void addToolsEntry(QAction* action) = 0;
  // The "Tools" entry a feature added with this object name, or nullptr: one feature's window can
  // offer another's (a button) without either including the other.
  virtual QAction* toolsEntry(const QString& objectName) const = 0;
  // A row for the second screen, under the group's heading (the feature's name): the caption's row
  // takes the new text, an empty text takes the row away. Every later poll's outcome carries the
  // rows as they stand (PollOutcome::featureRows), so the second screen shows them and names no
  // feature.
  virtual void publishRow(const QString& group, const QString& caption, const QString& text) = 0;
  // Runs use on the feature's own section of the configuration file, in the store the program has
  // open (at start-up, the one the whole start reads through), else in the file itself, written
  // when use is done and something changed.
  virtual void useSettings(const std::string& section, const std::function<void(FeatureSettings&)>& use) = 0;
  // The page goes to the settings dialog, after the pages added before it.
  virtual void addSettingsPage(FeaturePage page) = 0;
  // Asks for an after-flight backup, made as the program makes its own (the archive, its
  // announcement, the list refreshed, then backupMade).
  virtual void requestAfterFlightBackup() = 0;
  // Asks for the backup list to be listed again now (archives were removed).
  virtual void requestBackupListRefresh() = 0;
  // True once the program is ending (or is an instance that ends at once): start nothing new.
  virtual bool ending() const = 0;

  // How long the game may stay quiet before its run counts as over: the after-flight backup's idle
  // time, which the backup care publishes here for the other features; 0 until it does.
  int64_t gameIdleMs() const { return fGameIdleMs; }
  void publishGameIdleMs(int64_t ms) { fGameIdleMs = ms; }

 Q_SIGNALS:
  // After every poll that read the export file, once its display steps and alerts are done.
  void polled(const orbitra::PollOutcome& outcome);
  // A profile backup wrote its archive (the archive's path).
  void backupMade(const QString& archive);
  // After every profile backup the program ran, whether or not it wrote its archive; scheduled: it
  // ran by itself (the timetable, after a flight), not at the player's word.
  void backupRan(orbitra::BackupKind kind, const orbitra::BackupResult& result, bool scheduled);
  // A restore saved what it replaced into this safety archive.
  void safetyArchiveWritten(const std::string& archive);
  // The player asked, on the Backups page, for the archives beyond what is kept to go now.
  void pruneRequested();
  // The program ends: write what is queued; the host is gone after the event loop.
  void closing();

 private:
  int64_t fGameIdleMs = 0;
};

}  // namespace orbitra
