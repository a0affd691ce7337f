/*
 * Owns every object the configuration editor links to, each on the heap, and connects them once in
 * the constructor. Tests can then drive import, refill and accept and read the results straight
 * from these members. designXml, deviceXml and signalXml nest inside one another to compose a
 * whole design text.
 */
#pragma once
// A configuration editor wired to its own block table and images, as the
// main window hands them over on "Импорт конфигурации", and small builders
// for design export texts.
#include <memory>
#include <string>
#include <vector>

#include "common/messages.h"
#include "config/configuration_editor.h"
#include "config/design_import.h"

namespace vesk::test {

struct EditorHarness {
  // Heap-held, so the addresses handed to the editor stay put if the harness is moved; the
  // unique_ptr members also make the harness move-only.
  std::unique_ptr<BlockTable> blocks = std::make_unique<BlockTable>();
  std::unique_ptr<ConfigurationImage> configurationImage = std::make_unique<ConfigurationImage>();
  std::unique_ptr<LogicImage> logicImage = std::make_unique<LogicImage>();
  std::uint16_t configurationLength = 0;
  std::int32_t logicLength = 0;
  std::uint8_t logicPresent = 0;
  std::unique_ptr<LogicTable> logicTable = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  std::unique_ptr<ConfigurationEditor> editor = std::make_unique<ConfigurationEditor>();
  RecordingMessages messages;

  EditorHarness() {
    // Images start zeroed, so tests can tell which bytes an import or accept wrote.
    configurationImage->fill(0);
    logicImage->fill(0);
    EditorLinks links;
    links.blocks = blocks.get();
    links.configurationImage = configurationImage.get();
    links.configurationLength = &configurationLength;
    links.logicImage = logicImage.get();
    links.logicLength = &logicLength;
    links.logicPresent = &logicPresent;
    links.logicTable = logicTable.get();
    links.logicListing = &listing;
    // The editor keeps these pointers; it is declared after the objects they point to, so it is
    // destroyed before them.
    attachLinks(*editor, links);
  }

  bool import(const std::string& xml) { return importDesign(*editor, xml, messages); }
  WorkingTables& tables() { return editor->tables; }
  // Addresses are 1-based: address 1 is slot 0.
  BlockRecord& block(int address) { return (*blocks)[static_cast<std::size_t>(address - 1)]; }

  // Column `column` of every data row of a table.
  static std::vector<std::string> column(const TextTable& table, std::size_t column) {
    std::vector<std::string> out;
    // Starts at row 1, skipping the title row.
    for (std::size_t r = 1; r < table.rowCount(); ++r) out.push_back(table.cell(r, column));
    return out;
  }
};

inline std::string designXml(const std::string& body, const std::string& attributes = "") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project" +
         (attributes.empty() ? std::string() : " " + attributes) + ">\n" + body + "</Project>\n";
}

// number is written as given, and extra adds raw attributes after it.
inline std::string deviceXml(int type, const std::string& name, int number,
                             const std::string& signals = "", const std::string& extra = "") {
  return "<device type=\"" + std::to_string(type) + "\" name=\"" + name + "\" number=\"" +
         std::to_string(number) + "\"" + (extra.empty() ? "" : " " + extra) + ">" + signals +
         "</device>\n";
}

inline std::string signalXml(const std::string& type, int number, const std::string& description,
                             const std::string& id) {
  return "<signal type=\"" + type + "\" number=\"" + std::to_string(number) +
         "\" description=\"" + description + "\" ID=\"" + id + "\"/>";
}

}  // namespace vesk::test
