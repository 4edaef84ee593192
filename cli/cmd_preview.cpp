// preview: the card image of a MIDI file drawn as the preview window draws it, in a PNG or SVG
// picture, without a window.
#include <QGuiApplication>
#include <QString>
#include <iostream>
#include <memory>
#include <optional>

#include "base/numbers.h"
#include "cli/cli.h"
#include "cli/road_run.h"
#include "ui/render/card_preview_painter.h"

namespace solmir::cli {
namespace {

constexpr int kDefaultWidth = 1600;
constexpr int kMinWidth = 200;
constexpr int kMaxWidth = 30000;

QtMessageHandler qt_messages = nullptr;

// Qt's notices about its own folders (a runtime folder it makes up when none is set) are not
// the command's messages; everything else Qt says goes on as before.
void without_folder_notices(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
  if (qt_messages) qt_messages(type, context, message);
}

// Qt's painter draws text only with a GUI application; none is shown.
std::unique_ptr<QGuiApplication> offscreen_application() {
  if (QGuiApplication::instance()) return nullptr;
  qt_messages = qInstallMessageHandler(without_folder_notices);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "solmir-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

struct PreviewOptions {
  std::string file, output;
  int width = kDefaultWidth;
  bool svg = false;
  PrepareOptions prepare;
};

void declare_preview(OptionSet& set, PreviewOptions& o) {
  set.positional("FICHIER.mid", "le fichier MIDI lu", o.file);
  set.file("-o", "carte.png|carte.svg", "l'image écrite, PNG ou SVG selon son extension", o.output,
           OptionSet::FileRole::output, true);
  set.value("--width", "PIXELS", "largeur de l'image, de 200 à 30000 pixels (1600)",
            [&o](const std::string& option, const std::string& text) {
              std::optional<int> w;
              whole_number(w, kMinWidth, kMaxWidth, "une largeur de 200 à 30000 pixels")(option,
                                                                                         text);
              o.width = *w;
            });
  declare_prepare(set, o.prepare, PrepareSet::image);
  set.check([&o] {
    o.svg = has_extension(o.output, ".svg");
    if (!o.svg && !has_extension(o.output, ".png"))
      usage_error(refused_value("-o", "un fichier .png ou .svg", o.output));
  });
}

int run_preview(const PreviewOptions& o) {
  const std::string& out = o.output;
  const bool svg = o.svg;
  const int width = o.width;
  PreparedRoad road = prepare_road(o.prepare);
  const RoadRun r = run_road(road, o.file, RoadEnd::image, true);
  const RoadSettings& s = road.settings;
  const auto app = offscreen_application();
  // The image as the preview window draws it: the notes no output plays are those read
  // before the passes.
  score::CardPreview p =
      score::preview_card(r.image->texts(), s.layout(), s.record_table(), s.percussion(),
                          preview_timing(s.vitesse, s.pas_ech), s.marks || s.loop);
  p.dropped = r.dropped;
  const QString path = QString::fromStdString(out);
  const bool written = svg ? ui::write_preview_svg(p, width, path)
                           : ui::render_preview_image(p, width).save(path, "PNG");
  if (!written) throw CliError{"Impossible d'écrire l'image : " + out, 1};
  std::cerr << "Aperçu de la carte :" << str_num(static_cast<std::int64_t>(p.records.size()))
            << " enregistrements, " << score::notes_outside_text(p.dropped.size()) << " -> " << out
            << std::endl;
  return finish_road(r);
}

Register preview{make_command("preview",
                              "Dessine l'aperçu de la carte de la fenêtre dans une image PNG ou "
                              "SVG, sans affichage.",
                              declare_preview, run_preview)};

}  // namespace
}  // namespace solmir::cli
