// "Port COM" as an editable list of the serial ports found: the devices of a device folder of
// our own (SOLMIR_DEVICE_DIR), followed as they come and go; a port typed is tried once the
// user confirms it, and each try says "Numéro de port non valide..." once.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "board/link.h"
#include "qtport/device_watcher.h"
#include "qtport/qt_environment.h"
#include "tests/gui/gui_rig.h"

namespace solmir::test {
namespace {

// The device folder of the test, for as long as it lives.
struct DeviceFolder {
  DeviceFolder() { qputenv("SOLMIR_DEVICE_DIR", qt::from_path(dir.path()).toUtf8()); }
  ~DeviceFolder() { qunsetenv("SOLMIR_DEVICE_DIR"); }
  void plug(const char* name) { write_file(dir.path() / name, ""); }
  void unplug(const char* name) { std::filesystem::remove(dir.path() / name); }
  std::string path_of(const char* name) const { return (dir.path() / name).string(); }
  TempDir dir;
};

std::vector<std::string> entries(QComboBox* box) {
  std::vector<std::string> v;
  for (int i = 0; i < box->count(); ++i) v.push_back(box->itemText(i).toStdString());
  return v;
}

int tries(const GuiRig& rig) {
  const auto lines = rig.shown_messages();
  return static_cast<int>(std::count(lines.begin(), lines.end(), board::kMsgNoLink));
}

TEST(PortBox, ListsThePortsFoundAndFollowsDevicesThatComeAndGo) {
  DeviceFolder dev;
  dev.plug("ttyACM3");
  dev.plug("ttyUSB0");
  dev.plug("ttyS0");  // never reached by a number, never listed
  GuiRig rig;
  rig.start();
  auto* port = rig.find<QComboBox>("port");
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->isEditable());
  EXPECT_EQ(entries(port), (std::vector<std::string>{"0", "3"}));
  // The list says which device each number opens.
  EXPECT_EQ(port->itemData(1, Qt::ToolTipRole).toString().toStdString(), dev.path_of("ttyACM3"));

  // The device watcher of the window: a board plugged in, another taken away.
  qt::DeviceWatcher watcher(dev.dir.path());
  watcher.on_arrival = [&](const std::string&) { rig.window->refresh_ports(); };
  watcher.on_removal = [&](const std::string&) { rig.window->refresh_ports(); };
  watcher.start();
  port->lineEdit()->setText("1");  // being typed: kept through the refresh
  dev.plug("ttyACM7");
  dev.unplug("ttyACM3");
  watcher.poll();
  EXPECT_EQ(entries(port), (std::vector<std::string>{"0", "7"}));
  EXPECT_EQ(port->currentText().toStdString(), "1");

  // Opening the list looks again.
  dev.plug("ttyUSB12");
  port->showPopup();
  EXPECT_EQ(entries(port), (std::vector<std::string>{"0", "7", "12"}));
  port->hidePopup();
}

TEST(PortBox, APortTypedIsTriedOnceConfirmedAndEachTrySaysSoOnce) {
  DeviceFolder dev;
  dev.plug("ttyACM3");
  GuiRig rig;  // its serial port never opens
  ui::MainWindow& w = rig.start();
  Form1& f = *rig.form;
  w.show();
  QApplication::setActiveWindow(&w);
  auto* port = rig.find<QComboBox>("port");
  port->setFocus();
  ASSERT_TRUE(port->hasFocus());
  const int before = tries(rig);

  // Typing tries nothing.
  port->lineEdit()->selectAll();
  QTest::keyClicks(port, "12");
  EXPECT_EQ(port->currentText().toStdString(), "12");
  EXPECT_EQ(f.port.text(), "0");
  EXPECT_EQ(tries(rig), before);

  // Enter tries it, once; Enter again tries it again.
  QTest::keyClick(port, Qt::Key_Return);
  EXPECT_EQ(f.port.text(), "12");
  EXPECT_EQ(tries(rig), before + 1);
  QTest::keyClick(port, Qt::Key_Return);
  EXPECT_EQ(tries(rig), before + 2);

  // Leaving the box tries a typed port; leaving it untouched tries nothing.
  auto* title = rig.find<QLineEdit>("Titre");
  title->setFocus();
  EXPECT_EQ(tries(rig), before + 2);
  port->setFocus();
  port->lineEdit()->selectAll();
  QTest::keyClicks(port, "/dev/absent");
  title->setFocus();
  EXPECT_EQ(f.port.text(), "/dev/absent");
  EXPECT_EQ(tries(rig), before + 3);

  // Choosing an entry of the list puts its text in and tries it.
  port->showPopup();
  QAbstractItemView* list = port->view();
  ASSERT_EQ(port->count(), 1);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(0, 0)).center());
  EXPECT_EQ(port->currentText().toStdString(), "3");
  EXPECT_EQ(f.port.text(), "3");
  EXPECT_EQ(tries(rig), before + 4);

  // The program's own changes (the scan) are shown as they come.
  f.port.set_text("31");
  EXPECT_EQ(port->currentText().toStdString(), "31");
}

}  // namespace
}  // namespace solmir::test
