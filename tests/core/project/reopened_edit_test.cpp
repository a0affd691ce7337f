/*
 * Checks that a configuration imported from the large example, turned into project-file bytes and
 * opened from memory, edits unchanged into the same configuration image and length. Separate
 * models and logic tables are used for the import and the opened project, so nothing carries over
 * between them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "project/import_flow.h"
#include "project/project_file.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// A configuration reopened from a project file knows its virtual blocks only
// from bit 7 of the stored type bytes; editing it unchanged must write the
// same configuration image back.
TEST(ReopenedEdit, VirtualBlocksOfAnOpenedProjectKeepTheirTypeBytes) {
  const fs::path data = VESK_TEST_DATA_DIR;
  RecordingMessages messages;
  Catalogue catalogue{data / "zelvo_devs.xml", messages};

  auto imported = std::make_unique<DeviceModel>();
  ProjectInfo info;
  auto logicTable = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  // Holds pointers to the locals above, which live until the end of the test.
  const ConfigurationOwner importer{imported.get(), &info, logicTable.get(), &listing};
  ASSERT_TRUE(importConfiguration(importer, catalogue, data / "examples" / "large.xml", messages,
                                  acceptAtOnce(messages)));
  const ConfigurationImage image = imported->configurationImage;
  const auto bytes = projectFileBytes(imported->configurationImage, imported->logicImage, true,
                                      imported->blockCount, imported->logicLength);

  auto opened = std::make_unique<DeviceModel>();
  // Opens the bytes that a save with logic present would write, without going through a file.
  openProjectBytes(*opened, catalogue, bytes, messages);
  ASSERT_TRUE(messages.entries.empty()) << messages.entries[0].text;
  bool anyVirtual = false;
  for (const BlockRecord& b : opened->blocks) {
    // A block counts as virtual here when it is in use and its type code has bit 0x80 set, while
    // its isVirtual flag stays zero.
    anyVirtual = anyVirtual || (b.inUse && (b.typeCode & 0x80));
    EXPECT_EQ(b.isVirtual, 0);
  }
  ASSERT_TRUE(anyVirtual);

  // A fresh logic table for the edit, so that nothing is left over from the import.
  auto table = std::make_unique<LogicTable>();
  const ConfigurationOwner owner{opened.get(), &info, table.get(), &listing};
  ASSERT_TRUE(editConfiguration(owner, messages, acceptAtOnce(messages)));
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_EQ(opened->configurationImage, image);
  EXPECT_EQ(opened->configurationLength + 2, image[0] | image[1] << 8);
}

}  // namespace
}  // namespace vesk::test
