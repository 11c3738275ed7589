// The news viewer on a long career's log, offscreen: a full refresh (read, parse, progress window,
// six lists) against filling the same six lists with the same rows, already parsed.
//
//   QT_QPA_PLATFORM=offscreen build/test/bench/bench_news_gui

#include "FakePlatform.h"
#include "NewsLog.h"
#include "news/NewsParser.h"
#include "news/uDLGNewsViewer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <memory>

using namespace orbitra;

namespace {

constexpr std::size_t kLines = 100000;

// One viewer, shown, on a profile folder holding the generated log as pilot 0's news.
struct Viewer {
  QTemporaryDir profile;
  test::FakePlatform platform;
  int pilot = 0;
  std::unique_ptr<TfrmDLGNewsViewer> dialog;

  Viewer() {
    std::ofstream out(profile.filePath(QStringLiteral("flightlog0.sw")).toStdString(), std::ios::binary);
    for (const std::string& line : bench::makeLog(kLines)) out << line << '\n';
    out.close();
    // The real event loop runs on every repaint of the progress window; the fixed 150 ms wait
    // before parsing is left out (the fake's pause returns at once): it is not work.
    platform.processEventsRuns = true;
    dialog = std::make_unique<TfrmDLGNewsViewer>(platform, profile.path(), pilot);
    dialog->show();
    QCoreApplication::processEvents();
  }
  QTreeWidget* list(const char* name) const { return dialog->findChild<QTreeWidget*>(QString::fromLatin1(name)); }
};

void BM_ViewerRefresh100k(benchmark::State& state) {
  Viewer viewer;
  for (auto _ : state) {
    viewer.dialog->Refresh();
    QCoreApplication::processEvents();  // the lists lay out their new rows
  }
  state.counters["rows"] = static_cast<double>(viewer.list("lvNews")->topLevelItemCount());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_ViewerRefresh100k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The yardstick: the same rows, parsed and turned into text beforehand, put into the same lists
// the plainest fast way Qt offers (one insertion per list).
void BM_FillListsWithoutParsing100k(benchmark::State& state) {
  Viewer viewer;
  const std::array<QTreeWidget*, 5> pages{viewer.list("lvContract"), viewer.list("lvEvents"), viewer.list("lvBuy"),
                                          viewer.list("lvSell"), viewer.list("lvNotices")};
  QTreeWidget* raw = viewer.list("lvNews");
  struct Row {
    std::size_t page;
    QStringList texts;
  };
  std::vector<Row> rows;
  for (const NewsEntry& e : ParseNewsLines(bench::makeLog(kLines)))
    rows.push_back({static_cast<std::size_t>(NewsPageOf(e.Type)),
                    {QString::fromStdString(e.Type), QString::fromStdString(e.DateTime),
                     QString::fromStdString(e.Details), QString::fromStdString(e.Where)}});

  for (auto _ : state) {
    for (QTreeWidget* list : pages) list->clear();
    raw->clear();
    std::array<QList<QTreeWidgetItem*>, 5> pageItems;
    QList<QTreeWidgetItem*> rawItems;
    rawItems.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows) {
      pageItems[row.page].append(new QTreeWidgetItem(row.texts));
      rawItems.append(new QTreeWidgetItem(row.texts));
    }
    for (std::size_t p = 0; p < pages.size(); ++p) pages[p]->addTopLevelItems(pageItems[p]);
    raw->addTopLevelItems(rawItems);
    QCoreApplication::processEvents();
  }
  state.counters["rows"] = static_cast<double>(raw->topLevelItemCount());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_FillListsWithoutParsing100k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
