/*
 * Builds and runs the about dialog, in which a tree on the left picks one of eight pages in a
 * stacked widget and each tree node carries its page's number. The constructor runs setupUi, which
 * creates and wires every widget, and then FormCreate, which fills in the version details and
 * turns the update check off when no descriptor address was built in. On the first program-caused
 * show, the update check runs once on the next event-loop turn. It downloads the descriptor to a
 * temporary file, reads it, and lets showUpdate fill the updates page and enable only buttons
 * whose addresses pass IsWebAddress. Link labels are plain QLabels whose clicks and hover are
 * handled by the dialog's event filter, which opens the address held in the label's tooltip.
 */
#include "about/uDLGAbout.h"

#include "about/UpdateDescriptor.h"
#include "resources/ImageLists.h"
#include "widgets/FormHelpers.h"
#include "widgets/GameText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <exception>
#include <optional>

#ifndef ORBITRA_UPDATE_DESCRIPTOR_URL
// An empty default makes updateCheckBuiltIn false, so a build without this define turns the whole
// update check off.
#define ORBITRA_UPDATE_DESCRIPTOR_URL ""
#endif
#ifndef ORBITRA_MAKER_SITE
// Used both as a descriptor's fallback AppURL and as the base of the maker-hosted pages on the
// Links page.
#define ORBITRA_MAKER_SITE "https://orbitra.example.org/"
#endif
#ifndef ORBITRA_FEEDBACK_ADDRESS
// The target of the feedback mail and of the contact link on the maker page.
#define ORBITRA_FEEDBACK_ADDRESS "feedback@orbitra.example.org"
#endif

namespace orbitra {

namespace {

// Pages of nbAbout by number; each tree node carries its page's number.
enum Page : int {
  // These numbers must match the order in which setupUi creates pages with createPage, because
  // nbAbout is indexed by them. tvAboutClick shows pages by this number, and addNode picks each
  // node's ilAbout32 icon by it too.
  PageAbout = 0,
  PageAppDetails = 1,
  PageThanks = 2,
  PageFeedback = 3,
  PageLinks = 4,
  PageUpdates = 5,
  PageAboutEvochron = 6,
  PageAboutTesmor = 7
};

// Addresses of the game's and its maker's sites. Where no lasting address is known, the link goes
// to a page on the maker's own site, which can forward it.
const char* const kStarWraithHome = "https://www.starwraith.com/";
const char* const kEvochronLegacySite = "https://www.starwraith.com/evochronlegacy/";
const char* const kStarWraithForums = "https://www.starwraith.com/forums/";
const char* const kSteamStorePage = "https://store.steampowered.com/app/398170/";

const char* const kAboutText =
    "Orbitra is a companion for the space-flight game Evochron Legacy SE. It sits in the system tray "
    "beside the game and reads the game's export of your pilot's situation about once a second.\n\n"
    "From that it shows your cash and how it changed, your cargo bays with local prices and their worth, "
    "the local economy, your ship's build and your ranks, and it tells you when your cash goal is reached "
    "or your cargo bays are full.\n\n"
    "It also keeps ZIP backups of your pilot profiles and quests, starts the game and the other StarWraith "
    "games, saves and configures ship builds, and sorts the game's news log into contracts, events, buys, "
    "sells and notices.\n\n"
    "Orbitra is free software: you can share and change it under the terms of the GNU General Public "
    "License, version 3 or later. It is not made by or connected with StarWraith 3D Games LLC.";

const char* const kFeedbackIntro =
    "Found a fault, missing a feature, or simply enjoying Orbitra? Write a few lines below and press the "
    "button: your mail program opens a new message with your subject and text, ready to send. Nothing is "
    "sent until you send it there.";

const char* const kEvochronText =
    "Evochron Legacy SE is an open-universe space-flight game by StarWraith 3D Games LLC. You fly your "
    "own ship through a seamless galaxy of star systems, planets and stations: trade commodities between "
    "markets, mine asteroids, take contracts, race, explore, or fight for one of the factions.\n\n"
    "Ships are built from hulls, engines, shields, wings and equipment, and each build changes how the ship "
    "flies. Planets can be flown down to and landed on without a loading screen, and cities, stations and "
    "fleets can be built and defended.\n\n"
    "The game can be played alone or together with other pilots over the network, and its export file lets "
    "tools like Orbitra show what happens in flight.";

const char* const kTesmorText =
    "Tesmor Design is the name under which Orbitra is made: small, free tools for pilots of the "
    "StarWraith games, written in spare time by players for players.\n\n"
    "Ideas, faults and thanks are welcome through the feedback page or the contact link below.";

const char* const kReleaseNotesHint =
    "Press \"Check for New Version\" to see the release notes of the newest version of Orbitra.";

#ifdef Q_OS_WIN
// Shown in place of release notes when no descriptor address was built in. The Windows text points
// to an installer or zip, the other text to a package manager or the source code.
const char* const kNoUpdateCheck =
    "This build of Orbitra checks for no updates: it was built without the address of an update server.\n\n"
    "New versions come from where this copy came from: a new installer (Orbitra-<version>-setup.exe) "
    "or portable zip from the same download page installs over this one and keeps your settings.";
#else
const char* const kNoUpdateCheck =
    "This build of Orbitra checks for no updates: it was built without the address of an update server.\n\n"
    "New versions come from where this copy came from: your system's package manager, or the source code.";
#endif

// The thanks page: whom, where, and what for.
struct Thanks {
  // The link label's object name; the matching text label gets the same name with "lbl" replaced
  // by "st".
  const char* name;
  const char* caption;
  // Becomes the link's tooltip, which is what a click on the link opens.
  const char* address;
  const char* text;
};
// The fourth entry differs by platform, so every build has five entries named lblThanks1 to
// lblThanks5.
const Thanks kThanks[] = {
    {"lblThanks1", "StarWraith 3D Games LLC", kStarWraithHome,
     "For Evochron Legacy SE, and for the export file that lets a companion follow a flight."},
    {"lblThanks2", "The Qt Project", "https://www.qt.io/", "For the toolkit every window of Orbitra is built with."},
    {"lblThanks3", "libzip", "https://libzip.org/", "For reading and writing the backup archives."},
#ifdef Q_OS_WIN
    {"lblThanks4", "SQLite", "https://sqlite.org/", "For keeping the trading ledger."},
#else
    {"lblThanks4", "libsndfile", "https://libsndfile.github.io/libsndfile/", "For playing the alert sounds."},
#endif
    {"lblThanks5", "The Evochron pilots", kStarWraithForums,
     "For sharing what they found out about the game, its files and its universe."},
};

// An 18-pixel bold label at least 32 pixels tall, used for the dialog title and for each page
// heading.
QLabel* headingLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(18);
  font.setBold(true);
  label->setFont(font);
  label->setMinimumHeight(32);
  return label;
}

QPlainTextEdit* readOnlyText(const char* name, const QString& text, QWidget* parent) {
  auto* memo = new QPlainTextEdit(text, parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return memo;
}

QLineEdit* readOnlyEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  return edit;
}

// Only the Text role changes, which is the role a QLineEdit draws its text with; every other role
// keeps the widget's own palette.
void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

}  // namespace

// Takes the three addresses from compile-time defines, so a build can set them with -D options.
// The other AboutSettings fields keep their initial values.
AboutSettings AboutSettings::fromBuild() {
  AboutSettings settings;
  settings.descriptorUrl = QStringLiteral(ORBITRA_UPDATE_DESCRIPTOR_URL);
  settings.makerSite = QStringLiteral(ORBITRA_MAKER_SITE);
  settings.feedbackAddress = QStringLiteral(ORBITRA_FEEDBACK_ADDRESS);
  return settings;
}

// setupUi must run first, because FormCreate writes into vlApp, tvAbout, nbAbout and the update
// widgets that setupUi creates.
TfrmDLGAbout::TfrmDLGAbout(Platform& platform, QWidget* parent, const AboutSettings& settings)
    : QDialog(parent), fPlatform(platform), fSettings(settings) {
  setupUi();
  FormCreate();
}

// Creates a page with a heading and a stretching empty body, appends the page to nbAbout and
// returns the body for the caller to lay out. The page pointer is stored through the reference, so
// members such as pgAbout point to the new page. The page is made without a parent; adding it to
// nbAbout reparents it. The heading's object name is the page name plus "Heading".
QWidget* TfrmDLGAbout::createPage(QWidget*& page, const char* name, const QString& heading) {
  page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 0, 8, 8);
  auto* title = headingLabel(heading, page);
  title->setObjectName(QString::fromLatin1(name) + QStringLiteral("Heading"));
  layout->addWidget(title);
  auto* body = new QWidget(page);
  layout->addWidget(body, 1);
  nbAbout->addWidget(page);
  return body;
}

// A link label keeps its address only as its tooltip, which lblHLGoogleClick opens. It also gets
// an evochronLink property: the property's presence makes eventFilter treat the label as a link,
// and its value chooses the lblEvo handlers over the lblHLGoogle ones.
QLabel* TfrmDLGAbout::createLink(QWidget* parent, const char* name, const QString& caption, const QString& address,
                                 bool evochronPage) {
  auto* link = new QLabel(caption, parent);
  link->setObjectName(QString::fromLatin1(name));
  link->setToolTip(address);  // the label's hint is its address
  link->setCursor(Qt::PointingHandCursor);
  QPalette blue = link->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  link->setPalette(blue);
  // Set even when false, because eventFilter checks only that the property is valid, not that it
  // is true.
  link->setProperty("evochronLink", evochronPage);
  link->installEventFilter(this);
  return link;
}

// A null parent makes a top-level node in tvAbout. The page number is stored under PageRole for
// tvAboutClick and also selects the node's icon from ilAbout32.
QTreeWidgetItem* TfrmDLGAbout::addNode(QTreeWidgetItem* under, const QString& caption, int page) {
  auto* node = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(tvAbout);
  node->setText(0, caption);
  node->setData(0, PageRole, page);
  node->setIcon(0, ilAbout32().icon(page));
  return node;
}

// Creates the page blocks below in the numeric order of the Page enum, because createPage appends
// pages to nbAbout and tvAboutClick shows them by index.
void TfrmDLGAbout::setupUi() {
  setObjectName(QStringLiteral("frmDLGAbout"));
  setWindowTitle(QStringLiteral("About Orbitra"));
  setWindowIcon(appIcon());
  resize(780, 540);

  // Title bar area.
  auto* pnlTitle = new QWidget(this);
  pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
  auto* imgIcon = new QLabel(pnlTitle);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  imgIcon->setPixmap(appIcon().pixmap(48, 48));
  auto* lblTitle = headingLabel(QStringLiteral("About Orbitra"), pnlTitle);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  auto* titleRow = new QHBoxLayout(pnlTitle);
  titleRow->setContentsMargins(8, 6, 8, 6);
  titleRow->addWidget(imgIcon);
  titleRow->addWidget(lblTitle, 1);

  tvAbout = new QTreeWidget(this);
  tvAbout->setObjectName(QStringLiteral("tvAbout"));
  tvAbout->setHeaderHidden(true);
  tvAbout->setColumnCount(1);
  tvAbout->setIconSize(QSize(32, 32));
  tvAbout->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvAbout->setMouseTracking(true);  // hot-tracked
  tvAbout->setFixedWidth(230);
  // Double clicks do not fold nodes; the tree is fully expanded at the end of setupUi and stays
  // that way.
  tvAbout->setExpandsOnDoubleClick(false);

  nbAbout = new QStackedWidget(this);
  nbAbout->setObjectName(QStringLiteral("nbAbout"));

  // Page 0: about Orbitra.
  {
    QWidget* body = createPage(pgAbout, "pgAbout", QStringLiteral("   About Orbitra"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(readOnlyText("memAbout", QString::fromLatin1(kAboutText), body), 1);
    const QString copyright = fPlatform.versionInfo().legalCopyright;
    auto* lblCopyright =
        new QLabel(copyright.isEmpty() ? QStringLiteral("Copyright (C) The Orbitra developers") : copyright, body);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    layout->addWidget(lblCopyright);
    layout->addWidget(
        createLink(body, "lblHLTesmorAbout", QStringLiteral("Tesmor Design Website"), fSettings.makerSite));
  }
  // Page 1: application details.
  {
    QWidget* body = createPage(pgAppDetails, "pgAppDetails", QStringLiteral("   Application Details"));
    // Seven rows, one per name below. FormCreate fills column 1 in the same order, so both lists
    // must change together.
    vlApp = new QTableWidget(7, 2, body);
    vlApp->setObjectName(QStringLiteral("vlApp"));
    vlApp->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    vlApp->verticalHeader()->hide();
    vlApp->horizontalHeader()->setStretchLastSection(true);
    vlApp->setColumnWidth(0, 150);
    vlApp->setSelectionBehavior(QAbstractItemView::SelectRows);
    vlApp->setSelectionMode(QAbstractItemView::SingleSelection);
    vlApp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const char* const names[] = {"Version",   "Product Version",  "Description",  "Comments",
                                 "Copyright", "Current Username", "Computer Name"};
    for (int row = 0; row < 7; ++row) {
      vlApp->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(names[row])));
      vlApp->setItem(row, 1, new QTableWidgetItem);
    }
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vlApp);
  }
  // Page 2: thanks, a scrolling column of entries.
  {
    QWidget* body = createPage(pgThanks, "pgThanks", QStringLiteral("   With Thanks To..."));
    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("sbThanks"));
    scroll->setWidgetResizable(true);
    auto* column = new QWidget;
    auto* grid = new QGridLayout(column);
    int row = 0;
    for (const Thanks& thanks : kThanks) {
      grid->addWidget(
          createLink(column, thanks.name, QString::fromLatin1(thanks.caption), QString::fromLatin1(thanks.address)),
          row, 0, Qt::AlignTop);
      auto* text = new QLabel(QString::fromLatin1(thanks.text), column);
      // For example, lblThanks3's text label becomes stThanks3.
      text->setObjectName(QString::fromLatin1(thanks.name).replace(QStringLiteral("lbl"), QStringLiteral("st")));
      text->setWordWrap(true);
      text->setTextInteractionFlags(Qt::TextSelectableByMouse);
      grid->addWidget(text, row, 1, Qt::AlignTop);
      ++row;
    }
    // Column 1 takes the spare width and an empty row after the last entry takes the spare height,
    // so the entries stay packed at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    scroll->setWidget(column);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
  }
  // Page 3: feedback.
  {
    QWidget* body = createPage(pgFeedback, "pgFeedback", QStringLiteral("   Sending Feedback"));
    auto* intro = new QLabel(QString::fromLatin1(kFeedbackIntro), body);
    intro->setObjectName(QStringLiteral("stFeedbackIntro"));
    intro->setWordWrap(true);
    auto* lblSubject = new QLabel(QStringLiteral("Subject : "), body);
    auto* lblSubjectFixed = new QLabel(QStringLiteral("Feedback on Orbitra   "), body);
    lblSubjectFixed->setObjectName(QStringLiteral("lblSubjectFixed"));
    txtFeedbackSubject = new QLineEdit(body);
    txtFeedbackSubject->setObjectName(QStringLiteral("txtFeedbackSubject"));
    txtFeedbackSubject->setPlaceholderText(QStringLiteral("Enter your additional subject here"));
    auto* lblMessage = new QLabel(QStringLiteral("Message : "), body);
    memMessage = new QPlainTextEdit(body);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->setTabChangesFocus(false);  // tab characters go into the message
    SpeedButton1 = new QPushButton(ilMain22().icon(MainImage::Web),
                                   QStringLiteral("Send Message using default E-Mail handler"), body);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmDLGAbout::SpeedButton1Click);

    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(intro, 0, 0, 1, 3);
    grid->addWidget(lblSubject, 1, 0);
    grid->addWidget(lblSubjectFixed, 1, 1);
    grid->addWidget(txtFeedbackSubject, 1, 2);
    grid->addWidget(lblMessage, 2, 0, Qt::AlignTop);
    grid->addWidget(memMessage, 2, 1, 1, 2);
    grid->addWidget(SpeedButton1, 3, 1, 1, 2, Qt::AlignRight);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
  }
  // Page 4: links.
  {
    QWidget* body = createPage(pgLinks, "pgLinks", QStringLiteral("   Links"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    // Guarantees exactly one slash before the relative paths below. Without it, a site with no
    // trailing slash would run straight into "links/...".
    const QString site =
        fSettings.makerSite.endsWith(QLatin1Char('/')) ? fSettings.makerSite : fSettings.makerSite + QLatin1Char('/');
    const struct {
      const char* name;
      const char* caption;
      QString address;
    } links[] = {
        {"lblHLTesmor", "Tesmor Design Website", fSettings.makerSite},
        {"lblHLEvochron", "Evochron Legacy Website", QString::fromLatin1(kEvochronLegacySite)},
        {"lblHLStarwraith", "Starwraith 3D Games LLC", QString::fromLatin1(kStarWraithHome)},
        {"lblHLStarwraithMobile", "Starwraith Mobile Games", site + QStringLiteral("links/starwraith-mobile")},
        {"lblHLForums", "Starwraith Forums", QString::fromLatin1(kStarWraithForums)},
        {"lblHLBasicsSchool", "Evochron Basics School", site + QStringLiteral("links/evochron-basics-school")},
        {"lblHLTribute", "Evochron Tribute Site", site + QStringLiteral("links/evochron-tribute")},
        {"lblHLSteam", "Evochron Legacy SE on the Steam Store", QString::fromLatin1(kSteamStorePage)},
    };
    // These links pass no evochronPage flag, so their clicks and hover go through the lblHLGoogle
    // handlers.
    for (const auto& link : links)
      layout->addWidget(createLink(body, link.name, QString::fromLatin1(link.caption), link.address));
    layout->addStretch(1);
  }
  // Page 5: updates.
  {
    QWidget* body = createPage(pgUpdates, "pgUpdates", QStringLiteral("   Updates"));
    QFont bold = font();
    bold.setBold(true);
    txtCurrentVersion = readOnlyEdit("txtCurrentVersion", body);
    txtCurrentVersion->setFont(bold);
    setTextColour(txtCurrentVersion, QColor(0, 0, 255));
    txtInternetVersion = readOnlyEdit("txtInternetVersion", body);
    txtInternetVersion->setFont(bold);
    setTextColour(txtInternetVersion, QColor(0, 0, 0));
    // A placeholder until a check replaces it. showUpdate compares this field's text with
    // txtCurrentVersion to colour it and enable the download-page button.
    txtInternetVersion->setText(QStringLiteral("1.0.0.0"));
    memReleaseNotes = readOnlyText("memReleaseNotes", QString::fromLatin1(kReleaseNotesHint), body);
    QPalette console = memReleaseNotes->palette();
    console.setColor(QPalette::Base, QColor(0, 0, 0));
    console.setColor(QPalette::Text, QColor(0, 255, 0));
    memReleaseNotes->setPalette(console);
    SpeedButton3 = new QPushButton(ilMain22().icon(MainImage::Refresh), QStringLiteral("Check for New Version"), body);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmDLGAbout::SpeedButton3Click);
    btnDownload = new QPushButton(ilMain22().icon(MainImage::Web), QStringLiteral("Go to Download Page  "), body);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    // The three open buttons start disabled; only showUpdate enables them, after a check that
    // succeeded.
    btnDownload->setEnabled(false);
    connect(btnDownload, &QPushButton::clicked, this, &TfrmDLGAbout::btnDownloadClick);
    txtDownloadURL = readOnlyEdit("txtDownloadURL", body);
    btnDirectDownload = new QToolButton(body);
    btnDirectDownload->setObjectName(QStringLiteral("btnDirectDownload"));
    btnDirectDownload->setIcon(ilMain22().icon(MainImage::Web));
    btnDirectDownload->setEnabled(false);
    connect(btnDirectDownload, &QToolButton::clicked, this, &TfrmDLGAbout::btnDirectDownloadClick);
    txtAppURL = readOnlyEdit("txtAppURL", body);
    btnAppURL = new QToolButton(body);
    btnAppURL->setObjectName(QStringLiteral("btnAppURL"));
    btnAppURL->setIcon(ilMain22().icon(MainImage::Web));
    btnAppURL->setEnabled(false);
    connect(btnAppURL, &QToolButton::clicked, this, &TfrmDLGAbout::btnAppURLClick);

    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Current Application Version : "), body), 0, 0);
    grid->addWidget(txtCurrentVersion, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Internet Version : "), body), 1, 0);
    grid->addWidget(txtInternetVersion, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Release Notes : "), body), 2, 0, Qt::AlignTop);
    grid->addWidget(memReleaseNotes, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(btnDownload);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Direct Download URL : "), body), 4, 0);
    grid->addWidget(txtDownloadURL, 4, 1);
    grid->addWidget(btnDirectDownload, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Application Website : "), body), 5, 0);
    grid->addWidget(txtAppURL, 5, 1);
    grid->addWidget(btnAppURL, 5, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
  }
  // Page 6: about the game.
  {
    QWidget* body = createPage(pgAboutEvochron, "pgAboutEvochron", QStringLiteral("   About Evochron Legacy SE"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(readOnlyText("memAboutEvochron", QString::fromLatin1(kEvochronText), body), 1);
    // These three links pass true, so their events go through the lblEvo handlers, which forward
    // to the same lblHLGoogle behaviour.
    layout->addWidget(createLink(body, "lblEvoSteam", QStringLiteral("Steam Page for Evochron Legacy SE"),
                                 QString::fromLatin1(kSteamStorePage), true));
    layout->addWidget(createLink(body, "lblEvoWebsite", QStringLiteral("Evochron Legacy SE Website"),
                                 QString::fromLatin1(kEvochronLegacySite), true));
    layout->addWidget(createLink(body, "lblEvoWebsite2", QStringLiteral("Starwraith Homepage"),
                                 QString::fromLatin1(kStarWraithHome), true));
  }
  // Page 7: about the maker.
  {
    QWidget* body = createPage(pgAboutTesmor, "pgAboutTesmor", QStringLiteral("Tesmor Design"));
    auto* imgLogo = new QLabel(body);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(picture(QStringLiteral("aboutHeading"), QSize(64, 64)));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgLogo);
    layout->addWidget(readOnlyText("memAboutTesmor", QString::fromLatin1(kTesmorText), body), 1);
    layout->addWidget(
        createLink(body, "lblTesmorWebsite", QStringLiteral("Tesmor Design Website"), fSettings.makerSite));
    // Opened through the shell like every other link, so the user's mail program gets a mailto
    // address.
    layout->addWidget(createLink(body, "lblTesmorContact", QStringLiteral("Contact Tesmor Design"),
                                 QStringLiteral("mailto:") + fSettings.feedbackAddress));
  }

  // The tree: every node shows the page whose number it carries.
  QTreeWidgetItem* about = addNode(nullptr, QStringLiteral("About Orbitra"), PageAbout);
  // The children are listed in a different order from the page numbers. Each node opens its page
  // through PageRole, not through its place in the tree.
  addNode(about, QStringLiteral("About Evochron"), PageAboutEvochron);
  addNode(about, QStringLiteral("About Tesmor Design"), PageAboutTesmor);
  addNode(about, QStringLiteral("Application Details"), PageAppDetails);
  addNode(nullptr, QStringLiteral("Feedback"), PageFeedback);
  addNode(nullptr, QStringLiteral("With Thanks"), PageThanks);
  addNode(nullptr, QStringLiteral("Updates"), PageUpdates);
  addNode(nullptr, QStringLiteral("Links"), PageLinks);
  tvAbout->expandAll();
  connect(tvAbout, &QTreeWidget::itemClicked, this, &TfrmDLGAbout::tvAboutClick);
  // Both signals go to the same slot, so a mouse click and a keyboard move of the current node
  // both show that node's page.
  connect(tvAbout, &QTreeWidget::currentItemChanged, this, &TfrmDLGAbout::tvAboutClick);

  QWidget* ButtonPanel1 = createOkButtonPanel(this, OKButton);

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(6, 0, 6, 0);
  middle->addWidget(tvAbout);
  middle->addWidget(nbAbout, 1);

  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(4);
  form->addWidget(pnlTitle);
  form->addLayout(middle, 1);
  form->addWidget(ButtonPanel1);

  centreOnScreen(this);
}

// Fills the details table and version fields from the platform, and resets the dialog to its first
// page. Called once from the constructor.
void TfrmDLGAbout::FormCreate() {
  const VersionInfo info = fPlatform.versionInfo();
  const QString version = info.fileVersion.isEmpty() ? QStringLiteral("0.0.0.0") : info.fileVersion;
  const QString values[] = {version,
                            info.productVersion,
                            info.fileDescription,
                            info.comments,
                            info.legalCopyright,
                            fPlatform.userName(),
                            fPlatform.computerName()};
  // values follows the row order of names in setupUi.
  for (int row = 0; row < 7; ++row) vlApp->item(row, 1)->setText(values[row]);
  txtCurrentVersion->setText(version);
  setWindowTitle(QStringLiteral("About Orbitra ") + version);

  // Starts on the first top-level node and its page.
  tvAbout->setCurrentItem(tvAbout->topLevelItem(0));
  nbAbout->setCurrentIndex(PageAbout);
  // Left false so that the first showEvent runs the automatic check.
  fChecked = false;

  if (!updateCheckBuiltIn()) {
    // Nothing to ask, so nothing is fetched and no download can fail: the page says so instead.
    txtInternetVersion->clear();
    txtInternetVersion->setPlaceholderText(QStringLiteral("not checked"));
    memReleaseNotes->setPlainText(QString::fromLatin1(kNoUpdateCheck));
    SpeedButton3->setEnabled(false);
    SpeedButton3->setToolTip(QStringLiteral("This build checks for no updates"));
  }
}

// A descriptor address made only of blanks counts as none.
bool TfrmDLGAbout::updateCheckBuiltIn() const { return !fSettings.descriptorUrl.trimmed().isEmpty(); }

// Runs the automatic check only on the first non-spontaneous show, one caused by the program such
// as exec, not one the window system sends on restore. fChecked stops later shows from repeating
// the check.
void TfrmDLGAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || fChecked || !updateCheckBuiltIn()) return;
  fChecked = true;
  // On the next turn of the event loop, so the dialog is drawn before the download holds it up.
  QTimer::singleShot(0, this, &TfrmDLGAbout::SpeedButton3Click);
}

// Works from tvAbout's current node rather than a signal argument, so one slot serves both
// signals. A node with no number or an out-of-range number leaves the shown page unchanged.
void TfrmDLGAbout::tvAboutClick() {
  const QTreeWidgetItem* node = tvAbout->currentItem();
  if (!node) return;
  bool ok = false;
  const int page = node->data(0, PageRole).toInt(&ok);
  if (ok && page >= 0 && page < nbAbout->count()) nbAbout->setCurrentIndex(page);
}

// Downloads the descriptor into a temporary file, reads it and shows it, waiting in place for the
// download. fChecking stops a second check from starting while one runs, and the QPointer notices
// if the dialog was destroyed in the meantime.
void TfrmDLGAbout::SpeedButton3Click() {
  if (fChecking || !updateCheckBuiltIn()) return;
  fChecking = true;
  QPointer<TfrmDLGAbout> alive(this);

  // No second check can start inside this one, and nothing is opened from a page about to change.
  const std::array<QWidget*, 4> buttons{SpeedButton3, btnDownload, btnDirectDownload, btnAppURL};
  // Each button's state is remembered so that a failed check can put the page back as it was.
  std::array<bool, 4> wasEnabled{};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    wasEnabled[i] = buttons[i]->isEnabled();
    buttons[i]->setEnabled(false);
  }

  QString folder = fPlatform.tempFolder();
  // Adds a separator unless the folder already ends in one. An empty folder leaves the file name
  // relative to the working directory.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
    folder += QDir::separator();
  QElapsedTimer ticks;  // the system's tick count in milliseconds
  ticks.start();
  // The millisecond count gives each check its own name, for example 1234567.tesmorUDF in the
  // temporary folder.
  const QString target = folder + QString::number(ticks.msecsSinceReference()) + QStringLiteral(".tesmorUDF");
  // Removes any old file with that name first, so a stale file is not read when the download
  // writes nothing.
  QFile::remove(target);

  std::optional<UpdateDescriptor> descriptor;
  QString failure;
  try {
    fPlatform.httpGet(fSettings.descriptorUrl, target, fSettings.descriptorMaxBytes, fSettings.downloadTimeoutMs);
    // Only a file that exists is read. If httpGet returns without writing one, descriptor stays
    // empty and failure stays empty, so the page silently returns to its old state.
    if (QFile::exists(target))
      descriptor = ReadUpdateDescriptor(target.toStdString(), fSettings.makerSite.toStdString());
  } catch (const std::exception& error) {
    // A std::exception from the download or from ReadUpdateDescriptor becomes the warning text; an
    // empty what() is replaced by a general message.
    failure = QString::fromUtf8(error.what());
    if (failure.isEmpty()) failure = QStringLiteral("The update information could not be downloaded.");
  }
  // Removed on every path, before the alive test, so the temporary file does not outlive a closed
  // dialog.
  QFile::remove(target);
  if (!alive) return;  // closed with its owner while the download ran
  fChecking = false;

  if (descriptor) {
    // On success only the check button is enabled again here; showUpdate sets the other three from
    // the new addresses.
    SpeedButton3->setEnabled(true);
    showUpdate(*descriptor);
    return;
  }
  // The page keeps what it showed before the check.
  for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setEnabled(wasEnabled[i]);
  if (!failure.isEmpty()) fPlatform.showWarning(QStringLiteral("Download Error!"), failure);
}

// Fills the fields first and then bases the colour and button states on their texts, so the
// comparisons see exactly what the user sees.
void TfrmDLGAbout::showUpdate(const UpdateDescriptor& descriptor) {
  txtInternetVersion->setText(gameText(descriptor.Version));
  txtDownloadURL->setText(gameText(descriptor.URL));
  txtAppURL->setText(gameText(descriptor.AppURL));

  // No ordering of versions: any difference is worth a look.
  const bool differs = txtCurrentVersion->text() != txtInternetVersion->text();
  setTextColour(txtInternetVersion, differs ? QColor(255, 0, 0) : QColor(0, 128, 0));
  // A button is only offered for an address it would open.
  const bool appPageOpens = IsWebAddress(txtAppURL->text().trimmed().toStdString());
  // Go to Download Page opens the application page, and only when the versions differ.
  btnDownload->setEnabled(differs && appPageOpens);
  // An empty text would fail IsWebAddress anyway; the emptiness test only skips that call.
  btnDirectDownload->setEnabled(!txtDownloadURL->text().isEmpty() &&
                                IsWebAddress(txtDownloadURL->text().trimmed().toStdString()));
  btnAppURL->setEnabled(!txtAppURL->text().isEmpty() && appPageOpens);

  QStringList notes;
  notes.reserve(static_cast<qsizetype>(descriptor.ReleaseNotes.size()));
  // Note lines that were missing arrive as empty strings and show as blank lines.
  for (const std::string& line : descriptor.ReleaseNotes) notes << gameText(line);
  memReleaseNotes->setPlainText(notes.join(QLatin1Char('\n')));
}

// Opens the trimmed address only when it is non-empty and IsWebAddress accepts it; otherwise it
// does nothing and shows no message.
void TfrmDLGAbout::openWebAddress(const QString& address) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return;
  // The address came from the web: a file, a program or a script address is not handed on.
  if (!IsWebAddress(trimmed.toStdString())) return;
  fPlatform.shellOpen(trimmed);
}

// Opens the same application page as btnAppURLClick.
void TfrmDLGAbout::btnDownloadClick() { openWebAddress(txtAppURL->text()); }

void TfrmDLGAbout::btnDirectDownloadClick() { openWebAddress(txtDownloadURL->text()); }

void TfrmDLGAbout::btnAppURLClick() { openWebAddress(txtAppURL->text()); }

// The fixed subject prefix comes from FeedbackMailTo; only the user's additional subject is taken
// from the edit.
void TfrmDLGAbout::SpeedButton1Click() {
  // The memo's line breaks go out as CR LF, the subject and message as UTF-8 bytes.
  const std::string mail =
      FeedbackMailTo(fSettings.feedbackAddress.toStdString(), txtFeedbackSubject->text().toUtf8().toStdString(),
                     memMessage->toPlainText().toUtf8().toStdString());
  // A missing mail program is not reported.
  fPlatform.shellOpen(QString::fromStdString(mail));
}

// Opens the tooltip address as it stands, without IsWebAddress. Link addresses come from this file
// or from the build settings, not from a download.
void TfrmDLGAbout::lblHLGoogleClick(QLabel* label) {
  if (!label->toolTip().isEmpty()) fPlatform.shellOpen(label->toolTip());
}

void TfrmDLGAbout::lblEvoWebsite2Click(QLabel* label) { lblHLGoogleClick(label); }

// Hover makes the label bold and italic.
void TfrmDLGAbout::lblHLGoogleMouseEnter(QLabel* label) {
  QFont font = label->font();
  font.setBold(true);
  font.setItalic(true);
  label->setFont(font);
}

// Sets bold and italic back to false, not to whatever the font had before hover.
void TfrmDLGAbout::lblHLGoogleMouseLeave(QLabel* label) {
  QFont font = label->font();
  font.setBold(false);
  font.setItalic(false);
  label->setFont(font);
}

void TfrmDLGAbout::lblEvoWebsiteMouseEnter(QLabel* label) { lblHLGoogleMouseEnter(label); }

void TfrmDLGAbout::lblEvoWebsiteMouseLeave(QLabel* label) { lblHLGoogleMouseLeave(label); }

// Only labels made by createLink carry evochronLink, so every other watched object goes straight
// to QDialog.
bool TfrmDLGAbout::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  if (label && label->property("evochronLink").isValid()) {
    const bool evochron = label->property("evochronLink").toBool();
    switch (event->type()) {
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release counts as a click only for the left button and only inside the label, so
        // dragging off before releasing cancels it. A click is consumed here.
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
          evochron ? lblEvoWebsite2Click(label) : lblHLGoogleClick(label);
          return true;
        }
        break;
      }
      // Enter and Leave are not consumed, so the label still receives them after the font change.
      case QEvent::Enter:
        evochron ? lblEvoWebsiteMouseEnter(label) : lblHLGoogleMouseEnter(label);
        break;
      case QEvent::Leave:
        evochron ? lblEvoWebsiteMouseLeave(label) : lblHLGoogleMouseLeave(label);
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void RunAboutDialog(Platform& platform, QWidget* parent, const AboutSettings& settings) {
  // Held through a QPointer: a parent destroyed while the modal loop runs takes the dialog along.
  QPointer<TfrmDLGAbout> dialog = new TfrmDLGAbout(platform, parent, settings);
  // Runs the modal loop. The dialog is deleted straight afterwards instead of staying alive until
  // its parent goes.
  dialog->exec();
  // When the parent has already destroyed the dialog, the QPointer is null and this delete does
  // nothing.
  delete dialog.data();
}

}  // namespace orbitra
