#pragma once
// The slot picker of the ship configurator's "Export to Evochron": the game's ten ship template
// slots, each listed by the title on the first line of its template file.

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QTreeWidget;

namespace orbitra {

class TfrmDLGExportToEvochron : public QDialog {
  Q_OBJECT
 public:
  static constexpr int SlotCount = 10;

  // profileFolder: the game's profile folder (a trailing separator is added when missing). Reads
  // the template titles at once; a template file that exists but cannot be read throws
  // std::system_error.
  explicit TfrmDLGExportToEvochron(const QString& profileFolder, QWidget* parent = nullptr);

  // The template file of slot i (0..9): profile folder + "shiptemplate" + i + ".sw".
  QString templateFile(int slot) const;
  // Position of the selected item, -1 when none is selected.
  int selectedSlot() const;

 private:
  void FormCreate();

  QString fProfileFolder;
  QTreeWidget* lvExport;
  QDialogButtonBox* fButtons;
};

}  // namespace orbitra
