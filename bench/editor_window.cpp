// The configuration editor window offscreen on the largest design it takes:
// 125 modules at addresses 1..125 and 1,000 logic entries. Opening the
// window (built, shown and painted) and its OK (rebuild, image, logic
// compile) should each stay well under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <memory>
#include <string>

#include "common/messages.h"
#include "config/design_import.h"
#include "device/device_model.h"
#include "ui/config/configuration_editor_window.h"

namespace {

using namespace vesk;

// 125 two-sensor modules with one relay output each (250 FOS signals, 125
// outputs); logic: the 250 sensors, 500 ANDs of sensor pairs, 125 ORs of
// four ANDs and the 125 outputs, 1,000 entries in all.
std::string largestDesign() {
  // The design is built in memory as an XML string with a fixed project header.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Project client=\"Испытательный стенд\" facility=\"ПС 110/10 кВ «Стендовая»\" "
      "serial=\"0001\" ordernum=\"ДЗ-0001\">\n";
  for (int m = 1; m <= 125; ++m) {
    const std::string n = std::to_string(m);
    // Module `m` gets device number `m` and two FOS signals whose IDs are 2(m-1)+s, so module 3
    // holds IDs 5 and 6. Its single OUT_T signal takes ID `m`.
    xml += "<device type=\"1\" name=\"Модуль " + n + "\" number=\"" + n + "\">";
    for (int s = 1; s <= 2; ++s) {
      const std::string id = std::to_string(2 * (m - 1) + s);
      xml += "<signal type=\"FOS\" number=\"" + std::to_string(s) + "\" description=\"Датч. " + id +
             ".Яч. №" + n + " отсек " + std::to_string(s) + "\" ID=\"" + id + "\"/>";
    }
    xml += "<signal type=\"OUT_T\" number=\"1\" description=\"Отключение - " + n + ". Яч. " + n +
           "\" ID=\"" + n + "\"/></device>\n";
  }
  xml += "<Logic>\n";
  // Writes one comma-separated list of `prefix` 1..`count`; for example, ("O", 3, 2) gives
  // List="O1, O2, O3" Number="2".
  auto range = [&xml](const std::string& prefix, int count, int number) {
    xml += "<Range List=\"";
    for (int i = 1; i <= count; ++i) xml += (i > 1 ? ", " : "") + prefix + std::to_string(i);
    xml += "\" Number=\"" + std::to_string(number) + "\"/>\n";
  };
  // The ranges are numbered 0 to 3: sensors, ANDs, ORs, outputs. Together they hold 250 + 500 +
  // 125 + 125 = 1000 entries, the count `checkedImport` requires.
  range("FOS", 250, 0);
  range("A", 500, 1);
  range("O", 125, 2);
  range("OUT_T", 125, 3);
  auto block = [&xml](const std::string& id, const std::string& inputs) {
    xml += "<Logicblock ID=\"" + id + "\" InputList=\"" + inputs + "\" Inversion=\"0\"/>\n";
  };
  // AND `g` reads FOS(g%250+1) and FOS((7g+3)%250+1). So g=0 gives FOS1 and FOS4, and g=250 gives
  // the same pair again, since 1753 % 250 = 3.
  for (int g = 0; g < 500; ++g)
    block("A" + std::to_string(g + 1),
          "FOS" + std::to_string(g % 250 + 1) + ",FOS" + std::to_string((g * 7 + 3) % 250 + 1));
  for (int g = 0; g < 125; ++g) {
    std::string inputs;
    // OR `g` reads A(4g+1) to A(4g+4), so OR 1 takes A1..A4 and OR 125 takes A497..A500, each AND
    // once.
    for (int k = 0; k < 4; ++k) inputs += (k ? ",A" : "A") + std::to_string(4 * g + k + 1);
    block("O" + std::to_string(g + 1), inputs);
  }
  // Output `o` reads only OR `o`.
  for (int o = 1; o <= 125; ++o) block("OUT_T" + std::to_string(o), "O" + std::to_string(o));
  xml += "</Logic>\n</Project>\n";
  return xml;
}

// The main window's side: the model the editor writes into.
struct ImportedDesign {
  // The editor holds pointers to these members. Because `editor` is declared after them, it is
  // destroyed before them, and the pointers stay valid for its whole life.
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  std::unique_ptr<BlockTable> scratch = std::make_unique<BlockTable>();
  std::unique_ptr<LogicTable> logicTable = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  std::int32_t logicLength = 0;
  std::unique_ptr<ConfigurationEditor> editor = std::make_unique<ConfigurationEditor>();
  bool imported = false;

  // The links are attached before `importDesign` runs with this editor.
  explicit ImportedDesign(Messages& messages) {
    EditorLinks links;
    links.blocks = scratch.get();
    links.configurationImage = &model->configurationImage;
    links.configurationLength = &model->configurationLength;
    links.logicImage = &model->logicImage;
    links.logicLength = &logicLength;
    links.logicPresent = &model->logicPresent;
    links.logicTable = logicTable.get();
    links.logicListing = &listing;
    attachLinks(*editor, links);
    imported = importDesign(*editor, largestDesign(), messages);
  }
};

// Skips with the first recorded message if there is one, or with a generic text if the import
// merely returned false. It then requires exactly 1000 logic entries and a non-empty compiled
// listing.
bool checkedImport(benchmark::State& state, const ImportedDesign& design,
                   const RecordingMessages& messages) {
  if (!design.imported || !messages.entries.empty()) {
    state.SkipWithError(messages.entries.empty() ? "the design was not imported"
                                                 : messages.entries.front().text.c_str());
    return false;
  }
  if (design.editor->logic.count != 1000 || design.editor->compiledListing.empty()) {
    state.SkipWithError("the design did not give 1,000 compiled logic entries");
    return false;
  }
  return true;
}

void BM_EditorWindowOpen(benchmark::State& state) {
  RecordingMessages messages;
  ImportedDesign design(messages);
  if (!checkedImport(state, design, messages)) return;
  for (auto _ : state) {
    // A new window is opened on the same imported editor in every iteration.
    auto window = std::make_unique<ui::TZUNDAImt>(*design.editor, messages);
    window->show();
    QApplication::processEvents();  // laid out and painted
    // Destroying the window, and the events that follow it, happen with the clock stopped, so only
    // building, showing and painting are timed.
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["logic_entries"] = design.editor->logic.count;
  state.counters["listing_lines"] = static_cast<double>(design.editor->compiledListing.size());
}
BENCHMARK(BM_EditorWindowOpen)->Unit(benchmark::kMillisecond);

void BM_EditorWindowOk(benchmark::State& state) {
  RecordingMessages messages;
  ImportedDesign design(messages);
  if (!checkedImport(state, design, messages)) return;
  for (auto _ : state) {
    // Building and showing the window is left out of the timing; only the OK click is measured.
    state.PauseTiming();
    auto window = std::make_unique<ui::TZUNDAImt>(*design.editor, messages);
    window->show();
    QApplication::processEvents();
    state.ResumeTiming();
    window->okButton()->click();
    // `messages` is shared across iterations, so a message from any earlier iteration also ends
    // the loop here.
    if (window->isVisible() || !messages.entries.empty()) {
      state.SkipWithError("OK did not close the window");
      break;
    }
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorWindowOk)->Unit(benchmark::kMillisecond);

// For comparison: the import of the same design, which runs before the
// window opens.
void BM_ImportLargestDesign(benchmark::State& state) {
  RecordingMessages messages;
  for (auto _ : state) {
    // Each iteration regenerates the XML and builds a fresh model, editor and tables, so all of
    // that is inside the timing.
    ImportedDesign design(messages);
    if (!design.imported) {
      state.SkipWithError("the design was not imported");
      break;
    }
    benchmark::DoNotOptimize(design.model->configurationImage.data());
  }
}
BENCHMARK(BM_ImportLargestDesign)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Offscreen is chosen only when the variable is unset or empty, so a platform given in the
  // environment still wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the run with status 1 before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
