#pragma once
// The about box: what Orbitra is, its version details, thanks and links, the feedback mail and
// the check for a newer version against the update descriptor on the maker's web server.

#include "platform/Platform.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace orbitra {

struct UpdateDescriptor;

// The addresses the about box uses and the limits of its download. By default the build settings
// (CMake cache variables ORBITRA_UPDATE_DESCRIPTOR_URL, ORBITRA_MAKER_SITE, ORBITRA_FEEDBACK_ADDRESS).
struct AboutSettings {
  QString descriptorUrl;    // where the update descriptor is fetched; empty: this build checks for no updates
  QString makerSite;        // the maker's web site: links, and the application page a descriptor leaves out
  QString feedbackAddress;  // the mail address of feedback and of the maker's contact link
  int downloadTimeoutMs = 15000;
  qint64 descriptorMaxBytes = 64 * 1024;  // a larger descriptor is refused as a download error

  static AboutSettings fromBuild();
};

class TfrmDLGAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDLGAbout(Platform& platform, QWidget* parent = nullptr,
                        const AboutSettings& settings = AboutSettings::fromBuild());

  // Node of tvAbout -> page number of nbAbout.
  static constexpr int PageRole = Qt::UserRole + 1;

 public Q_SLOTS:
  void tvAboutClick();
  // Check for a new version. Does nothing while a check is running (its buttons are disabled then).
  void SpeedButton3Click();
  void btnDownloadClick();
  void btnDirectDownloadClick();
  void btnAppURLClick();
  // Send feedback: a new mail in the user's mail program.
  void SpeedButton1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setupUi();
  void FormCreate();
  QWidget* createPage(QWidget*& page, const char* name, const QString& heading);
  QLabel* createLink(QWidget* parent, const char* name, const QString& caption, const QString& address,
                     bool evochronPage = false);
  QTreeWidgetItem* addNode(QTreeWidgetItem* under, const QString& caption, int page);
  void showUpdate(const UpdateDescriptor& descriptor);
  // Whether this build has an update address to check.
  bool updateCheckBuiltIn() const;
  // Hands an address from the descriptor to the shell: only http and https addresses.
  void openWebAddress(const QString& address);

  // Link labels: a click opens the label's hint, hovering makes it bold and italic.
  void lblHLGoogleClick(QLabel* label);
  void lblEvoWebsite2Click(QLabel* label);
  void lblHLGoogleMouseEnter(QLabel* label);
  void lblHLGoogleMouseLeave(QLabel* label);
  void lblEvoWebsiteMouseEnter(QLabel* label);
  void lblEvoWebsiteMouseLeave(QLabel* label);

  Platform& fPlatform;
  AboutSettings fSettings;
  bool fChecked = false;   // the check has run (or is scheduled) in this opening
  bool fChecking = false;  // a check is running

  QTreeWidget* tvAbout = nullptr;
  QStackedWidget* nbAbout = nullptr;
  QWidget* pgAbout = nullptr;
  QWidget* pgAppDetails = nullptr;
  QWidget* pgThanks = nullptr;
  QWidget* pgFeedback = nullptr;
  QWidget* pgLinks = nullptr;
  QWidget* pgUpdates = nullptr;
  QWidget* pgAboutEvochron = nullptr;
  QWidget* pgAboutTesmor = nullptr;
  QTableWidget* vlApp = nullptr;
  QLineEdit* txtFeedbackSubject = nullptr;
  QPlainTextEdit* memMessage = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QLineEdit* txtCurrentVersion = nullptr;
  QLineEdit* txtInternetVersion = nullptr;
  QPlainTextEdit* memReleaseNotes = nullptr;
  QPushButton* SpeedButton3 = nullptr;
  QPushButton* btnDownload = nullptr;
  QLineEdit* txtDownloadURL = nullptr;
  QToolButton* btnDirectDownload = nullptr;
  QLineEdit* txtAppURL = nullptr;
  QToolButton* btnAppURL = nullptr;
  QPushButton* OKButton = nullptr;
};

// The tray action "About" and the Orbitra window's "About" button: creates the about box, shows it
// modally (it checks for a new version once shown, when the build has an update address) and frees
// it before returning.
void RunAboutDialog(Platform& platform, QWidget* parent = nullptr,
                    const AboutSettings& settings = AboutSettings::fromBuild());

}  // namespace orbitra
