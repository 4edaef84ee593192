/*
 * Implements the program's Dialogs port with modal Qt message boxes and file dialogs, centred on
 * the window given by set_parent. Each box or dialog blocks in exec() inside a NormalPointer
 * scope. That scope pops the wait cursor pushed by set_busy and pushes it back on return, so the
 * override-cursor stack stays balanced. Text reaches the boxes through box_text. File choices come
 * back as native-separator paths, or as an empty string when none is chosen.
 */
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include "ui/file_filters.h"

namespace solmir::ui {

QTranslator* install_qt_translations(const QLocale& locale) {
  // Only French loads Qt's translations; any other language returns nullptr without allocating
  // anything.
  if (locale.language() != QLocale::French) return nullptr;
  // Parented to qApp so the application owns the installed translator; on a failed load or install
  // it is deleted at once.
  auto* t = new QTranslator(qApp);
  if (!t->load(locale, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(t)) {
    delete t;
    return nullptr;
  }
  return t;
}

QString box_text(const std::string& text) {
  QString t = QString::fromStdString(text);
  // CR LF must be replaced first: replacing lone CR first would turn each CR LF into two line
  // ends. Example: "a\r\nb\r\n\r\n" becomes "a\nb\n\n", then the loop drops both closing line ends
  // to give "a\nb".
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  while (t.endsWith('\n')) t.chop(1);
  return t;
}

class QtDialogs::NormalPointer {
 public:
  // Pops the wait cursor only when set_busy pushed one. The destructor pushes it back, so a busy
  // state outlasts the box while the user sees the normal pointer meanwhile.
  explicit NormalPointer(bool busy) : busy_(busy) {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  ~NormalPointer() {
    if (busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  NormalPointer(const NormalPointer&) = delete;
  NormalPointer& operator=(const NormalPointer&) = delete;

 private:
  bool busy_;
};

void QtDialogs::message(const std::string& text) {
  NormalPointer normal(busy_);
  QMessageBox box(QMessageBox::NoIcon, kBoxTitle, box_text(text), QMessageBox::Ok, parent_);
  box.setObjectName("message_box");
  box.exec();
}

bool QtDialogs::ask_yes_no(const std::string& text) {
  NormalPointer normal(busy_);
  QMessageBox box(QMessageBox::Question, kBoxTitle, box_text(text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.setObjectName("question_box");
  box.button(QMessageBox::Yes)->setText("Oui");
  box.button(QMessageBox::No)->setText("Non");
  // No is both default and escape button, so Enter or Esc answers false.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::ask_ok_cancel(const std::string& text) {
  NormalPointer normal(busy_);
  QMessageBox box(QMessageBox::Information, kBoxTitle, box_text(text),
                  QMessageBox::Ok | QMessageBox::Cancel, parent_);
  box.setObjectName("ok_cancel_box");
  box.button(QMessageBox::Ok)->setText("OK");
  box.button(QMessageBox::Cancel)->setText("Annuler");
  // Enter confirms and Esc cancels, the reverse of ask_yes_no's default.
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

std::string QtDialogs::file_dialog(bool save, const std::string& title, const std::string& filters,
                                   const std::string& start_folder,
                                   const std::string& proposed_name) {
  NormalPointer normal(busy_);
  QFileDialog dialog(parent_, QString::fromStdString(title));
  dialog.setObjectName(save ? "save_dialog" : "open_dialog");
  const QStringList list = qt_filters(filters);
  dialog.setNameFilters(list);
  // With an empty filter list no filter is selected and the dialog keeps its own default.
  if (!list.isEmpty()) dialog.selectNameFilter(list.first());
  const QString folder = QString::fromStdString(start_folder);
  // An empty or non-existent start folder leaves the dialog's own starting directory.
  if (!folder.isEmpty() && QDir(folder).exists()) dialog.setDirectory(folder);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(default_suffix(filters));
    if (!proposed_name.empty()) dialog.selectFile(QString::fromStdString(proposed_name));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Cancelling or an empty selection both yield an empty string.
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  return QDir::toNativeSeparators(chosen.first()).toStdString();
}

std::string QtDialogs::open_file(const std::string& title, const std::string& filters,
                                 const std::string& start_folder) {
  return file_dialog(false, title, filters, start_folder, {});
}

std::string QtDialogs::save_file(const std::string& title, const std::string& filters,
                                 const std::string& start_folder,
                                 const std::string& proposed_name) {
  return file_dialog(true, title, filters, start_folder, proposed_name);
}

void QtDialogs::set_busy(bool busy) {
  // Repeated calls with the same value are ignored, so each setOverrideCursor is matched by
  // exactly one restoreOverrideCursor.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace solmir::ui
