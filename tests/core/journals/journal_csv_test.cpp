// The CSV export of shown journal rows: the title line, the field order and
// formats, and quoting of texts that hold the separator, quotes or breaks.
#include "journals/journal_csv.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

JournalRow row(std::size_t number, std::string subject, std::string description) {
  JournalRow r;
  r.number = number;
  r.time = JournalTime{2024, 3, 7, 4, 5, 9, 7};
  r.subject = std::move(subject);
  r.description = std::move(description);
  return r;
}

TEST(JournalCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"", ""},
      {"ВОД 1, отсек", "ВОД 1, отсек"},  // a comma is not our separator
      {"Ввод; секция 2", "\"Ввод; секция 2\""},
      {"Реле \"Откл\"", "\"Реле \"\"Откл\"\"\""},
      {"\"", "\"\"\"\""},
      {"две\nстроки", "\"две\nстроки\""},
      {"возврат\rкаретки", "\"возврат\rкаретки\""},
      {" пробелы ", " пробелы "},
  };
  for (const auto& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
}

TEST(JournalCsv, TitleLineThenOneLinePerShownRow) {
  const std::vector<JournalRow> rows = {row(3, "ВОД 1", "ПУСК"), row(12, "Реле; \"А\"", "СТОП"),
                                        row(7400, "НЕИЗВЕСТНЫЙ БЛОК", "")};
  EXPECT_EQ(journalCsv(kEventJournalTitles, rows),
            "Номер события;Дата;Время;События;Описание события\r\n"
            "3;07.03.2024;04:05:09:007;ВОД 1;ПУСК\r\n"
            "12;07.03.2024;04:05:09:007;\"Реле; \"\"А\"\"\";СТОП\r\n"
            "7400;07.03.2024;04:05:09:007;НЕИЗВЕСТНЫЙ БЛОК;\r\n");
  // No rows: the title line alone, and no byte-order mark in front of it.
  const std::string empty = journalCsv(kFaultJournalTitles, {});
  EXPECT_EQ(empty, "Номер события;Дата;Время;Блок;Описание ошибки\r\n");
}

}  // namespace
}  // namespace vesk
