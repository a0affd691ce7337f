// `vesk import` and `vesk logic` on generated designs: the import turns a
// design down exactly where the compile run by OK refuses its logic, and
// tells that refusal once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli_process.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

const std::string kRefused = "Логика не скомпилирована";

struct GeneratedDesign {
  std::string xml;
  bool secondGroupOutput = false;  // an output numbered 21..40
};

// Light-sensor modules (fixed addresses), relay modules of both operand
// maps (type 5 compact with changeable addresses, type 25 extended with a
// fixed one) whose outputs carry numbers 1..40, and a chain of `gates` OR
// gates over the sensors. An output fed late in a long chain needs more
// function cells than a program holds, so long chains give refusals.
GeneratedDesign generateDesign(std::mt19937& random) {
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  GeneratedDesign design;
  std::string body;
  int fosCount = 0;
  for (int m = 1, sensors = pick(1, 2); m <= sensors; ++m) {
    body += "<device type=\"18\" name=\"ВОД " + std::to_string(m) + "\" number=\"" +
            std::to_string(m) + "\">";
    for (int s = 1; s <= 2; ++s)
      body += "<signal type=\"FOS\" number=\"" + std::to_string(s) + "\" description=\"Датч. " +
              std::to_string(s) + ".Яч. №" + std::to_string(m) + "\" ID=\"" +
              std::to_string(++fosCount) + "\"/>";
    body += "</device>\n";
  }
  static constexpr int kChains[] = {3, 40, 320};
  const int gates = kChains[pick(0, 2)];

  std::vector<std::pair<std::string, int>> outputs;  // element name, feeding gate
  int outputId = 0;
  const auto relayModule = [&](int type, const std::string& name, int number) {
    body += "<device type=\"" + std::to_string(type) + "\" name=\"" + name + "\" number=\"" +
            std::to_string(number) + "\">";
    std::vector<int> entries{1, 2, 3, 4, 5, 6};
    std::shuffle(entries.begin(), entries.end(), random);
    for (int k = 0, count = pick(1, 3); k < count; ++k) {
      const bool second = pick(0, 1) == 1;
      design.secondGroupOutput = design.secondGroupOutput || second;
      const std::string kind = pick(0, 1) ? "OUT_T" : "OUT_P";
      const std::string id = std::to_string(++outputId);
      body += "<signal type=\"" + kind + "\" number=\"" +
              std::to_string(entries[k] + (second ? 20 : 0)) + "\" description=\"Отключение - " +
              id + ". Ячейка\" ID=\"" + id + "\"/>";
      outputs.emplace_back(kind + id, pick(1, gates));
    }
    body += "</device>\n";
  };
  for (int m = 1, count = pick(1, 2); m <= count; ++m)
    relayModule(25, "Выходы " + std::to_string(m), m);
  for (int m = 1, count = pick(0, 2); m <= count; ++m)
    relayModule(5, "Реле " + std::to_string(m), m);

  std::string logic = "<Logic>\n<Range List=\"";
  for (int s = 1; s <= fosCount; ++s) logic += (s > 1 ? ", FOS" : "FOS") + std::to_string(s);
  logic += "\" Number=\"0\"/>\n";
  // Range numbers rise along the chain so that every gate is compiled after
  // the gate it reads.
  for (int g = 1; g <= gates; ++g)
    logic += "<Range List=\"O" + std::to_string(g) + "\" Number=\"" +
             std::to_string(1 + (g - 1) * 22 / gates) + "\"/>\n";
  for (const auto& [name, gate] : outputs)
    logic += "<Range List=\"" + name + "\" Number=\"24\"/>\n";
  for (int g = 1; g <= gates; ++g)
    logic += "<Logicblock ID=\"O" + std::to_string(g) + "\" InputList=\"FOS" +
             std::to_string(pick(1, fosCount)) +
             (g > 1 ? ",O" + std::to_string(g - 1) : std::string()) + "\" Inversion=\"" +
             std::to_string(pick(0, 1)) + "\"/>\n";
  for (const auto& [name, gate] : outputs)
    logic += "<Logicblock ID=\"" + name + "\" InputList=\"O" + std::to_string(gate) +
             "\" Inversion=\"0\"/>\n";
  logic += "</Logic>\n";
  design.xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project client=\"К\" facility=\"О\" "
      "serial=\"1\" ordernum=\"2\">\n" +
      body + logic + "</Project>\n";
  return design;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++n;
  return n;
}

TEST(ImportAndLogic, RefuseExactlyTheSameGeneratedDesigns) {
  const fs::path dir =
      fs::temp_directory_path() / ("vesk-import-logic-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::mt19937 random(18);
  int imported = 0, refused = 0, importedWithSecondGroup = 0;
  for (int d = 0; d < 24; ++d) {
    const GeneratedDesign design = generateDesign(random);
    const fs::path xml = dir / ("design" + std::to_string(d) + ".xml");
    const fs::path project = dir / ("design" + std::to_string(d) + ".kr5");
    std::ofstream(xml, std::ios::binary) << design.xml;

    const CommandResult logic = runVesk(dir, {"logic", xml.string()});
    const CommandResult import = runVesk(dir, {"import", xml.string(), "-o", project.string()});
    SCOPED_TRACE("design " + std::to_string(d) + ":\n" + design.xml + "\nvesk logic: " + logic.err +
                 "\nvesk import: " + import.err);
    ASSERT_TRUE(logic.exitCode == 0 || logic.exitCode == 1);
    EXPECT_EQ(import.exitCode, logic.exitCode);
    EXPECT_EQ(fs::exists(project), import.exitCode == 0);
    EXPECT_EQ(occurrences(import.err, kRefused), logic.exitCode == 0 ? 0u : 1u);
    if (logic.exitCode == 0) {
      EXPECT_EQ(import.err, "");
      ++imported;
      if (design.secondGroupOutput) ++importedWithSecondGroup;
    } else {
      EXPECT_EQ(occurrences(logic.err, kRefused), 1u);
      ++refused;
    }
  }
  // The designs cover both outcomes and the second output group.
  EXPECT_GT(refused, 0);
  EXPECT_GT(importedWithSecondGroup, 0);
  EXPECT_GT(imported, refused / 4);
  fs::remove_all(dir);
}

// An input of range 25 is left out of the compile with "Ошибка в файле";
// the import compiles twice (a changeable relay module) and then as OK
// does, and the line still comes once.
TEST(ImportAndLogic, AnInputOutsideTheRangesIsToldOnce) {
  const fs::path dir =
      fs::temp_directory_path() / ("vesk-import-range-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path xml = dir / "design.xml";
  std::ofstream(xml, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project client=\"К\" facility=\"О\" "
         "serial=\"1\" ordernum=\"2\">\n"
         "<device type=\"18\" name=\"ВОД\" number=\"1\"><signal type=\"FOS\" number=\"1\" "
         "description=\"Датч. 1\" ID=\"1\"/></device>\n"
         "<device type=\"5\" name=\"Реле\" number=\"1\"><signal type=\"OUT_T\" number=\"1\" "
         "description=\"Откл\" ID=\"1\"/></device>\n"
         "<Logic><Range List=\"FOS1\" Number=\"0\"/><Range List=\"X9\" Number=\"25\"/>"
         "<Range List=\"OUT_T1\" Number=\"22\"/>"
         "<Logicblock ID=\"OUT_T1\" InputList=\"FOS1,X9\" Inversion=\"0\"/></Logic>\n"
         "</Project>\n";
  const CommandResult import =
      runVesk(dir, {"import", xml.string(), "-o", (dir / "design.kr5").string()});
  const CommandResult logic = runVesk(dir, {"logic", xml.string()});
  EXPECT_EQ(occurrences(import.err, "Ошибка в файле"), 1u) << import.err;
  EXPECT_EQ(occurrences(logic.err, "Ошибка в файле"), 1u) << logic.err;
  EXPECT_EQ(import.exitCode, logic.exitCode);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vesk::test
