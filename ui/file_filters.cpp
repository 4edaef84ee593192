#include "ui/file_filters.h"

#include <QRegularExpression>

namespace solmir::ui {

namespace {

// The patterns of each pair, "*.mid;*.midi" -> {"*.mid", "*.midi"}.
QStringList split_patterns(const QString& patterns) {
  QStringList out;
  for (const QString& p : patterns.split(QRegularExpression("[;\\s]+"), Qt::SkipEmptyParts))
    out << p;
  return out;
}

// Extensions that name the same kind of file, and the kind a plain "Fichiers" is told.
struct Kind {
  const char* ext;
  QStringList all;
  const char* name;
};
const Kind kKinds[] = {{"mid", {"mid", "midi"}, "MIDI"}};

// A pattern as the dialog applies it whatever the case of the names: "*.mid" lists *.mid,
// *.MID, *.Mid and their *.midi kin (the dialog tells cases apart on Linux); "*.*", which
// would leave out names without a dot, becomes "*".
QStringList any_case(const QString& pattern, QString* kind) {
  if (pattern == "*.*") return {"*"};
  static const QRegularExpression plain("^\\*\\.([A-Za-z0-9]+)$");
  const auto m = plain.match(pattern);
  if (!m.hasMatch()) return {pattern};
  const QString ext = m.captured(1).toLower();
  QStringList exts{ext};
  for (const Kind& k : kKinds) {
    if (ext == k.ext) {
      exts = k.all;
      if (kind) *kind = k.name;
    }
  }
  QStringList out;
  for (const QString& e : exts)
    for (const QString& v : {e, e.toUpper(), e.left(1).toUpper() + e.mid(1)})
      if (!out.contains("*." + v)) out << "*." + v;
  return out;
}

}  // namespace

QStringList qt_filters(const std::string& filters) {
  const QStringList parts = QString::fromStdString(filters).split('|');
  QStringList out;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString name = parts[i].trimmed();
    const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
    if (name.isEmpty() && patterns.trimmed().isEmpty()) continue;
    // "Fichiers (*.mid)": the shown patterns are replaced by the pair's real ones.
    static const QRegularExpression shown("\\s*\\([^()]*\\)\\s*$");
    name.remove(shown);
    QStringList list;
    QString kind;
    for (const QString& p : split_patterns(patterns))
      for (const QString& v : any_case(p, &kind))
        if (!list.contains(v)) list << v;
    if (list.isEmpty()) list << "*";
    if (name.isEmpty()) name = list.join(' ');
    if (name == "Fichiers" && !kind.isEmpty()) name += " " + kind;
    out << name + " (" + list.join(' ') + ")";
  }
  return out;
}

QString default_suffix(const std::string& filters) {
  const QStringList parts = QString::fromStdString(filters).split('|');
  if (parts.size() < 2) return {};
  const QStringList list = split_patterns(parts[1]);
  if (list.isEmpty()) return {};
  static const QRegularExpression plain("^\\*\\.([A-Za-z0-9]+)$");
  const auto m = plain.match(list.first());
  return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace solmir::ui
