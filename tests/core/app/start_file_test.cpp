#include "app/start_file.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

TEST(StartFileKind, ChosenByTheExtensionOfTheNameAlone) {
  const struct {
    std::string file;
    StartFileKind kind;
  } cases[] = {
      {"substation.kr5", StartFileKind::Project},
      {"/home/инженер/Проекты ПС/Подстанция 110.KR5", StartFileKind::Project},
      {"C:\\Users\\Иван\\Журнал событий.ke5", StartFileKind::EventJournal},
      {"faults.Kf5", StartFileKind::FaultJournal},
      {"design.xml", StartFileKind::DesignExport},
      {"design", StartFileKind::DesignExport},
      // The dot is in a folder name, not in the file's own name.
      {"/tmp/old.kr5/design", StartFileKind::DesignExport},
      {"C:\\a.ke5\\design", StartFileKind::DesignExport},
      // Only the last extension counts.
      {"backup.kr5.xml", StartFileKind::DesignExport},
      {"events.xml.ke5", StartFileKind::EventJournal},
      {"project.kr", StartFileKind::DesignExport},
      {"project.kr55", StartFileKind::DesignExport},
      {".kr5", StartFileKind::Project},
      {"", StartFileKind::DesignExport},
  };
  // A name that is only ".kr5" still counts as a project.
  for (const auto& c : cases) EXPECT_EQ(startFileKind(c.file), c.kind) << c.file;
}

}  // namespace
}  // namespace vesk
