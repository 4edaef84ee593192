/*
 * Custom widgets on Qt Widgets: a label that emits clicked, a round lamp painted in its fill
 * colour, a label that draws its path elided in the middle, an editable port list, and a read-only
 * messages view. PortBox uses typed_ and entering_ so that each confirmation emits confirmed once,
 * whether it comes from Enter, a chosen entry, or leaving after typing. MessagesView keeps the
 * last text in shown_ and rewrites the document only from the first changed line.
 */
#include "ui/widgets.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <algorithm>

namespace solmir::ui {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A release outside the label, after dragging away, is not a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent), color_(Qt::red) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ShapeWidget::set_fill_color(const QColor& c) {
  if (c == color_) return;
  color_ = c;
  update();
}

QSize ShapeWidget::sizeHint() const {
  const int d = fontMetrics().height();
  return {d, d};
}

void ShapeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Two pixels are left so the one-pixel pen stays inside. Example: a 20x16 widget gives d = 14
  // and a circle at (3, 1).
  const int d = std::min(width(), height()) - 2;
  const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
  p.setPen(QPen(palette().color(QPalette::WindowText), 1));
  p.setBrush(color_);
  p.drawEllipse(r);
}

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // Ignored lets layouts shrink the label below its text width; paintEvent then elides instead of
  // clipping.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize PathLabel::minimumSizeHint() const {
  return {fontMetrics().averageCharWidth() * 8, QLabel::minimumSizeHint().height()};
}

QSize PathLabel::sizeHint() const {
  return {fontMetrics().averageCharWidth() * 30, QLabel::sizeHint().height()};
}

void PathLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = contentsRect();
  // text() keeps the whole path; only the drawn string is elided, from the middle.
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width());
  style()->drawItemText(&p, r, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                        foregroundRole());
}

namespace {

// The list of ports shows each entry's text, then its device and description.
constexpr int kDetailRole = Qt::UserRole + 1;

class PortEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString detail = index.data(kDetailRole).toString();
    // Only the popup's drawn text gets the detail; the item text the box takes is unchanged.
    if (!detail.isEmpty()) option->text += QString::fromUtf8("  —  ") + detail;
  }
};

}  // namespace

PortBox::PortBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // NoInsert keeps Enter from adding the typed text as a new entry.
  setInsertPolicy(QComboBox::NoInsert);
  // No completion: what the user types is the port tried, never a longer entry's text.
  setCompleter(nullptr);
  setItemDelegate(new PortEntryDelegate(this));
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // textEdited fires only on user edits, not on setEditText, so typed_ tracks real typing.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typed_ = true; });
  connect(this, &QComboBox::activated, this, [this](int i) {
    // Enter is already confirmed by keyPressEvent; skipping here avoids emitting confirmed twice.
    if (entering_) return;
    typed_ = false;
    setEditText(itemText(i));
    emit confirmed(itemText(i), true);
  });
}

void PortBox::set_entries(const std::vector<Entry>& entries) {
  const QString shown = currentText();
  const bool was_typed = typed_;
  // clear() and addItem would emit index and text signals; blocking them and restoring the edit
  // text and typed_ leaves the user's text untouched.
  const QSignalBlocker block(this);
  clear();
  for (const Entry& e : entries) {
    addItem(e.text);
    setItemData(count() - 1, e.detail, kDetailRole);
    setItemData(count() - 1, e.detail, Qt::ToolTipRole);
  }
  setEditText(shown);
  typed_ = was_typed;
  // The list is as wide as its longest entry, whatever the width of the box.
  int widest = 0;
  for (int i = 0; i < count(); ++i) {
    QString t = itemText(i);
    const QString detail = itemData(i, kDetailRole).toString();
    if (!detail.isEmpty()) t += QString::fromUtf8("  —  ") + detail;
    widest = std::max(widest, view()->fontMetrics().horizontalAdvance(t));
  }
  // Four average characters of margin over the widest entry plus its detail.
  view()->setMinimumWidth(widest + 4 * fontMetrics().averageCharWidth());
}

void PortBox::fit_text(const QString& sample) {
  // The box's own room counts in 'X's.
  const int x = std::max(1, fontMetrics().horizontalAdvance('X'));
  // Rounds up to whole 'X's: a 95-pixel sample with 10-pixel 'X' gives (95 + 9) / 10 = 10. max(1,
  // ...) avoids dividing by zero.
  setMinimumContentsLength((fontMetrics().horizontalAdvance(sample) + x - 1) / x);
}

void PortBox::showPopup() {
  // Runs before the base popup so the refreshed entries are the ones shown.
  if (before_popup) before_popup();
  QComboBox::showPopup();
}

void PortBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QComboBox::keyPressEvent(event);
    return;
  }
  entering_ = true;
  QComboBox::keyPressEvent(event);
  entering_ = false;
  typed_ = false;
  emit confirmed(currentText(), true);
}

void PortBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // PopupFocusReason means focus went to the box's own list, not away. Without typing there is
  // nothing to confirm.
  if (event->reason() == Qt::PopupFocusReason || !typed_) return;
  typed_ = false;
  emit confirmed(currentText(), false);
}

namespace {

// The program's text as the view shows it.
QString displayed(const std::string& text) {
  QString t = QString::fromStdString(text);
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  // Only one closing line end is dropped: "a\r\n\r\n" becomes "a\n".
  if (t.endsWith('\n')) t.chop(1);
  return t;
}

}  // namespace

MessagesView::MessagesView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setUndoRedoEnabled(false);
  document()->setDocumentMargin(2);
}

void MessagesView::show_text(const std::string& text) {
  const QString t = displayed(text);
  if (t == shown_) return;
  // What stays: the lines the old and new texts share from their start. An appended message,
  // or a status line updated in place, lays out only the lines after them.
  qsizetype same = 0;
  const qsizetype n = std::min(shown_.size(), t.size());
  while (same < n && shown_[same] == t[same]) ++same;
  // Backs up to the start of the line holding the first difference, unless the old text is a
  // prefix of the new. Example: "ab\ncd" to "ab\nce" gives same = 4, then 3, and only "ce" is
  // rewritten; "ab" to "ab\ncd" keeps same = 2 and inserts "\ncd".
  if (same < shown_.size()) same = same == 0 ? 0 : shown_.lastIndexOf('\n', same - 1) + 1;
  if (same > 0) {
    QTextCursor c(document());
    // Relies on document positions matching indices in shown_, which the plain-text document keeps
    // since each '\n' is one position.
    c.setPosition(static_cast<int>(same));
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.insertText(t.mid(same));
  } else {
    setPlainText(t);
  }
  shown_ = t;
  scroll_to_end();
}

void MessagesView::scroll_to_end() {
  QTextCursor c = textCursor();
  c.movePosition(QTextCursor::End);
  setTextCursor(c);
  ensureCursorVisible();
  // After ensureCursorVisible the scroll bar is forced to its maximum so the view ends at the
  // document's bottom.
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace solmir::ui
