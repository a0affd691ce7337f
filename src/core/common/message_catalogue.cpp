/*
 * Lists every message the programs can show, with where it appears and two explanatory texts,
 * built from the same text constants the showing code uses. shownMessageText turns a format string
 * into the form the list shows, with each placeholder replaced by "…". buildCatalogue assembles
 * the entries, and messageCatalogue keeps the result in a function-local static and hands out a
 * reference to it. A text that the real message continues with a reason, a name or further lines
 * ends in "…" here, so the list marks where the varying text goes.
 */
#include "common/message_catalogue.h"

#include <string_view>

#include "app/connection_controller.h"
#include "catalogue/catalogue.h"
#include "common/message_texts.h"
#include "common/messages.h"
#include "config/configuration_image.h"
#include "config/design_export.h"
#include "device/device_load.h"
#include "device/device_tree.h"
#include "device/parameter_row.h"
#include "journals/journal_file.h"
#include "journals/journal_reading.h"
#include "link/cancel_request.h"
#include "link/connection_step.h"
#include "link/port_open_error.h"
#include "link/read_end_notice.h"
#include "logic/logic_transfer.h"
#include "project/configuration_write.h"
#include "project/project_file.h"
#include "project/unattended_import.h"

namespace vesk {

// Copies `format` character by character, turns printf conversions and "{}" pairs into "…", then
// drops trailing newlines. For example, "Block %d: %s\n" gives "Block …: …". An empty format, or
// one of newlines only, gives an empty text.
std::string shownMessageText(std::string_view format) {
  std::string out;
  // Each placeholder consumes all of its characters: the branches below move i to the last of them
  // and continue, and the loop's ++i steps past it.
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' as the very last character has nothing after it and is copied as it stands.
    if (format[i] == '%' && i + 1 < format.size()) {
      std::size_t end = i + 1;
      // Skips flags, width, precision and the 'l' length marker. In "%-5.2f" the scan stops at
      // 'f', and in "%lu" it stops at 'u'.
      while (end < format.size() &&
             std::string_view("0123456789.-+ #l").find(format[end]) != std::string_view::npos)
        ++end;
      // When only such characters follow up to the end, there is no conversion letter. The '%' is
      // then copied, and the rest follows literally.
      if (end < format.size()) {
        // The whole conversion, letter included, becomes a single ellipsis. i = end points at the
        // letter, which the loop's ++i then steps over.
        out += "…";
        i = end;
        continue;
      }
    }
    // Only the exact pair "{}" counts, and a brace pair with anything inside is copied as text. At
    // the last character substr yields one character, so it never matches there.
    if (format.substr(i, 2) == "{}") {
      out += "…";
      ++i;
      continue;
    }
    // Every other byte is copied as it is, the bytes of UTF-8 Cyrillic text included. No byte of a
    // multi-byte UTF-8 character equals '%', '{' or '}', so such text is never mistaken for a
    // placeholder.
    out += format[i];
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

namespace {

// Builds the entries in the order the list shows them. Each entry holds a key, a title, the shown
// text, a MessagePlace (window, command line or both), then a text on the cause and one on what to
// do.
std::vector<MessageEntry> buildCatalogue() {
  using P = MessagePlace;
  // These titles are shared by many entries. The catalogue's own entries use
  // kCatalogueMessageTitle instead, the title the catalogue shows its messages with, so the list
  // and the real message agree.
  const std::string error = "Ошибка";
  const std::string warning = "Предупреждение";
  // Titles the configuration-write, logic-write, write-done and design-size-write entries.
  const std::string product = "Конфигуратор ВЕСК";
  // Each port-open failure is listed with the text portOpenErrorText gives for that PortOpenError
  // value, so the entry shows what the port-open message shows for that cause.
  const auto port = [](PortOpenError e) { return portOpenErrorText(e); };
  // A plain C string constant is wrapped in std::string before "…" is appended, because adding two
  // character pointers does not compile. address-overlap joins two constants, each followed by
  // "…", to mark a varying part after each. Some constants go through shownMessageText so their
  // placeholders show as "…". An entry whose title is not one of the shared three takes it from a
  // constant of the code that shows it, or from a literal.
  return {
      // --- the link ------------------------------------------------------
      {"link-open", error, std::string(kLinkOpenErrorText) + "…", P::Both,
       "Порт, выбранный в «Настройка соединения» или параметром --port, не "
       "открылся. Вторая "
       "строка сообщения называет причину (см. строки ниже).",
       "Проверьте, что адаптер подключен, выберите порт заново и повторите."},
      {"port-permission", error, port(PortOpenError::NoPermission), P::Both,
       "В Linux у пользователя нет права открывать последовательные порты: он "
       "не состоит в "
       "группе dialout.",
       "Выполните «sudo usermod -aG dialout $USER», выйдите из системы и "
       "войдите снова."},
      {"port-busy", error, port(PortOpenError::Busy), P::Both,
       "Порт уже открыт другой программой: вторым окном конфигуратора, "
       "командой vesk, "
       "терминальной программой.",
       "Закройте другую программу (или отключитесь в ней) и повторите."},
      {"port-absent", error, port(PortOpenError::Absent), P::Both,
       "Порта с этим именем нет: адаптер отключен, переподключен под другим "
       "именем или не "
       "установлен его драйвер.",
       "Подключите адаптер, откройте «Настройка соединения» и выберите порт из "
       "списка заново."},
      {"port-other", error, port(PortOpenError::Other), P::Both,
       "Система отказала в открытии порта по иной причине (неисправный "
       "адаптер, драйвер).",
       "Переподключите адаптер к другому разъему USB, проверьте драйвер и "
       "повторите."},
      {"no-answer", error, kNoAnswerText, P::Both,
       "Порт открыт, но устройство не ответило на запрос: неверный адрес, "
       "скорость, четность "
       "или стоповые биты, перепутаны линии A и B, нет питания.",
       "Проверьте параметры связи в «Настройка соединения» (они должны "
       "совпадать с "
       "настройками блока управления), линию и питание. Найти устройство на "
       "линии RS-485 "
       "поможет «Поиск устройств на линии»."},
      {"wrong-password", error, kWrongPasswordText, P::Both,
       "Устройство защищено паролем и отвечает на проверку связи, но не на запрос, "
       "подписанный введенным паролем: пароль не тот, что задан в блоке управления.",
       "Подключитесь заново и введите пароль блока управления (в командной строке: "
       "--password N)."},
      {"connection-lost", error, std::string(kConnectionLostText) + "…", P::Window,
       "Четыре опроса лицевой панели подряд остались без ответа: кабель "
       "отключен, устройство "
       "выключено или перезапускается. Вторая строка, если есть, называет "
       "причину со стороны "
       "порта.",
       "Восстановите связь и подключитесь снова кнопкой «Настройка "
       "соединения»."},
      {"cancelled", kCancelledTitle, kCancelledText, P::Both,
       "Чтение было прервано пользователем (кнопка отмены, Ctrl+C).",
       "Ничего не изменено. Повторите операцию, когда нужно."},
      {"device-read", error, kDeviceReadErrorText, P::Both,
       "Устройство перестало отвечать во время чтения конфигурации, параметров "
       "или часов.",
       "Проверьте связь и повторите «Загрузить конфигурацию»."},
      {"device-write", error, kDeviceWriteErrorText, P::CommandLine,
       "Устройство не подтвердило запись (команда «vesk clock --set»).",
       "Проверьте связь и пароль (--password) и повторите."},
      {"journal-read", error, kJournalReadErrorText, P::Both,
       "Связь прервалась во время чтения журнала событий или неисправностей.",
       "Проверьте связь и загрузите журнал снова; прочитанная часть не "
       "сохраняется."},
      // --- the device page -----------------------------------------------
      {"logic-not-loaded", warning, kLogicNotLoadedText, P::Both,
       "В устройстве или в проекте нет образа логики: конфигурация загружена "
       "без нее.",
       "Если логика нужна, запишите ее: импорт конфигурации и «Записать "
       "конфигурацию»."},
      {"tree-cut", warning, kTreeCutText, P::Both,
       "Конфигурация описывает больше узлов, чем помещается в дерево "
       "устройства.",
       "Остальные узлы не показаны; работайте с видимой частью или разделите "
       "конфигурацию."},
      {"invalid-value", error, kInvalidValueText, P::Window,
       "Введенное значение параметра не является числом или вне допустимых "
       "пределов.",
       "Введите значение в пределах, указанных в описании параметра."},
      {"parameter-write", error, kParameterWriteErrorText, P::Window,
       "Устройство не подтвердило запись параметра после «Сохранить».",
       "Проверьте связь и пароль, затем нажмите «Сохранить» еще раз."},
      {"written-with-error", error, kWrittenWithErrorText, P::Both,
       "Контрольное чтение после записи вернуло не то, что было записано "
       "(конфигурация, "
       "параметры, часы или логика модуля).",
       "Повторите запись. Если ошибка повторяется, проверьте линию связи и "
       "помехи на ней."},
      // --- the hardware description, import and configuration -----------
      {"catalogue-missing", kCatalogueMessageTitle, std::string(kCatalogueMissingText) + "…",
       P::Both,
       "Файл описания аппаратуры zelvo_devs.xml не найден ни рядом с "
       "программой, ни в папке "
       "данных установленной программы; следующие строки перечисляют, где его "
       "искали.",
       "Переустановите программу или укажите файл параметром --catalogue."},
      {"catalogue-unreadable", kCatalogueMessageTitle, kCatalogueUnreadableText, P::Both,
       "Файл описания аппаратуры поврежден или не является XML ожидаемого "
       "вида.",
       "Восстановите файл zelvo_devs.xml из установленной программы."},
      {"file-read", error, kDesignReadErrorText, P::Both,
       "Файл экспорта проекта (.xml) или файл журнала (.ke5, .kf5) не "
       "читается: он "
       "поврежден, пуст или другого вида.",
       "Проверьте, что выбран нужный файл; получите его заново."},
      {"image-too-large", error, kImageTooLargeText, P::Both,
       "Конфигурация после импорта больше памяти конфигурации устройства.",
       "Уменьшите проект в среде проектирования (меньше блоков или сигналов) и "
       "импортируйте "
       "снова."},
      {"logic-file", error, kLogicFileErrorText, P::Both,
       "Описание логики в файле экспорта не компилируется: следующее сообщение "
       "называет блок "
       "и причину.",
       "Исправьте логику в среде проектирования и импортируйте файл снова."},
      {"logic-not-compiled", error, shownMessageText(kLogicNotCompiledFormat), P::Both,
       "Логика блока не помещается в команды устройства или ссылается на неизвестный элемент; "
       "названы блок, его адрес и причина.",
       "Упростите логику этого блока в среде проектирования и импортируйте файл снова."},
      {"bad-block-address", error, kBadBlockAddressText, P::Window,
       "В редакторе адресов CAN введен адрес блока вне допустимого диапазона.",
       "Введите адрес от 1 до 127."},
      {"address-overlap", error,
       std::string(kAddressOverlapText) + "…" + kAddressOverlapAtText + "…", P::Window,
       "Новый адрес блока занят другим блоком конфигурации.",
       "Выберите свободный адрес или сначала измените адрес другого блока."},
      // --- writing ---------------------------------------------------------
      {"write-question", kWriteQuestionTitle, kWriteQuestionText, P::Window,
       "Вопрос перед «Записать конфигурацию».",
       "«OK» начинает запись, «Отмена» ничего не меняет. Под вопросом можно "
       "раскрыть список "
       "изменений."},
      {"backup-read-question", warning, kBackupReadQuestionText, P::Window,
       "Перед записью не удалось прочитать из устройства его текущую "
       "конфигурацию для "
       "резервной копии.",
       "Ответьте «Нет» и проверьте связь; «Да» пишет без резервной копии."},
      {"backup-save-question", warning, kBackupSaveQuestionText, P::Window,
       "Резервную копию не удалось сохранить в папке данных пользователя (нет "
       "места, нет "
       "прав).",
       "Освободите место или проверьте права на папку; «Да» пишет без "
       "резервной копии."},
      {"backup-read-error", error, kBackupReadErrorText, P::CommandLine,
       "Команда «vesk write» не прочитала конфигурацию устройства для "
       "резервной копии.",
       "Проверьте связь и повторите или запишите без копии: --no-backup."},
      {"backup-save-error", error, kBackupSaveErrorText, P::CommandLine,
       "Команда «vesk write» не сохранила резервную копию.",
       "Освободите место в папке данных пользователя или запишите без копии: "
       "--no-backup."},
      {"config-write", product, kConfigWriteErrorText, P::Both,
       "Устройство не подтвердило запись образа конфигурации.",
       "Проверьте связь и пароль и повторите запись; до успешной записи "
       "устройство работает "
       "со старой конфигурацией."},
      {"logic-write", product, kLogicWriteErrorText, P::Both,
       "Устройство не подтвердило запись образа логики.",
       "Проверьте связь и повторите «Записать конфигурацию»."},
      {"write-done", product, kWriteDoneText, P::Both,
       "Конфигурация и логика записаны и проверены контрольным чтением.",
       "Ничего делать не нужно."},
      {"design-tool-missing", "Error", kDesignToolMissingText, P::Window,
       "Скрытая кнопка записи длины проекта среды проектирования не нашла "
       "файла среды рядом "
       "с программой.",
       "Функция служебная; для обычной работы не нужна."},
      {"design-size-write", product, kDesignSizeWriteErrorText, P::Window,
       "Устройство не подтвердило запись длины проекта среды проектирования.",
       "Проверьте связь и повторите."},
      {"automation-not-written", error, kAutomationNotWrittenText, P::Window,
       "Программа запущена с файлом экспорта для автоматической записи, а "
       "устройство не "
       "подключено.",
       "Подключите устройство и запустите программу с файлом еще раз."},
      {"unattended-import", error, kUnattendedImportErrorText, P::Window,
       "Файл, переданный программе при запуске, не импортируется.",
       "Проверьте файл экспорта; откройте его кнопкой «Импорт конфигурации», "
       "чтобы увидеть "
       "подробности."},
      {"unattended-empty", error, kUnattendedEmptyText, P::Window,
       "Файл, переданный при запуске, не содержит конфигурации.",
       "Экспортируйте проект из среды проектирования заново."},
      {"print-question", kPrintQuestionTitle, kPrintQuestionText, P::Window,
       "Вопрос после автоматической записи: напечатать отчет о сигналах "
       "устройства.",
       "«Да» открывает печать отчета, «Нет» завершает без печати."},
      // --- project and journal files ---------------------------------------
      {"project-read", error, kProjectReadErrorText, P::Both,
       "Файл проекта (.kr5) поврежден, обрезан или не является файлом проекта.",
       "Откройте другую копию проекта, например резервную копию из папки "
       "данных "
       "пользователя."},
      {"project-save", error, kProjectSaveErrorText, P::Both,
       "Файл проекта не записан: нет места на диске, нет прав на папку или "
       "носитель извлечен.",
       "Сохраните проект в другую папку."},
      {"file-save", error, kFileSaveErrorText, P::Both,
       "Файл журнала или таблица CSV не записаны: нет места, нет прав на папку "
       "или файл открыт "
       "другой программой.",
       "Закройте файл в другой программе или сохраните в другую папку."},
      {"file-not-saved", error, std::string(kFileNotSavedText) + "…", P::Window,
       "Запись обмена из «Монитор обмена» не сохранена в названный файл.",
       "Выберите другую папку или имя файла."},
      {"file-not-written", error, std::string(kFileNotWrittenText) + "…", P::Both,
       "Отчет (PDF) не записан в названный файл.",
       "Закройте файл в программе просмотра или выберите другое имя."},
      // --- modules and the logic writer -------------------------------------
      {"temp-folder", error, kTempFolderErrorText, P::Window,
       "Не удалось создать временную папку для файлов модуля (настройка "
       "«TempFolder»).",
       "Проверьте, что временная папка существует и доступна для записи."},
      {"module-file-too-long", error, shownMessageText(kModuleFileTooLongFormat), P::Both,
       "Файл модуля на носителе больше, чем бывает у модулей: это не файл "
       "модуля или он "
       "поврежден.",
       "Проверьте выбранную папку модуля; скопируйте файлы модуля заново."},
      {"transfer-file-not-found", kWriterTitle, kTextFileNotFound, P::Window,
       "Выбранный файл логики (.tmd) не существует.", "Выберите файл заново."},
      {"transfer-write", kWriterTitle, kTextWriteError, P::Window,
       "Модуль не подтвердил запись логики.",
       "Проверьте связь с устройством и повторите «Запись логики»."},
      {"transfer-read", kWriterTitle, kTextReadError, P::Window,
       "Контрольное чтение логики модуля не удалось.", "Проверьте связь и повторите запись."},
      {"transfer-written", kWriterTitle, kTextWritten, P::Window,
       "Логика записана в модуль и проверена.", "Ничего делать не нужно."},
      // --- the report --------------------------------------------------------
      {"report-not-printed", error, kReportNotPrintedText, P::Window,
       "Принтер отказал в печати или отчет не поместился на странице.",
       "Проверьте принтер и формат бумаги; сохраните отчет в PDF."},
      {"report-template-missing", error, std::string(kReportTemplateMissingText) + "…", P::Both,
       "Шаблон отчета MBrep.fr3 не найден ни рядом с программой, ни в папке данных "
       "установленной программы; следующие строки перечисляют, где его искали.",
       "Переустановите программу или укажите шаблон параметром --template."},
      {"report-template-read", error, std::string(kReportTemplateReadErrorText) + "…", P::Both,
       "Файл шаблона отчета есть, но не читается (нет прав, поврежден носитель).",
       "Проверьте права на файл или переустановите программу."},
      {"report-template-error", error, std::string(kReportTemplateErrorText) + "…", P::Both,
       "Шаблон отчета поврежден или изменен вручную с ошибкой; после двоеточия названо место.",
       "Восстановите файл MBrep.fr3 из установленной программы."},
      {"pdf-needs-qt", error, std::string(kPdfNeedsQtText) + "…", P::CommandLine,
       "Команда «vesk report --pdf» в версии для Windows не строит PDF.",
       "Постройте PDF в окне конфигуратора («Адреса CAN») или версией для "
       "Linux."},
      // --- the command line
      // ----------------------------------------------------
      {"cli-no-port", error, kCliNoPortText, P::CommandLine,
       "Порт не задан (--port), а автоматический выбор не нашел ни адаптера, ни другого "
       "последовательного порта.",
       "Подключите адаптер; список портов выводит «vesk ports», порт задается --port."},
      {"cli-password-needed", error, kCliPasswordNeededText, P::CommandLine,
       "Устройство защищено паролем, а команда запущена без --password и не может его "
       "спросить (ввод не с терминала).",
       "Добавьте к команде --password N."},
      {"cli-no-configuration", "", shownMessageText(kCliNoConfigurationText), P::CommandLine,
       "В файле проекта нет конфигурации.",
       "Укажите проект, созданный импортом или чтением из устройства."},
      {"cli-no-backup-folder", error, shownMessageText(kCliNoBackupFolderText), P::CommandLine,
       "Папка данных пользователя для резервной копии недоступна.",
       "Задайте домашнюю папку пользователя (HOME) или пишите без копии: "
       "--no-backup."},
      {"cli-port-not-open", error, shownMessageText(kCliPortNotOpenFormat), P::CommandLine,
       "«vesk scan» не открыл названный порт; после двоеточия названа причина.",
       "Поступите, как сказано в причине (см. строки «Порт…» выше)."},
      {"cli-no-module-files", error, shownMessageText(kCliNoModuleFilesFormat), P::CommandLine,
       "В названной папке нет файлов модуля (logic.vl2, param.vl2 или "
       "logic.vl6, param.vl6).",
       "Укажите папку, в которой лежат файлы модуля."},
      {"cli-wrong-module-type", error, shownMessageText(kCliWrongModuleTypeFormat), P::CommandLine,
       "Тип из --type не из семейства модуля, файлы которого в папке.",
       "Выберите тип того же семейства."},
      {"cli-unknown-module-family", error, shownMessageText(kCliUnknownModuleFamilyFormat),
       P::CommandLine, "Код типа в файлах модуля неизвестен программе.",
       "Проверьте файлы модуля; параметры такого модуля изменять нельзя."},
      {"cli-module-parameters", error, shownMessageText(kCliModuleParametersNotWrittenText),
       P::CommandLine, "Файл параметров модуля не записан на носитель.",
       "Проверьте, что носитель не защищен от записи и на нем есть место."},
  };
}

}  // namespace

// Returns the same vector on every call, so a caller may keep the reference for the rest of the
// run.
const std::vector<MessageEntry>& messageCatalogue() {
  // A function-local static is built only on the first call, and C++ makes that initialisation run
  // once even when threads reach it together. buildCatalogue, and every shownMessageText call
  // inside it, therefore run a single time.
  static const std::vector<MessageEntry> catalogue = buildCatalogue();
  return catalogue;
}

}  // namespace vesk
