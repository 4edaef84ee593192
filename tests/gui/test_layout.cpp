// The windows show everything they hold: every widget gets the room it asks for, inside its
// parent, at the window's own size. The suite runs again at 200 % scaling.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "tests/gui/gui_rig.h"
#include "ui/bindings.h"
#include "ui/form_windows.h"

namespace solmir::test {
namespace {

// Converts a size in twips to pixels at the widget's horizontal logical DPI, so the expected sizes
// below hold at any screen scaling.
int px(QWidget* w, int twips) {
  return ui::twips_to_px(twips, w->logicalDpiX());
}

// Measures each descendant that belongs to top's own window and would show with it. Each one must
// reach its minimumSizeHint. A word-wrapped label must also be as tall as its text needs at its
// width. Each must lie wholly inside its parent's rectangle, whose coordinates are those of the
// child's geometry.
void expect_nothing_clipped(QWidget* top) {
  ASSERT_TRUE(top->isVisible()) << top->objectName().toStdString();
  int checked = 0;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    // Children of other top-level windows parented here are left to the call made for those
    // windows.
    if (w->window() != top || !w->isVisibleTo(top)) continue;
    // An editable list's field is laid out by the list itself, inside its frame; the list is
    // checked whole.
    if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
    // Only combo boxes, buttons, labels, line edits and group boxes are measured; other widget
    // kinds are passed over.
    if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractButton*>(w) &&
        !qobject_cast<QLabel*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QGroupBox*>(w))
      continue;
    ++checked;
    const std::string name = top->objectName().toStdString() + "/" + w->objectName().toStdString();
    const QSize hint = w->minimumSizeHint();
    EXPECT_GE(w->width(), hint.width()) << name;
    EXPECT_GE(w->height(), hint.height()) << name;
    if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
      EXPECT_GE(w->height(), w->heightForWidth(w->width())) << name;
    }
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << name;
  }
  // Fails a pass that measured nothing, so an empty window cannot pass silently.
  EXPECT_GT(checked, 0);
}

TEST(Layout, TheMainWindowShowsEverythingAtItsNarrowAndWideSizes) {
  // The narrow and the wide width, as saved in the settings.
  for (const char* saved : {"7815", "9495"}) {
    GuiRig rig;
    rig.save("largeur_fenetre", saved);
    ui::MainWindow& w = rig.start();
    // A long path gives Label4 its longest text.
    rig.form->Label4.set_caption("/home/utilisateur/Documents/Solmir/Musique/une valse.mid");
    const int width = std::stoi(saved);
    EXPECT_EQ(w.width(), px(&w, width)) << saved;
    EXPECT_EQ(w.height(), px(&w, 4380)) << saved;
    expect_nothing_clipped(&w);
  }
}

TEST(Layout, TheSmallWindowsShowEverything) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  Form1& f = *rig.form;
  f.fill_percussion();  // the longest captions of the extra-notes window
  f.option32N_Click();
  f.traite_midi_Click();
  f.apropos.click();
  board::Form4& info = f.form4;
  info.carte.set_caption("524288");
  info.mA.set_caption("524288");
  info.mB.set_caption("524288");
  info.Label11.set_caption("524288");
  info.titredeA.set_caption("\"MMMMMMMMMM\"");
  info.titredeB.set_caption("\"Sans titre\"");
  info.Label7.set_caption("(*)");
  // Labels hidden by default are shown so that their room is checked too.
  info.Label242.set_visible(true);
  info.Label342.set_visible(true);
  info.window.show();
  for (QWidget* d :
       {static_cast<QWidget*>(w.form2_window()), static_cast<QWidget*>(w.form3_window()),
        static_cast<QWidget*>(w.form4_window()), static_cast<QWidget*>(w.form8_window())})
    expect_nothing_clipped(d);
}

TEST(Layout, LargeFontsGrowTheWindowButNotTheSavedWidth) {
  const QFont normal = QApplication::font();
  QFont large = normal;
  // Application fonts half again as large make every size hint grow.
  large.setPointSizeF(normal.pointSizeF() * 1.5);
  QApplication::setFont(large);
  {
    GuiRig rig;
    ui::MainWindow& w = rig.start();
    expect_nothing_clipped(&w);
    EXPECT_GE(w.width(), px(&w, 7815));
    // The form keeps the saved width in twips even though the widget grew, and quitting saves that
    // width, not the grown one.
    EXPECT_EQ(rig.form->window.width, 7815);
    w.quit();
    EXPECT_EQ(rig.saved("largeur_fenetre"), "7815");
  }
  // The application font is global, so it is put back for the tests that follow.
  QApplication::setFont(normal);
}

}  // namespace
}  // namespace solmir::test
