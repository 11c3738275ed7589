#pragma once
// The Orbitra window's "Astro-Navigation" page: the list of charted objects and its tool bar. The
// navigation database is not built yet, so the list stays empty and only the spoiler import asks
// its two questions (and imports nothing).

#include <QWidget>

class QToolBar;
class QToolButton;

namespace orbitra {

class Platform;
class ReportList;

class NavigationPage : public QWidget {
  Q_OBJECT
 public:
  explicit NavigationPage(Platform& platform, QWidget* parent = nullptr);

  ReportList* lvNavigation() const { return fList; }
  QToolButton* btnAutoCollect() const { return fAutoCollect; }

  // The spoiler import: asks, asks again unless the answer was No, and imports nothing.
  void ToolButton18Click();

  static const QString SpoilerHint;

 private:
  Platform& fPlatform;
  QToolBar* fToolBar = nullptr;
  QToolButton* fAutoCollect = nullptr;
  ReportList* fList = nullptr;
};

}  // namespace orbitra
