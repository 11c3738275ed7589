#pragma once
// Backups that look after themselves: an archive of the pilot's files when a flight ends, the
// oldest date-stamped archives of a kind removed beyond what the retention settings keep, the room
// the archives take, and a warning once a day when the backup disk runs short. It listens to the
// poll's outlet and to the backups the tray form makes; it changes none of the specified backups.

#include "backup/AfterFlightWatch.h"
#include "archive/BackupSets.h"
#include "backup/Retention.h"
#include "host/FeatureHost.h"
#include "monitor/PollOutcome.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace orbitra {

class BackupCare : public QObject {
  Q_OBJECT
 public:
  // Made once the settings are read; reads the "Retention" section, adds its settings page,
  // listens to the polls and starts its own timer (not in an instance that ends at once). It asks
  // the host for the after-flight backup and for the backup list after a prune.
  explicit BackupCare(FeatureHost& host);

  const RetentionSettings& settings() const { return fSettings; }
  void setSettings(const RetentionSettings& settings);
  QTimer* tmrAfterFlight() const { return fTimer; }
  const AfterFlightWatch& watch() const { return fWatch; }

  // After each backup the program ran, whether or not it wrote its archive: the kind's oldest
  // archives beyond the setting go when it did, and a backup that ran by itself (scheduled) checks
  // the room left.
  void backupRan(BackupKind kind, const BackupResult& result, bool scheduled);
  // After a restore saved what it replaced into a safety archive.
  void safetyArchiveWritten(const std::string& archive);
  // "Prune now": asks, naming how many archives of which kinds go and the room that frees, then
  // removes them.
  void pruneNow();

 public Q_SLOTS:
  void polled(const orbitra::PollOutcome& outcome);
  // While no poll comes (the export file removed, reading off), the end of a flight is still seen.
  void tmrAfterFlightTimer();

 private:
  void flightEnded();
  void makeAfterFlightArchive();
  bool ending() const;
  void prune(RetainedKind kind, int32_t pilot, const std::string& archive);
  void checkRoom();

  FeatureHost& fHost;
  RetentionSettings fSettings;
  AfterFlightWatch fWatch;
  QTimer* fTimer = nullptr;
  bool fArchiveQueued = false;
  QDate fRoomWarnedOn;  // the day the player was last told the disk runs short
};

}  // namespace orbitra
