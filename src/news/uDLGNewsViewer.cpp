#include "news/uDLGNewsViewer.h"

#include "files/uStringUtils.h"
#include "gamedata/uGameData.h"
#include "news/NewsParser.h"
#include "resources/ImageLists.h"
#include "widgets/FormHelpers.h"
#include "widgets/GameText.h"
#include "widgets/uSplash.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <exception>
#include <optional>

namespace orbitra {

namespace {

// The progress window repaints at most this often: a pass of the event loop per line would cost
// more than the parsing itself on a long career's log.
constexpr qint64 kProgressRepaintMs = 40;

QString thousands(qsizetype value) { return QString::fromStdString(FormatThousands(static_cast<int64_t>(value))); }

// The lists' look: "Type" and "Date / Time" centred, and grid lines between rows and columns.
// A delegate does both for every row at once, where per-item alignment would cost two more values
// on each of the (possibly hundreds of thousands of) items.
class NewsListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() <= 1) option->displayAlignment = Qt::AlignCenter;
  }
};

}  // namespace

TfrmDLGNewsViewer::TfrmDLGNewsViewer(Platform& platform, const QString& profileFolder, int& currentPilot,
                                     QWidget* parent)
    : QDialog(parent), fPlatform(platform), fProfileFolder(profileFolder), fCurrentPilot(currentPilot) {
  setupUi();
  FormCreate();
}

QTreeWidget* TfrmDLGNewsViewer::createNewsList(const QString& objectName) {
  auto* list = new QTreeWidget;
  list->setObjectName(objectName);
  list->setColumnCount(4);
  list->setHeaderLabels(
      {QStringLiteral("Type"), QStringLiteral("Date / Time"), QStringLiteral("Details"), QStringLiteral("Where")});
  list->headerItem()->setTextAlignment(0, Qt::AlignCenter);
  list->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  list->setColumnWidth(0, 75);
  list->setColumnWidth(1, 166);
  list->setColumnWidth(2, 250);
  list->setColumnWidth(3, 296);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);  // no measuring of every row of a long log
  list->setAllColumnsShowFocus(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSortingEnabled(false);
  list->setItemDelegate(new NewsListDelegate(list));
  return list;
}

void TfrmDLGNewsViewer::setupUi() {
  setObjectName(QStringLiteral("frmDLGNewsViewer"));
  setWindowTitle(QStringLiteral("Legacy SE In-Game News Viewer"));
  setWindowIcon(appIcon());
  resize(840, 580);

  // Header: the ion picture (a click refreshes), the banner and the six counts.
  auto* pnlHeader = new QWidget(this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  imgNewsIon = new QLabel(pnlHeader);
  imgNewsIon->setObjectName(QStringLiteral("imgNewsIon"));
  imgNewsIon->setPixmap(picture(QStringLiteral("newsIon"), QSize(64, 64)));
  imgNewsIon->setFixedSize(64, 64);
  imgNewsIon->setCursor(Qt::PointingHandCursor);
  imgNewsIon->installEventFilter(this);
  imgBanner = new QLabel(pnlHeader);
  imgBanner->setObjectName(QStringLiteral("imgBanner"));
  imgBanner->setPixmap(picture(QStringLiteral("newsBanner"), QSize(480, 64)));
  imgBanner->setFixedSize(480, 64);

  auto makeLabel = [pnlHeader](const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromLatin1(caption), pnlHeader);
    label->setObjectName(QString::fromLatin1(name));
    return label;
  };
  lblContract = makeLabel("lblContract", "Contract Entries : ");
  lblEvent = makeLabel("lblEvent", "Event Entries : ");
  lblBuy = makeLabel("lblBuy", "Buy Entries : ");
  lblSell = makeLabel("lblSell", "Sell Entries : ");
  lblNotice = makeLabel("lblNotice", "Notice Entries : ");
  lblRaw = makeLabel("lblRaw", "Raw Entries : ");
  auto* counts = new QGridLayout;
  counts->setHorizontalSpacing(16);
  counts->setVerticalSpacing(2);
  counts->addWidget(lblContract, 0, 0);
  counts->addWidget(lblEvent, 1, 0);
  counts->addWidget(lblBuy, 2, 0);
  counts->addWidget(lblSell, 0, 1);
  counts->addWidget(lblNotice, 1, 1);
  counts->addWidget(lblRaw, 2, 1);

  auto* headerRow = new QHBoxLayout(pnlHeader);
  headerRow->setContentsMargins(6, 6, 6, 6);
  headerRow->addWidget(imgNewsIon);
  headerRow->addWidget(imgBanner);
  headerRow->addSpacing(8);
  headerRow->addLayout(counts, 1);

  auto* ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setIconSize(QSize(22, 22));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnRefreshNews = new QToolButton(ToolBar1);
  btnRefreshNews->setObjectName(QStringLiteral("btnRefreshNews"));
  btnRefreshNews->setText(QStringLiteral("Refresh"));
  btnRefreshNews->setIcon(ilMain22().icon(MainImage::Refresh));
  btnRefreshNews->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(btnRefreshNews, &QToolButton::clicked, this, &TfrmDLGNewsViewer::btnRefreshNewsClick);
  ToolBar1->addWidget(btnRefreshNews);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto addPage = [this](QWidget*& page, const char* pageName, const char* caption, QTreeWidget*& list,
                        const char* listName) {
    page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageName));
    list = createNewsList(QString::fromLatin1(listName));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    PageControl1->addTab(page, QString::fromLatin1(caption));
  };
  addPage(TabSheet1, "TabSheet1", "Contract", lvContract, "lvContract");
  addPage(TabSheet2, "TabSheet2", "Event", lvEvents, "lvEvents");
  addPage(TabSheet3, "TabSheet3", "Buy", lvBuy, "lvBuy");
  addPage(TabSheet4, "TabSheet4", "Sell", lvSell, "lvSell");
  addPage(TabSheet5, "TabSheet5", "Notices", lvNotices, "lvNotices");
  addPage(lvRaw, "lvRaw", "Raw", lvNews, "lvNews");

  stUpdated = new QLabel(QStringLiteral("Last Updated : Never"), this);
  stUpdated->setObjectName(QStringLiteral("stUpdated"));

  QWidget* ButtonPanel1 = createOkButtonPanel(this, OKButton);

  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(4, 0, 4, 0);
  form->setSpacing(2);
  form->addWidget(pnlHeader);
  form->addWidget(ToolBar1);
  form->addWidget(PageControl1, 1);
  form->addWidget(stUpdated);
  form->addWidget(ButtonPanel1);

  // Wired to refresh but never started: the viewer refreshes only when asked.
  tmrNews = new QTimer(this);
  tmrNews->setObjectName(QStringLiteral("tmrNews"));
  tmrNews->setInterval(120000);
  connect(tmrNews, &QTimer::timeout, this, &TfrmDLGNewsViewer::tmrNewsTimer);

  centreOnScreen(this);
}

void TfrmDLGNewsViewer::FormCreate() {
  Refresh();
  PageControl1->setCurrentWidget(TabSheet1);
}

QString TfrmDLGNewsViewer::newsFileName() const {
  const std::string folder = AddTrailingPathDelimiter(fProfileFolder.toStdString());
  return QString::fromStdString(folder) + QStringLiteral("flightlog") + QString::number(fCurrentPilot) +
         QStringLiteral(".sw");
}

void TfrmDLGNewsViewer::Refresh() {
  if (fRefreshing) return;
  fRefreshing = true;
  btnRefreshNews->setEnabled(false);
  const auto refreshed = qScopeGuard([this] {
    fRefreshing = false;
    btnRefreshNews->setEnabled(true);
  });

  const std::array<QTreeWidget*, NewsPageCount> pageLists{lvContract, lvEvents, lvBuy, lvSell, lvNotices};
  std::array<int, NewsPageCount> countsBefore{};
  for (std::size_t p = 0; p < NewsPageCount; ++p) countsBefore[p] = pageLists[p]->topLevelItemCount();

  if (fCurrentPilot == -1) fCurrentPilot = 0;
  std::optional<StringList> lines;
  try {
    LoadTextFile(newsFileName().toStdString(), lines);
  } catch (const std::exception&) {
    fPlatform.showWarning(QStringLiteral("News Error!"),
                          QStringLiteral("Unable to read news file, it could be in use by the game itself!") +
                              QStringLiteral("\n\r") + QStringLiteral("Please Try Later!"));
    lines.reset();
  }

  if (lines && !lines->empty()) {
    QPointer<TfrmSplash> splash = new TfrmSplash(this);
    const auto closeSplash = qScopeGuard([&splash] {
      if (!splash) return;
      splash->close();
      delete splash.data();
    });
    splash->show();
    splash->setStatus(QStringLiteral("Loading and parsing news file..."));
    splash->progressBar()->setVisible(true);
    fPlatform.processEvents();
    fPlatform.pause(150);

    for (QTreeWidget* list : pageLists) list->clear();
    lvNews->clear();
    // The splash closes itself a few seconds after it is shown; as a progress window it stays.
    if (splash) {
      splash->closeTimer()->stop();
      splash->progressBar()->setMaximum(static_cast<int>(lines->size() - 1));
    }

    const std::size_t last = lines->size() - 1;
    QElapsedTimer sinceRepaint;
    bool shown = false;
    const std::vector<NewsEntry> entries = ParseNewsLines(*lines, [&](std::size_t i) {
      // The last line always shows, so the window ends on the true count.
      if (shown && i != last && sinceRepaint.elapsed() < kProgressRepaintMs) return;
      shown = true;
      if (splash) {
        splash->setStatus(QStringLiteral("Processing and parsing item (") + thousands(static_cast<qsizetype>(i)) +
                          QStringLiteral(")..."));
        splash->progressBar()->setValue(static_cast<int>(i));
      }
      fPlatform.processEvents();
      sinceRepaint.start();
    });

    // Built apart and added in one step per list: one model update instead of one per row.
    std::array<QList<QTreeWidgetItem*>, NewsPageCount> pageItems;
    QList<QTreeWidgetItem*> rawItems;
    rawItems.reserve(static_cast<qsizetype>(entries.size()));
    for (const NewsEntry& entry : entries) {
      const QStringList texts{gameText(entry.Type), gameText(entry.DateTime), gameText(entry.Details),
                              gameText(entry.Where)};
      pageItems[static_cast<std::size_t>(NewsPageOf(entry.Type))].append(new QTreeWidgetItem(texts));
      rawItems.append(new QTreeWidgetItem(texts));
    }
    for (std::size_t p = 0; p < NewsPageCount; ++p) pageLists[p]->addTopLevelItems(pageItems[p]);
    lvNews->addTopLevelItems(rawItems);
  }

  const QDateTime now = fPlatform.now();
  const QLocale locale;
  stUpdated->setText(QStringLiteral("Last Updated: ") + locale.toString(now.date(), fPlatform.shortDateFormat()) +
                     QLatin1Char(' ') + locale.toString(now.time(), fPlatform.longTimeFormat()));

  lblContract->setText(QStringLiteral("Contract Entries: ") + thousands(lvContract->topLevelItemCount()));
  lblEvent->setText(QStringLiteral("Event Entries: ") + thousands(lvEvents->topLevelItemCount()));
  lblBuy->setText(QStringLiteral("Buy Entries: ") + thousands(lvBuy->topLevelItemCount()));
  lblSell->setText(QStringLiteral("Sell Entries: ") + thousands(lvSell->topLevelItemCount()));
  lblNotice->setText(QStringLiteral("Notice Entries: ") + thousands(lvNotices->topLevelItemCount()));
  lblRaw->setText(QStringLiteral("Raw Entries: ") + thousands(lvNews->topLevelItemCount()));

  for (std::size_t p = 0; p < NewsPageCount; ++p) {
    const std::string caption = NewsPageCaption(AllNewsPages[p], countsBefore[p], pageLists[p]->topLevelItemCount());
    PageControl1->setTabText(static_cast<int>(p), QString::fromStdString(caption));
  }

  PageControl1->setCurrentWidget(TabSheet1);
}

void TfrmDLGNewsViewer::btnRefreshNewsClick() { Refresh(); }

void TfrmDLGNewsViewer::imgNewsIonClick() { Refresh(); }

void TfrmDLGNewsViewer::tmrNewsTimer() { Refresh(); }

bool TfrmDLGNewsViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgNewsIon && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && imgNewsIon->rect().contains(mouse->position().toPoint())) {
      imgNewsIonClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void RunNewsViewer(Platform& platform, const QString& profileFolder, int& currentPilot, QWidget* parent) {
  // Held through a QPointer: a parent destroyed while the modal loop runs takes the dialog along.
  QPointer<TfrmDLGNewsViewer> dialog = new TfrmDLGNewsViewer(platform, profileFolder, currentPilot, parent);
  if (dialog) dialog->exec();
  delete dialog.data();
}

}  // namespace orbitra
